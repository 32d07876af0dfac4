/*
 * Builds the batch options window in code and records the chosen steps in coloring and restoring.
 * The constructor creates the form, sets the fonts, connects the slots by object name and then
 * asks offerWhatCanRun which options have a working module. Each change of a check box passes
 * through applyEnablingRule, so "Choose image" can be pressed only while a step is checked.
 * Pressing it copies the boxes into the public members and accepts; the close button rejects and
 * leaves them alone.
 */
#include "gui/dialogs/batchopendialog.h"

#include "algorithms/colorize/moduleexports.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/colorizegroup.h"
#include "gui/shell/urlopener.h"
#include "platform/apppaths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// A widget of fixed height and free width holding one child in a margin-less row.
QWidget *rowOf(QWidget *parent, const char *name, const char *layoutName, int height, QWidget *child)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setMinimumSize(0, height);
    // 16777215 is Qt's largest widget size, so only the height is pinned and the width stays free.
    row->setMaximumSize(16777215, height);
    auto *layout = new QHBoxLayout(row);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the row the owner of the child, which buildForm creates without a parent.
    child->setParent(row);
    layout->addWidget(child);
    return row;
}

// A check box with the reason it is unavailable under its text (hidden until there is one).
QVBoxLayout *optionRow(QCheckBox *box, QLabel *reason)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(2);
    row->addWidget(box);
    reason->setWordWrap(true);
    reason->setTextFormat(Qt::PlainText);
    // Indents the reason under the box's text; offerWhatCanRun reads this left margin back when it
    // measures the label.
    reason->setContentsMargins(24, 0, 0, 0);
    reason->hide();
    row->addWidget(reason);
    return row;
}
} // namespace

BatchOpenDialog::BatchOpenDialog(QWidget *parent) : QDialog(parent)
{
    restoring = false;
    coloring = false;
    buildForm();
    setWindowFlags(Qt::SplashScreen);
    const QString language = Engine::languageCode().toLower();
    ui.titleLabel->setFont(pixelFont(QStringLiteral("Roboto Medium"), 28));
    ui.firstLabel->setFont(pixelFont(QStringLiteral("Roboto Medium"), 18));
    ui.coloring_cb->setFont(pixelFont(QStringLiteral("Roboto"), 15));
    ui.restoring_cb->setFont(pixelFont(QStringLiteral("Roboto"), 15));
    QFont tutorial = pixelFont(QStringLiteral("Roboto"), 13);
    tutorial.setUnderline(true);
    ui.tutorialButton->setFont(tutorial);
    // The button has a fixed width of 185, so French and Italian get 14 pixel text instead of 16.
    const bool longChoice = language == QLatin1String("fr") || language == QLatin1String("it");
    QFont choose = pixelFont(QStringLiteral("Roboto"), longChoice ? 14 : 16);
    choose.setBold(true);
    ui.chooseButton->setFont(choose);
    // Overrides the width of 150 set in buildForm; the height of 24 stays.
    if (language == QLatin1String("de"))
        ui.tutorialButton->setFixedWidth(175);
    // Both reason fonts must be set before offerWhatCanRun, which measures the wrapped text to
    // enlarge the dialog.
    ui.coloringReason->setFont(pixelFont(QStringLiteral("Roboto"), 12));
    ui.restoringReason->setFont(pixelFont(QStringLiteral("Roboto"), 12));
    // Matches slots such as on_chooseButton_clicked to children by object name, so it must follow
    // buildForm, and renaming an object there cuts its connection. It comes before offerWhatCanRun
    // so that changes made to the boxes there already reach the toggled slots.
    QMetaObject::connectSlotsByName(this);
    offerWhatCanRun();
}

BatchOpenDialog::~BatchOpenDialog() = default;

