/*
 * Lays out a full-page picture with a title, a caption and two picture buttons, and passes button
 * presses on as signals. buildForm creates the children and their object names first; the
 * constructor then loads the pictures and attaches style sheets that select the buttons by those
 * names. The draw widgets receive pointers to images held as members, so the destructor has to
 * withdraw them.
 */
#include "tutorial/startuptutorialwidget.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "online/formparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {
QString buttonStyle(const QString &folder, const QString &name, const QString &normal, const QString &hover)
{
    // The name must equal the button's object name or neither rule applies, and folder must end in
    // a separator because the file name is appended directly: folder "x/" and normal "a.png" give
    // url(x/a.png).
    return QStringLiteral("QPushButton#") + name + QStringLiteral(" {border-image: url(") + folder + normal
           + QStringLiteral(");border-width: 0px;}QPushButton:hover#") + name + QStringLiteral(" {border-image: url(")
           + folder + hover + QStringLiteral(");border-width: 0px;}");
}

// One row of the page: a child between two expanding spacers.
QGridLayout *centredRow(const char *name, QWidget *child, int spacerWidth, int spacerHeight)
{
    // The two spacers expand equally, which keeps the child in the middle. The row is returned
    // without a parent; the addLayout call in buildForm takes it over.
    auto *row = new QGridLayout;
    row->setObjectName(QLatin1String(name));
    row->addItem(new QSpacerItem(spacerWidth, spacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    row->addWidget(child, 0, 1);
    row->addItem(new QSpacerItem(spacerWidth, spacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    return row;
}

QPushButton *pictureButton(QWidget *parent, const char *name, QSize size)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

StartupTutorialWidget::StartupTutorialWidget(QWidget *parent) : DrawWidget(parent)
{
    // Has to run first: the lines below use the pointers it fills.
    buildForm();
    const QString folder = Engine::localeResourcePath();
    if (!splash.load(folder + QStringLiteral("tutorialSplash.png")))
        qDebug() << __FILE__ << __LINE__ << Q_FUNC_INFO << "Can't load tutorialSplash";
    scaleToFill = true;
    // A picture that failed to load is logged and not handed over; the background colour below is
    // set either way.
    if (!splash.isNull())
        setImage(&splash, QPoint(0, 0), true);
    setBackgroundColor(QColor(27, 29, 31));
    if (!titleImage.load(folder + QStringLiteral("tutorialStartupLabel.png")))
        qDebug() << __FILE__ << __LINE__ << Q_FUNC_INFO << "Can't load tutorialStartupLabel";
    else
        ui.widget->setImage(&titleImage, QPoint(0, 0), true);
    ui.widget->setBackgroundColor(Qt::transparent);
    ui.widget->scaleToFit = true;
    ui.widget->setSizeHint(QSize(566, 30));
    FormParts::setPixelSize(ui.label, 14);
    ui.tBeginButton->setStyleSheet(buttonStyle(folder, QStringLiteral("tBeginButton"),
                                               QStringLiteral("beginTutorialNormalBtn.png"),
                                               QStringLiteral("beginTutorialHoverBtn.png")));
    ui.tSkipButton->setStyleSheet(buttonStyle(folder, QStringLiteral("tSkipButton"),
                                              QStringLiteral("skipTutorialNormal.png"),
                                              QStringLiteral("skipTutorialHover.png")));
    connect(ui.tBeginButton, &QPushButton::clicked, this, &StartupTutorialWidget::beginButtonClicked);
    connect(ui.tSkipButton, &QPushButton::clicked, this, &StartupTutorialWidget::skipButtonClicked);
    QMetaObject::connectSlotsByName(this);
}

// Members are destroyed after this body and before the base class deletes child widgets, which
// leaves this as the place to detach the images.
StartupTutorialWidget::~StartupTutorialWidget()
{
    // The picture widgets still point at our images while the children are deleted.
    ui.widget->setImage(nullptr, QPoint(0, 0), false);
    setImage(nullptr, QPoint(0, 0), false);
}

void StartupTutorialWidget::buildForm()
{
    setObjectName(QStringLiteral("StartupTutorialWidget"));
    resize(894, 409);
    // The size hint is ignored, so the surrounding layout alone decides the page's size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_5"));
    // Rows 0 and 8 hold the expanding spacers that centre the block vertically; the spacers in
    // rows 2, 4 and 6 are fixed gaps of 5, 45 and 7 pixels.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    ui.widget = new DrawWidget(this);
    ui.widget->setObjectName(QStringLiteral("widget"));
    ui.widget->setMinimumSize(200, 30);
    ui.widget->setMaximumSize(566, 30);
    grid->addLayout(centredRow("gridLayout", ui.widget, 40, 20), 1, 0);
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    ui.label = new QLabel(tr("Read the program in tutorial mode in just 3 minutes."), this);
    ui.label->setObjectName(QStringLiteral("label"));
    ui.label->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228)"));
    ui.label->setAlignment(Qt::AlignCenter);
    grid->addLayout(centredRow("gridLayout_2", ui.label, 37, 17), 3, 0);
    grid->addItem(new QSpacerItem(20, 45, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    ui.tBeginButton = pictureButton(this, "tBeginButton", QSize(204, 54));
    grid->addLayout(centredRow("gridLayout_3", ui.tBeginButton, 40, 20), 5, 0);
    grid->addItem(new QSpacerItem(20, 7, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);
    ui.tSkipButton = pictureButton(this, "tSkipButton", QSize(132, 14));
    grid->addLayout(centredRow("gridLayout_4", ui.tSkipButton, 304, 17), 7, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
}

void StartupTutorialWidget::on_tBeginButton_clicked() {}
