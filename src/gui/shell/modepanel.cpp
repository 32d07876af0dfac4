/*
 * Builds the top bar and lets a tab click through only when the open tool agrees to close. The
 * constructor creates the buttons through Form, binds slots by object name, sets the style sheets
 * and then widens buttons whose text does not fit. A tab or Colorize click goes through
 * leaveAndEmit, which asks one shared handler and then either emits the panel's signal or puts the
 * check back by the engine's mode. Save, Print, Scan and Plugins skip that question, and batch
 * processing goes straight to the engine.
 */
#include "gui/shell/modepanel.h"

#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/widgets/buttons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSpacerItem>

namespace {
// One handler serves the whole process, so it can be set before a panel exists and does not go
// away with one.
ModePanel::LeaveToolHandler &leaveToolHandler()
{
    static ModePanel::LeaveToolHandler handler;
    return handler;
}

// Prefix "left" with state "Hover" gives the picture leftGroupButtonHover.png; a new prefix needs
// a picture for each state in the table.
QString segmentStyleSheet(const QString &prefix)
{
    struct Rule
    {
        const char *selector, *state, *colour;
    };
    // Between equally specific rules the later one wins: a checked button that is disabled matches
    // :checked and :!enabled and takes NoActive because that rule stands last. More conditions
    // beat fewer, so a pressed, unchecked button under the mouse takes PressedHover and not Hover.
    static const Rule rules[] = {
        {"QPushButton", "Normal", "rgb(240, 242, 245)"},
        {"QPushButton:pressed", "PressedHover", "rgb(240, 242, 245)"},
        {"QPushButton:!checked:hover:pressed", "PressedHover", "rgb(240, 242, 245)"},
        {"QPushButton:checked:hover:pressed", "PressedActiveHover", "rgb(240, 242, 245)"},
        {"QPushButton:hover", "Hover", "rgb(240, 242, 245)"},
        {"QPushButton:checked:hover", "ActiveHover", "rgb(240, 242, 245)"},
        {"QPushButton:checked", "Active", "rgb(240, 242, 245)"},
        {"QPushButton:!enabled", "NoActive", "rgb(149, 151, 156)"},
    };
    QString sheet;
    for (const Rule &rule : rules)
        sheet += QStringLiteral("%1 { border-image: url(:/styles/dark/resources/styles/dark/%2GroupButton%3.png); "
                                "border-width: 5px; margin: 0px; padding: 0px; color: %4; }\n")
                     .arg(QLatin1String(rule.selector), prefix, QLatin1String(rule.state),
                          QLatin1String(rule.colour));
    return sheet;
}
} // namespace

