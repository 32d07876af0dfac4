/*
 * Lays out a start screen whose centred picture carries three buttons, and turns their clicks into
 * signals. The constructor builds the widget tree first, then loads both picture sizes from the
 * locale folder, connects the buttons and styles them. After that each resize event chooses the
 * large or small layout, moving the buttons, swapping the picture and rewording the tutorial label
 * together. The picture widget works with pointers to images held here, so they must stay alive
 * while it uses them.
 */
#include "gui/shell/startupwidget.h"

#include "engine/engine.h"
#include "gui/shell/preferenceswidget.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>

namespace {
// Sizes of the picture widget in the two layouts. The big one fits inside the threshold that
// selects it: 776 is below 800 and 441 below 460.
const QSize BigPictureSize(776, 441);
const QSize SmallPictureSize(505, 294);

// The button gets a fixed place on its parent instead of a layout cell, which is why resizeEvent
// can move it. Its object name matters for more than lookup, since pictureButtonStyle selects by
// it.
QPushButton *pictureButton(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setMinimumSize(0, 0);
    button->setMaximumSize(9999, 9999);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(QString());
    return button;
}

// Builds a normal and a hover rule tied to one object name, so the style does not reach buttons
// with other names. For sOpenButton the first rule begins with QPushButton#sOpenButton and loads
// folder followed directly by openNormalBtn.png, so folder must bring its own trailing separator.
QString pictureButtonStyle(const QString &folder, const QString &name, const QString &normal, const QString &hover)
{
    return QStringLiteral("QPushButton#") + name + QStringLiteral(" {border-image: url(") + folder + normal
           + QStringLiteral(");border-width: 0px;background: transparent;}QPushButton:hover#") + name
           + QStringLiteral(" {border-image: url(") + folder + hover
           + QStringLiteral(");border-width: 0px;background: transparent;}");
}

// Order counts here: the hover and pressed rules are equally specific, so the later pressed rule
// wins while the button is held down.
const char *const BeginTutorialStyle =
    "QPushButton {border-image: url(:/styles/dark/resources/styles/dark/sBeginTutorBtnNormal.png);"
    "border-width: 5px;padding-left: 25px;color: rgb(228, 228, 228);}"
    "QPushButton:hover {border-image: url(:/styles/dark/resources/styles/dark/sBeginTutorBtnHover.png);"
    "border-width: 5px;padding-left: 25px;color: rgb(40, 41, 44);}"
    "QPushButton:pressed {border-image: url(:/styles/dark/resources/styles/dark/sBegintutorBtnPressed.png);"
    "border-width: 5px;padding-left: 25px;color: rgb(40, 41, 44);}"
    "QPushButton:pressed:hover {border-image: url(:/styles/dark/resources/styles/dark/sBegintutorBtnPressed.png);"
    "border-width: 5px;padding-left: 25px;color: rgb(40, 41, 44);}";
}

// Holds pointers only. The widgets belong to their Qt parents, the struct itself to StartupWidget.
struct StartupWidget::Form
{
    QGridLayout *gridLayout = nullptr;
    DrawWidget *widget = nullptr;
    QPushButton *sOpenButton = nullptr;
    QPushButton *sRecentButton = nullptr;
    QPushButton *sTutorialButton = nullptr;
    QWidget *sTutorWidget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *label = nullptr;
    QPushButton *sBeginTutorialButton = nullptr;
};

StartupWidget::StartupWidget(QWidget *parent)
    : DrawWidget(parent)
    , ui(new Form)
{
    // Must come first, because the code below dereferences form pointers that are null until this
    // has run.
    buildForm();

    const QString folder = Engine::localeResourcePath();
    bigImage.load(folder + QStringLiteral("startup.png"));
    smallImage.load(folder + QStringLiteral("smallStartup.png"));

    ui->widget->setImage(&bigImage, QPoint(0, 0), true);
    ui->widget->setBackgroundColor(Qt::transparent);
    setBackgroundColor(AppPreferences::instance().backgroundColor);

    connect(ui->sOpenButton, &QPushButton::clicked, this, &StartupWidget::openButtonClicked);
    connect(ui->sTutorialButton, &QPushButton::clicked, this, &StartupWidget::tutorialButtonClicked);
    connect(ui->sBeginTutorialButton, &QPushButton::clicked, this, &StartupWidget::beginTutorialButtonClicked);
    connect(ui->sRecentButton, &QPushButton::clicked, this, [this] {
        // The button's position is relative to the picture widget, so that widget does the
        // mapping. In the large layout the link is at (246, 382) and 16 high, which gives (246,
        // 398) on the picture, converted to screen coordinates at the time of the click.
        const QPushButton *button = ui->sRecentButton;
        emit recentButtonClicked(ui->widget->mapToGlobal(QPoint(button->x(), button->y() + button->height())));
    });

    ui->sOpenButton->setStyleSheet(pictureButtonStyle(folder, QStringLiteral("sOpenButton"),
                                                      QStringLiteral("openNormalBtn.png"),
                                                      QStringLiteral("openHoverBtn.png")));
    ui->sRecentButton->setStyleSheet(pictureButtonStyle(folder, QStringLiteral("sRecentButton"),
                                                        QStringLiteral("recentNormalBtn.png"),
                                                        QStringLiteral("recentHoverBtn.png")));
    ui->sTutorialButton->setStyleSheet(pictureButtonStyle(folder, QStringLiteral("sTutorialButton"),
                                                          QStringLiteral("tutorialNormalBtn.png"),
                                                          QStringLiteral("tutorialHoverBtn.png")));

    // Hidden explicitly, so showing the start screen does not reveal this row; a caller that wants
    // it can show it through tutorWidget().
    ui->sTutorWidget->hide();

    // The link buttons take the width of their pictures (0 when a picture is missing).
    const QImage recent(folder + QStringLiteral("recentNormalBtn.png"));
    const QImage tutorial(folder + QStringLiteral("tutorialNormalBtn.png"));
    // Only the width changes here, and resizeEvent only moves the buttons, so the width set now
    // serves both layouts.
    ui->sRecentButton->resize(recent.width(), ui->sRecentButton->height());
    ui->sTutorialButton->resize(tutorial.width(), ui->sTutorialButton->height());
}