void BatchOpenDialog::buildForm()
{
    setObjectName(QStringLiteral("BatchOpenDialog"));
    setWindowTitle(tr("Dialog"));
    setFixedSize(627, 366);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(7);
    grid->setContentsMargins(47, 26, 35, 34);

    ui.closeButton = new QPushButton(this);
    ui.closeButton->setObjectName(QStringLiteral("closeButton"));
    ui.closeButton->setFixedSize(12, 12);
    ui.closeButton->setCursor(Qt::PointingHandCursor);
    grid->addWidget(ui.closeButton, 0, 1);

    auto *outer = new QVBoxLayout;
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setSpacing(24);
    auto *upper = new QVBoxLayout;
    upper->setObjectName(QStringLiteral("verticalLayout_3"));
    upper->setSpacing(30);
    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout_2"));
    texts->setSpacing(18);
    // Only the left margin is replaced; the other three keep the layout's own values.
    const QMargins defaults = texts->contentsMargins();
    texts->setContentsMargins(48, defaults.top(), defaults.right(), defaults.bottom());
    ui.titleLabel = new QLabel(tr("Batch photo processing"), this);
    ui.titleLabel->setObjectName(QStringLiteral("titleLabel"));
    texts->addWidget(ui.titleLabel);
    ui.firstLabel = new QLabel(tr("Select processing options:"), this);
    ui.firstLabel->setObjectName(QStringLiteral("firstLabel"));
    texts->addWidget(ui.firstLabel);
    auto *boxes = new QVBoxLayout;
    boxes->setObjectName(QStringLiteral("verticalLayout"));
    boxes->setSpacing(18);
    ui.coloring_cb = new QCheckBox(tr("Colorize black and white photos"), this);
    ui.coloring_cb->setObjectName(QStringLiteral("coloring_cb"));
    // Colouring is the preselected step. No slot is connected yet, so this runs no enabling rule;
    // offerWhatCanRun applies it at the end of construction.
    ui.coloring_cb->setChecked(true);
    ui.coloring_cb->setCursor(Qt::PointingHandCursor);
    ui.coloringReason = new QLabel(this);
    ui.coloringReason->setObjectName(QStringLiteral("coloringReason"));
    boxes->addLayout(optionRow(ui.coloring_cb, ui.coloringReason));
    ui.restoring_cb = new QCheckBox(tr("Restore damaged photos"), this);
    ui.restoring_cb->setObjectName(QStringLiteral("restoring_cb"));
    ui.restoring_cb->setCursor(Qt::PointingHandCursor);
    ui.restoringReason = new QLabel(this);
    ui.restoringReason->setObjectName(QStringLiteral("restoringReason"));
    boxes->addLayout(optionRow(ui.restoring_cb, ui.restoringReason));
    texts->addLayout(boxes);
    upper->addLayout(texts);

    ui.chooseButton = new QPushButton(tr("Choose image"));
    ui.chooseButton->setObjectName(QStringLiteral("chooseButton"));
    ui.chooseButton->setFixedSize(185, 48);
    ui.chooseButton->setCursor(Qt::PointingHandCursor);
    upper->addWidget(rowOf(this, "widget", "horizontalLayout", 48, ui.chooseButton));
    outer->addLayout(upper);

    ui.tutorialButton = new QPushButton(tr("Tutorial"));
    ui.tutorialButton->setObjectName(QStringLiteral("tutorialButton"));
    ui.tutorialButton->setFixedSize(150, 24);
    ui.tutorialButton->setCursor(Qt::PointingHandCursor);
    ui.tutorialButton->setIconSize(QSize(16, 16));
    outer->addWidget(rowOf(this, "widget_2", "horizontalLayout_2", 24, ui.tutorialButton));
    grid->addLayout(outer, 1, 0);
}

void BatchOpenDialog::offerWhatCanRun()
{
    // Copies the widget pointers out of the form, so buildForm must have filled them. A further
    // option would need a row here and a term in applyEnablingRule.
    const struct {
        QCheckBox *box;
        QLabel *reason;
        const char *library;
        const char *model;
    } options[] = {{ui.coloring_cb, ui.coloringReason, ModuleNames::ColorizerLibrary, ModuleNames::ColorizeModel},
                   {ui.restoring_cb, ui.restoringReason, ModuleNames::RestoreLibrary, ModuleNames::RestoreModel}};
    int extra = 0;
    for (const auto &option : options) {
        // An empty text means that the option can run; otherwise the text is shown to the user as
        // it is.
        const QString problem = ColorizeGroup::moduleProblem(option.library, option.model);
        if (problem.isEmpty())
            continue;
        option.box->setChecked(false);
        option.box->setEnabled(false);
        // Takes back the pointing hand given in buildForm, since the box no longer reacts to
        // clicks.
        option.box->setCursor(Qt::ArrowCursor);
        option.reason->setText(problem);
        option.reason->show();
        // The dialog grows by the reason's lines, so that the options keep their height.
        const int textWidth = width() - 2 * 24 - option.reason->contentsMargins().left();
        // Adds up over both options, so the dialog is resized once. Two reasons of 16 pixels each
        // give 2 * (16 + 6) = 44, and the height goes from 366 to 410.
        extra += option.reason->heightForWidth(textWidth) + 6;
    }
    if (extra > 0)
        setFixedHeight(height() + extra);
    // The preselected step cannot run: the one that can is offered instead.
    if (!ui.coloring_cb->isChecked() && ui.restoring_cb->isEnabled())
        ui.restoring_cb->setChecked(true);
    // Covers the case where no box changed above and so no toggled slot has run. With both options
    // disabled nothing is checked, and the choose button ends up disabled too.
    applyEnablingRule();
}

void BatchOpenDialog::applyEnablingRule()
{
    ui.chooseButton->setEnabled(ui.coloring_cb->isChecked() || ui.restoring_cb->isChecked());
}

// The members are filled before accept(), because the caller reads them once the dialog has
// closed. At least one is true here, as the button is disabled while both boxes are clear.
void BatchOpenDialog::on_chooseButton_clicked()
{
    coloring = ui.coloring_cb->isChecked();
    restoring = ui.restoring_cb->isChecked();
    accept();
}

void BatchOpenDialog::on_closeButton_clicked() { reject(); }

void BatchOpenDialog::on_coloring_cb_toggled(bool) { applyEnablingRule(); }

void BatchOpenDialog::on_restoring_cb_toggled(bool) { applyEnablingRule(); }

// Puts German and French pages in a folder named after the language: "DE" becomes "de" and gives
// "/de/batch-processing.php" after the site address. Other codes get the page without a folder,
// and so does a longer form such as "de_at", because the comparison is exact.
QString BatchOpenDialog::tutorialAddress(const QString &languageCode)
{
    // The page name goes through tr(), so a translation can name a different page.
    QString page = tr("batch-processing.php");
    const QString code = languageCode.toLower();
    if (code == QLatin1String("de") || code == QLatin1String("fr"))
        page = code + QLatin1Char('/') + page;
    return AppPaths::siteAddress() + QLatin1Char('/') + page;
}

void BatchOpenDialog::on_tutorialButton_clicked() { UrlOpener::open(QUrl(tutorialAddress(Engine::languageCode()))); }
