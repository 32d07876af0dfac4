/*
 * Builds the menu page of effect buttons and reports their clicks as the panel's own signals,
 * leaving the effects themselves to whoever listens. The form creates a scrollable column of
 * buttons, then the constructor connects them, adds descriptions and hides all but the main one.
 * Showing the page also changes the surrounding window: the histogram gives way to the tool
 * header, and hiding the page reverses this. The two event handlers must therefore stay mirror
 * images of each other.
 */
#include "gui/panels/effects/effectsmenuwidget.h"

#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/hintpopups.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>

namespace {
// The program version the sun-ray badge is shown for, and this program's.
const char *const SunraysBadgeVersion = "8.15";
constexpr int VersionMajor = 6;
constexpr int VersionMinor = 0;

// Makes one button of the column; the parent owns it. The text is looked up in the
// "EffectsMenuWidget" context, so callers must mark it with QT_TRANSLATE_NOOP under that same
// context or the translation is not found. Equal minimum and maximum heights fix the height, while
// the width may grow.
CommandLinkButton *commandButton(QWidget *parent, const char *name, const char *text, const char *icon, int height,
                                 int minimumWidth)
{
    auto *button = new CommandLinkButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QCoreApplication::translate("EffectsMenuWidget", text));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(minimumWidth, height);
    button->setMaximumHeight(height);
    return button;
}

// Emits one style rule per button state. Among rules of equal weight the later one wins, so the
// order counts: a checked button keeps its pressed image under the mouse, and a disabled one
// ignores hover. The combined hover and pressed rule is needed because plain hover, coming after
// pressed, would otherwise override it.
QString effectsButtonStyle()
{
    static const struct {
        const char *state;
        const char *image;
        const char *colour;
    } Rules[] = {{"", "effectsBtnNormal", "223, 226, 232"},     {":pressed", "effectsBtnDown", "223, 226, 232"},
                 {":hover:pressed", "effectsBtnDown", "223, 226, 232"}, {":hover", "effectsBtnHover", "223, 226, 232"},
                 {":checked", "effectsBtnDown", "223, 226, 232"},  {":!enabled", "effectsBtnNormal", "149, 151, 156"}};
    QString style;
    // The right 200 pixels and the 5-pixel edges of the image keep their width and only the middle
    // stretches: on a button 300 wide that is 300 - 5 - 200 = 95 pixels.
    for (const auto &rule : Rules)
        style += QStringLiteral("QPushButton%1 {\n    border-image: url(:/styles/dark/resources/styles/dark/%2.png) 5 200 5 5;\n"
                                "    border-width: 5px 200px 5px 5px;\n    margin: 0px;\n    padding: 0px;\n"
                                "    color: rgb(%3);\n}\n")
                     .arg(QLatin1String(rule.state), QLatin1String(rule.image), QLatin1String(rule.colour));
    return style;
}
}

void EffectsMenuWidget::Form::setupUi(QWidget *page)
{
    page->resize(324, 499);
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // Has no parent yet because setWidget() below takes ownership; its layout must be in place
    // before that call.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 323, 497);
    gridLayout_2 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    QWidget *c = scrollAreaWidgetContents;
    effectsButton = commandButton(c, "effectsButton", QT_TRANSLATE_NOOP("EffectsMenuWidget", "Effects"),
                                  ":/resources/icons/24/effects.png", 71, 300);
    effectsButton->setStyleSheet(effectsButtonStyle());
    gridLayout_2->addWidget(effectsButton, 0, 0);
    line = new QFrame(c);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout_2->addWidget(line, 1, 0);
    sunraysButton = commandButton(c, "sunraysButton", QT_TRANSLATE_NOOP("EffectsMenuWidget", "Sunrays"),
                                  ":/resources/icons/24/sunrays.png", 52, 250);
    gridLayout_2->addWidget(sunraysButton, 2, 0);
    toneButton = commandButton(c, "toneButton", QT_TRANSLATE_NOOP("EffectsMenuWidget", "Tone mapping"),
                               ":/resources/icons/24/ic_tonality_white_24dp_1x.png", 52, 250);
    gridLayout_2->addWidget(toneButton, 3, 0);
    grainButton = commandButton(c, "grainButton", QT_TRANSLATE_NOOP("EffectsMenuWidget", "Grain"),
                                ":/resources/icons/24/ic_grain_white_24dp.png", 52, 250);
    gridLayout_2->addWidget(grainButton, 4, 0);
    // The expanding spacer takes up the spare height, so the buttons stay together at the top.
    gridLayout_2->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 0, 0);
    page->setWindowTitle(QCoreApplication::translate("EffectsMenuWidget", "Form"));
}

EffectsMenuWidget::EffectsMenuWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    connect(ui->effectsButton, &QPushButton::clicked, this, &EffectsMenuWidget::effectsButtonClicked);
    connect(ui->toneButton, &QPushButton::clicked, this, &EffectsMenuWidget::toneButtonClicked);
    connect(ui->grainButton, &QPushButton::clicked, this, &EffectsMenuWidget::grainButtonClicked);
    // Gives "6.0" from the constants above. The test is for equal text, not for a later version,
    // so "6.0" against "8.15" takes the else branch: no badge, and the click is simply forwarded.
    const QString version = QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor);
    if (version == QLatin1String(SunraysBadgeVersion)) {
        auto *sticker = new NewSticker(this);
        sticker->attachTo(ui->sunraysButton, QStringLiteral("sunraysButton"));
        connect(ui->sunraysButton, &QPushButton::clicked, this, [this, sticker] {
            emit sunraysButtonClicked();
            sticker->markUsed();
        });
    } else {
        connect(ui->sunraysButton, &QPushButton::clicked, this, &EffectsMenuWidget::sunraysButtonClicked);
    }
    ui->effectsButton->setDescription(tr("One click photo processing"));
    ui->effectsButton->setBadgeText(tr("HIT"));
    ui->effectsButton->setDescriptionOffset(10);
    ui->sunraysButton->setDescription(tr("Sunlight effect on photo"));
    ui->toneButton->setDescription(tr("Color effects and styling"));
    ui->grainButton->setDescription(tr("Grain and noise effects"));
    // An explicitly hidden child stays hidden when its parent is shown, so the page opens with
    // just the Effects button. The other three are already connected and described, and need only
    // be shown to work.
    ui->toneButton->hide();
    ui->grainButton->hide();
    ui->sunraysButton->hide();
}

// Frees only the struct of pointers; the widgets belong to the page through Qt's parent chain.
EffectsMenuWidget::~EffectsMenuWidget() { delete ui; }

namespace {
// The banner of the window being shown; none while it is being destroyed.
ToolHeader *toolHeader()
{
    // The window is tested first, so the engine is not asked for a header once the window is gone.
    return MainWindow::instance() ? Engine::instance()->toolHeader() : nullptr;
}
}

void EffectsMenuWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
    if (ToolHeader *header = toolHeader()) {
        // The type is set before the header appears, so it is never seen with the previous one.
        header->setType(3);
        header->show();
    }
}

void EffectsMenuWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    // A hide event can also arrive while the main window is being torn down, hence the null checks
    // here and in toolHeader().
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
    if (ToolHeader *header = toolHeader())
        header->hide();
}