StartupWidget::~StartupWidget()
{
    // The picture widget still points at our images while the children are deleted.
    ui->widget->setImage(nullptr, QPoint(0, 0), false);
    // Frees just the struct of pointers, so it has to follow the call above that reads it; the
    // widgets are deleted later by the base destructor.
    delete ui;
}

void StartupWidget::buildForm()
{
    setObjectName(QStringLiteral("StartupWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(999, 685);

    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->gridLayout->setSpacing(0);
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    // Expanding spacers on the four sides of cell (1, 1) share the spare room and keep the picture
    // centred.
    ui->gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    ui->gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    ui->gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    ui->gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);

    ui->widget = new DrawWidget(this);
    ui->widget->setObjectName(QStringLiteral("widget"));
    // Holds until the first resize event, where setFixedSize replaces the minimum and maximum
    // size.
    ui->widget->setMaximumSize(BigPictureSize);
    ui->gridLayout->addWidget(ui->widget, 1, 1);

    // Starting positions only; resizeEvent sets the ones used by each layout.
    ui->sOpenButton = pictureButton(ui->widget, "sOpenButton", QRect(270, 310, 236, 51));
    ui->sRecentButton = pictureButton(ui->widget, "sRecentButton", QRect(246, 382, 119, 16));
    ui->sTutorialButton = pictureButton(ui->widget, "sTutorialButton", QRect(403, 382, 126, 16));

    ui->sTutorWidget = new QWidget(this);
    ui->sTutorWidget->setObjectName(QStringLiteral("sTutorWidget"));
    ui->sTutorWidget->setFixedHeight(55);
    ui->gridLayout_2 = new QGridLayout(ui->sTutorWidget);
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui->gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    // The label gets no text here because its wording depends on the size of the screen;
    // retranslate fills it in from resizeEvent.
    ui->label = new QLabel(ui->sTutorWidget);
    ui->label->setObjectName(QStringLiteral("label"));
    QFont bold = ui->label->font();
    bold.setBold(true);
    ui->label->setFont(bold);
    ui->label->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228);"));
    ui->gridLayout_2->addWidget(ui->label, 0, 1);
    ui->gridLayout_2->addItem(new QSpacerItem(22, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    ui->sBeginTutorialButton = new QPushButton(ui->sTutorWidget);
    ui->sBeginTutorialButton->setObjectName(QStringLiteral("sBeginTutorialButton"));
    ui->sBeginTutorialButton->setFixedSize(174, 32);
    ui->sBeginTutorialButton->setStyleSheet(QLatin1String(BeginTutorialStyle));
    ui->gridLayout_2->addWidget(ui->sBeginTutorialButton, 0, 3);
    ui->gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    // Row 3 lies below the centring spacers and spans all three columns, so the tutorial strip
    // takes the full width.
    ui->gridLayout->addWidget(ui->sTutorWidget, 3, 0, 1, 3);

    ui->sBeginTutorialButton->setText(tr("Undergo training"));
}

void StartupWidget::retranslate(bool large)
{
    ui->label->setText(large ? tr("Teaching mode for familiarization with the program in just 8 steps!")
                             : tr("Teaching mode in just 8 steps!"));
}

void StartupWidget::resizeEvent(QResizeEvent *event)
{
    DrawWidget::resizeEvent(event);
    // Both sides must reach their limit: 800 by 460 is large, while 1200 by 459 is small.
    const bool large = width() >= LargeMinWidth && height() >= LargeMinHeight;
    if (large) {
        ui->sOpenButton->move(270, 312);
        ui->sRecentButton->move(246, 382);
        ui->sTutorialButton->move(403, 382);
        // Both images were loaded by the constructor, so a layout change reads no file.
        ui->widget->setImage(&bigImage, QPoint(0, 0), false);
        ui->widget->setFixedSize(BigPictureSize);
    } else {
        // The group moves but keeps its shape: the links stay 157 apart (403 - 246 and 263 - 106)
        // and 70 below the open button (382 - 312 and 232 - 162).
        ui->sOpenButton->move(148, 162);
        ui->sRecentButton->move(106, 232);
        ui->sTutorialButton->move(263, 232);
        ui->widget->setImage(&smallImage, QPoint(0, 0), false);
        ui->widget->setFixedSize(SmallPictureSize);
    }
    retranslate(large);
}

DrawWidget *StartupWidget::pictureWidget() const { return ui->widget; }
QPushButton *StartupWidget::openButton() const { return ui->sOpenButton; }
QPushButton *StartupWidget::recentButton() const { return ui->sRecentButton; }
QPushButton *StartupWidget::tutorialButton() const { return ui->sTutorialButton; }
QPushButton *StartupWidget::beginTutorialButton() const { return ui->sBeginTutorialButton; }
QWidget *StartupWidget::tutorWidget() const { return ui->sTutorWidget; }
QLabel *StartupWidget::tutorLabel() const { return ui->label; }