// Plain pointers only: the widgets are Qt children of the bar, so deleting a Form leaves them
// alive.
struct ModePanel::Form
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *improvementsButton = nullptr;
    QPushButton *compositionButton = nullptr;
    QPushButton *retouchButton = nullptr;
    QPushButton *effectsButton = nullptr;
    QPushButton *decorButton = nullptr;
    QPushButton *pluginButton = nullptr;
    AlterColorButton *colorizeButton = nullptr;
    MultiLineButton *batchProcessingBtn = nullptr;
    AlterColorButton *saveButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *scanButton = nullptr;

    // With tab set, the button is checkable and auto-exclusive. Auto-exclusion works among buttons
    // with the same parent, so the tabs must stay direct children of bar.
    template <class Button>
    static Button *button(QWidget *bar, const char *name, const char *icon, QSize size, bool tab)
    {
        auto *b = new Button(bar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(size);
        b->setIconSize(QSize(24, 24));
        if (icon)
            b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setCheckable(tab);
        b->setAutoExclusive(tab);
        return b;
    }

    void setupUi(QWidget *bar)
    {
        if (bar->objectName().isEmpty())
            bar->setObjectName(QStringLiteral("ModePanel"));
        bar->resize(1317, 50);
        horizontalLayout_2 = new QHBoxLayout(bar);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(6);
        horizontalLayout_2->setContentsMargins(0, 1, 0, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);

        const QSize tab(120, 42);
        improvementsButton = button<QPushButton>(bar, "improvementsButton", ":/resources/icons/24/improvements.png", tab, true);
        improvementsButton->setChecked(true);
        compositionButton = button<QPushButton>(bar, "compositionButton", ":/resources/icons/24/composition.png",
                                                QSize(125, 42), true);
        retouchButton = button<QPushButton>(bar, "retouchButton", ":/resources/icons/24/retouch.png", tab, true);
        effectsButton = button<QPushButton>(bar, "effectsButton", ":/resources/icons/24/effects.png", tab, true);
        decorButton = button<QPushButton>(bar, "decorButton", ":/resources/icons/24/label.png", tab, true);
        pluginButton = button<QPushButton>(bar, "pluginButton", ":/resources/icons/24/plugin.png", tab, false);
        colorizeButton = button<AlterColorButton>(bar, "colorizeButton", nullptr, tab, false);
        for (QPushButton *b : {improvementsButton, compositionButton, retouchButton, effectsButton, decorButton,
                               pluginButton})
            horizontalLayout->addWidget(b);
        horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        horizontalLayout->addWidget(colorizeButton);
        horizontalLayout_2->addLayout(horizontalLayout);

        batchProcessingBtn = new MultiLineButton(bar);
        batchProcessingBtn->setObjectName(QStringLiteral("batchProcessingBtn"));
        batchProcessingBtn->setMinimumSize(QSize(0, 37));
        batchProcessingBtn->setMaximumSize(QSize(16777215, 37));
        batchProcessingBtn->setIconSize(QSize(24, 24));
        horizontalLayout_2->addWidget(batchProcessingBtn);
        // The stretch takes the spare width and so pushes Save, Print and Scan to the far end.
        horizontalLayout_2->addItem(new QSpacerItem(260, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        saveButton = button<AlterColorButton>(bar, "saveButton", ":/resources/icons/24/save.png", QSize(120, 37), false);
        printButton = button<QPushButton>(bar, "printButton", ":/resources/icons/24/print.png", QSize(120, 37), false);
        scanButton = button<QPushButton>(bar, "scanButton", ":/resources/icons/svg/scan.svg", QSize(140, 37), false);
        horizontalLayout_2->addWidget(saveButton);
        horizontalLayout_2->addWidget(printButton);
        horizontalLayout_2->addWidget(scanButton);

        retranslateUi(bar);
        QWidget::setTabOrder(improvementsButton, compositionButton);
        QWidget::setTabOrder(compositionButton, retouchButton);
        QWidget::setTabOrder(retouchButton, effectsButton);
        QWidget::setTabOrder(effectsButton, decorButton);
        QWidget::setTabOrder(decorButton, printButton);
        // Matches slots such as on_retouchButton_clicked to children by object name, so it must
        // follow their creation. Renaming only the button or only the slot breaks the link without
        // a compile error.
        QMetaObject::connectSlotsByName(bar);
    }

    // Form is not a QObject, so the translation context is given by hand; it has to stay the class
    // name that ModePanel::tr uses.
    void retranslateUi(QWidget *bar)
    {
        auto tr = [](const char *text) { return QCoreApplication::translate("ModePanel", text); };
        bar->setWindowTitle(tr("Form"));
        improvementsButton->setText(tr("Improvements"));
        compositionButton->setText(tr("Tools"));
        retouchButton->setText(tr("Retouch"));
        effectsButton->setText(tr("Effects"));
        decorButton->setText(tr("Text"));
        pluginButton->setText(tr("Plugins"));
        colorizeButton->setText(tr("Colorize"));
        // Left empty here; the constructor sets the caption after setupUi.
        batchProcessingBtn->setText(QString(), QString());
        saveButton->setText(tr("Save"));
        printButton->setText(tr("Print"));
        scanButton->setText(tr("Scan"));
    }
};

ModePanel::ModePanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    // These three pass the click on without asking whether the open tool may be left.
    connect(ui->saveButton, &QPushButton::clicked, this, &ModePanel::saveButtonClicked);
    connect(ui->printButton, &QPushButton::clicked, this, &ModePanel::printButtonClicked);
    connect(ui->scanButton, &QPushButton::clicked, this, &ModePanel::scanButtonClicked);

    // The sheets come before the measuring below, because their borders and padding reduce the
    // room for text.
    leftStyleSheet = segmentStyleSheet(QStringLiteral("left"));
    middleStyleSheet = segmentStyleSheet(QStringLiteral("middle"));
    rightStyleSheet = segmentStyleSheet(QStringLiteral("right"));
    ui->improvementsButton->setStyleSheet(leftStyleSheet);
    for (QPushButton *b : {ui->compositionButton, ui->retouchButton, ui->effectsButton})
        b->setStyleSheet(middleStyleSheet);
    ui->decorButton->setStyleSheet(rightStyleSheet);
    ui->pluginButton->setStyleSheet(rightStyleSheet);

    // The design widths; a name that does not fit in its button's contents widens the button by the difference.
    const QList<QPushButton *> named{ui->improvementsButton, ui->compositionButton, ui->retouchButton, ui->effectsButton,
                                     ui->decorButton,        ui->pluginButton,      ui->saveButton,    ui->printButton,
                                     ui->scanButton};
    for (QPushButton *b : named) {
        QStyleOptionButton option;
        // initFrom fills in only general widget state; the text and icon must be added for the
        // style to take them into account.
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
        // For example, a 90 pixel text with the 24 pixel icon and a gap of 4 needs 118; if a
        // button 120 wide has room for 110, it grows to 128.
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (need > room)
            b->setFixedWidth(b->width() + need - room);
    }

    ui->pluginButton->hide();
    ui->colorizeButton->hide();
    newPluginBadge.attachTo(ui->pluginButton, QStringLiteral("pluginButton"));
    newPluginBadge.hide();

    ui->batchProcessingBtn->setText(tr("Batch processing"), QString());
    ui->batchProcessingBtn->setIconFile(QStringLiteral(":/svg/resources/icons/svg/batch.svg"));
    // Batch processing needs its dialogs, registered with the engine at start-up.
    connect(ui->batchProcessingBtn, &QPushButton::clicked, Engine::instance(), &Engine::batchProcess);
    // Tested once, at construction, so the dialogs have to be registered before the panel is
    // created.
    ui->batchProcessingBtn->setEnabled(Engine::plugins().batchDialogs != nullptr);
}

// The engine's pointer is cleared only if it still names this panel, so another panel registered
// there keeps its place.
ModePanel::~ModePanel()
{
    Engine *engine = Engine::instance();
    if (engine->modePanel() == this)
        engine->setModePanel(nullptr);
    delete ui;
}

// Applies to every panel from the next click on; a click already being handled goes on with the
// copy it took.
void ModePanel::setLeaveToolHandler(LeaveToolHandler handler)
{
    leaveToolHandler() = std::move(handler);
}

// click() does nothing on a disabled button, so these have no effect after
// setButtonsEnabled(false). Otherwise the slot, with its question to the open tool, runs before
// the call returns.
void ModePanel::clickImprovementsButton() { ui->improvementsButton->click(); }
void ModePanel::clickCompositionButton() { ui->compositionButton->click(); }
void ModePanel::clickRetouchButton() { ui->retouchButton->click(); }
void ModePanel::clickEffectsButton() { ui->effectsButton->click(); }
void ModePanel::clickDecorButton() { ui->decorButton->click(); }

void ModePanel::setButtonsEnabled(bool enabled)
{
    // The cast gives the list a single element type, which the loop needs to compile.
    for (QPushButton *b : {ui->improvementsButton, ui->compositionButton, ui->retouchButton, ui->effectsButton,
                           ui->decorButton, ui->pluginButton, static_cast<QPushButton *>(ui->saveButton),
                           ui->printButton})
        b->setEnabled(enabled);
}

// Uniting the first and last tab's rectangles covers those between them, as they lie in one row.
QRect ModePanel::modeButtonsRect() const
{
    // isVisibleTo disregards whether the panel itself is on screen, so the choice is the same
    // before the bar is shown.
    const QPushButton *last = ui->pluginButton->isVisibleTo(this) ? ui->pluginButton : ui->decorButton;
    return ui->improvementsButton->geometry().united(last->geometry());
}

QRect ModePanel::compositionButtonRect() const { return ui->compositionButton->geometry(); }
QRect ModePanel::retouchButtonRect() const { return ui->retouchButton->geometry(); }

void ModePanel::onShowNewPlugin()
{
    // A badge whose uses are spent has no target and stays hidden.
    if (ui->pluginButton->isVisibleTo(this) && newPluginBadge.targetWidget())
        newPluginBadge.show();
}

void ModePanel::hideNewPlugin() { newPluginBadge.hide(); }

// The click has already moved the check when this runs, so a refusal has to undo it.
void ModePanel::leaveAndEmit(void (ModePanel::*signal)())
{
    // A copy: the handler may replace itself while it runs.
    const LeaveToolHandler handler = leaveToolHandler();
    // The empty test comes first because calling an empty std::function throws.
    if (!handler || handler(true)) {
        emit(this->*signal)();
        return;
    }
    restoreCheckedButton();
}

// These slots hang on clicked, which setChecked does not emit, so restoring a tab cannot ask the
// question again.
void ModePanel::on_improvementsButton_clicked() { leaveAndEmit(&ModePanel::improvementsButtonClicked); }
void ModePanel::on_compositionButton_clicked() { leaveAndEmit(&ModePanel::compositionButtonClicked); }
void ModePanel::on_retouchButton_clicked() { leaveAndEmit(&ModePanel::retouchButtonClicked); }
void ModePanel::on_effectsButton_clicked() { leaveAndEmit(&ModePanel::effectsButtonClicked); }
void ModePanel::on_decorButton_clicked() { leaveAndEmit(&ModePanel::decorButtonClicked); }
void ModePanel::on_colorizeButton_clicked() { leaveAndEmit(&ModePanel::colorizeButtonClicked); }
void ModePanel::on_pluginButton_clicked() { emit pluginButtonToggled(); }

// In mode 13, for example, a refused click on Effects checks Retouch again, and auto-exclusion
// unchecks Effects.
void ModePanel::restoreCheckedButton()
{
    // Mutes the panel's own signals, not those of the buttons; the earlier state is put back at
    // the end in case a caller had already blocked them.
    const bool wasBlocked = blockSignals(true);
    QPushButton *tab = nullptr;
    // A new mode with a tab needs a case here, or a refused click leaves the check on the clicked
    // tab.
    switch (Engine::instance()->mode()) {
    case 0:
        tab = ui->improvementsButton;
        break;
    case 1: case 2: case 4: case 5: case 6: case 9: case 20: case 21: case 23: case 24:
        tab = ui->compositionButton;
        break;
    case 7: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 22: case 27: case 29:
        tab = ui->retouchButton;
        break;
    case 3: case 8: case 10: case 25:
        tab = ui->effectsButton;
        break;
    case 11: case 28:
        tab = ui->decorButton;
        break;
    default:
        break;
    }
    if (tab)
        tab->setChecked(true);
    blockSignals(wasBlocked);
}
