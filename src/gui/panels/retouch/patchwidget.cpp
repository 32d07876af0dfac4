/*
 * Runs the patch tool's side panel: it builds the form in code, shows an animated tutorial for a
 * limited number of activations, and turns the buttons into changes of the current document's
 * patch list. storeCurrentPreset must run when an edit begins, because it takes the snapshot of
 * regions and history position that cancel writes back and isUnchanged compares with. Apply,
 * cancel and reset act on the open document and on the shared Patch tool, then tell the rest of
 * the program through signals.
 */
#include "gui/panels/retouch/patchwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "render/gl/glwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/panelheaders.h"
#include "platform/apppaths.h"
#include "services/usagetracker.h"
#include "tools/patch.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>

// Read by the constructor and written by saveInitialState. Changing the text would restart the
// tutorial count for existing users.
const char *const PatchWidget::TutorialCountKey = "PatchTutorCount";

PatchWidget::PatchWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // Must come first: it creates the widgets behind the ui pointers used below.
    buildForm();
    infoImage = QImage(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    ui.info->setImage(&infoImage, QPoint(0, 0), true);
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &PatchWidget::reset);
    setResetLink(ui.resetBatton);
    connect(ui.completeButton, &QPushButton::clicked, this, &PatchWidget::apply);
    connect(ui.cancelButton, &QPushButton::clicked, this, &PatchWidget::cancel);
    // The header arrow keeps the edit, just like the complete button; only the cancel button
    // discards it.
    connect(ui.header, &Header::arrowButtonClicked, this, &PatchWidget::apply);
    connect(this, &PatchWidget::setQuestionLink, ui.header, &Header::setQuestionLink);
    ui.header->setTitle(tr("Patch"));

    // A stored count equal to the limit still shows the tutorial; one more hides it. This path
    // leaves the constructor early, so setup needed in both cases belongs above it.
    if (QSettings().value(QLatin1String(TutorialCountKey), 0).toInt() > TutorialActivations) {
        ui.label_2->hide();
        return;
    }
    tutorialMovie = new QMovie(tutorialPath(Engine::languageCode()));
    ui.label_2->setMovie(tutorialMovie);
    tutorialMovie->start();
}

// The movie has no parent and QLabel::setMovie does not take ownership, so it is freed here.
PatchWidget::~PatchWidget() { delete tutorialMovie; }

// Compares the whole code without regard to case, and builds the file name from the upper-case
// table entry. For example "de" gives patch_DE.gif, while "de_AT" matches nothing and gives
// patch.gif.
QString PatchWidget::tutorialPath(const QString &languageCode)
{
    const QString root = AppPaths::dataRoot() + QStringLiteral("/tutorials/");
    for (const char *known : {"FR", "DE", "IT", "PL", "RU", "ES"}) {
        if (languageCode.compare(QLatin1String(known), Qt::CaseInsensitive) != 0)
            continue;
        const QString own = root + QStringLiteral("patch_") + QLatin1String(known) + QStringLiteral(".gif");
        if (QFileInfo(own).isFile())
            return own;
    }
    // Also reached when the language is listed but its own file is absent. The existence of this
    // fallback is not checked.
    return root + QStringLiteral("patch.gif");
}

void PatchWidget::buildForm()
{
    setObjectName(QStringLiteral("PatchWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(459, 870);
    auto *top = new QGridLayout(this);
    top->setHorizontalSpacing(0);
    top->setVerticalSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0, 1, 2);
    top->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    ui.label_2 = new QLabel(this);
    ui.label_2->setObjectName(QStringLiteral("label_2"));
    ui.label_2->setMinimumHeight(28);
    ui.label_2->setWordWrap(true);
    top->addWidget(ui.label_2, 1, 1);

    auto *infoFrame = new QFrame(this);
    infoFrame->setObjectName(QStringLiteral("infoFrame"));
    // At least the design height; a longer (translated) hint makes it taller.
    infoFrame->setMinimumHeight(65);
    infoFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    infoFrame->setFrameShape(QFrame::StyledPanel);
    infoFrame->setFrameShadow(QFrame::Raised);
    auto *infoGrid = new QGridLayout(infoFrame);
    infoGrid->setObjectName(QStringLiteral("gridLayout_9"));
    infoGrid->setHorizontalSpacing(15);
    // A margin of -1 leaves that side at the style's default.
    infoGrid->setContentsMargins(15, -1, -1, -1);
    ui.info = new DrawWidget(infoFrame);
    ui.info->setObjectName(QStringLiteral("info"));
    ui.info->setFixedSize(20, 21);
    infoGrid->addWidget(ui.info, 0, 0);
    ui.infoLabel = new QLabel(tr("Circle the object with the mouse, and then\nmove the selection to the place\n"
                                 "which you want to replace the object with."),
                              infoFrame);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.infoLabel->setWordWrap(true);
    infoGrid->addWidget(ui.infoLabel, 0, 1);
    top->addWidget(infoFrame, 2, 0, 1, 2);

    ui.scrollArea = new QScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setFrameShape(QFrame::StyledPanel);
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    top->addWidget(ui.scrollArea, 3, 0, 1, 2);

    ui.resetBatton = RetouchPanel::addResetRow(grid, contents, 0, 1, "PatchWidget");
    RetouchPanel::addCompletionRow(grid, contents, 1, 1, "PatchWidget",
                                   "completeButton", &ui.completeButton, &ui.cancelButton);
    // The expanding last row takes up the spare height and keeps the reset and completion rows at
    // the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    // The scroll area takes ownership of contents, which was created without a parent.
    ui.scrollArea->setWidget(contents);
}

// ---- the edit state ----

void PatchWidget::saveInitialState(const QVector<RegionPreset> &regions)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    QSettings settings;
    // Counted only with a document open. The constructor checks the count just once, so the check
    // is repeated here to hide the label during a running session.
    const int count = settings.value(QLatin1String(TutorialCountKey), 0).toInt() + 1;
    settings.setValue(QLatin1String(TutorialCountKey), count);
    if (count > TutorialActivations)
        ui.label_2->hide();
    initialRegions = regions;
    initialHistoryPos = doc->historyPos;
}

// Each call with a document open moves the point cancel returns to and also uses up one tutorial
// activation.
void PatchWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    if (Document *doc = Engine::instance()->currentDocument())
        saveInitialState(doc->preset.patchPreset);
}

bool PatchWidget::isUnchanged(const QVector<RegionPreset> &regions) const
{
    return RetouchPanel::sameRegions(regions, initialRegions);
}

bool PatchWidget::isUnchanged(const Preset &current) const { return isUnchanged(current.patchPreset); }

// Not translated, unlike the header title, so usage events carry the same name in every interface
// language.
QString PatchWidget::usageName() const { return QStringLiteral("Patch"); }

// ---- apply, cancel, reset ----

void PatchWidget::apply()
{
    if (Engine::instance()->currentDocument())
        if (Patch *tool = Patch::instance())
            tool->resetRegionSettings();
    ToolPanel::apply();
}

void PatchWidget::cancel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // Must be sent before the regions are restored; afterwards the comparison would find them
    // unchanged every time.
    UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                : QStringLiteral("Cancel"));
    // The renderer has to finish before the preset is altered.
    engine->waitRenderer();
    doc->preset.patchPreset = initialRegions;
    RetouchPanel::restoreHistory(initialHistoryPos);
    if (Engine::useGpu())
        if (GLWidget *gl = engine->glWidget())
            gl->setImage(doc->preset.mainImg);
    if (Patch *tool = Patch::instance())
        tool->resetRegionSettings();
    emit valueChanged();
    // Emitted on cancel too, so a listener cannot take it to mean that the edit was kept.
    emit completeButtonClicked();
}

// Removes every patch, including those made before the panel was opened, but leaves the snapshot
// alone. Opened with two patches and given a third, the document has none after reset and two
// again after cancel.
void PatchWidget::reset()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    engine->waitRenderer();
    doc->preset.patchPreset.clear();
    if (Patch *tool = Patch::instance())
        tool->reset();
    emit valueChanged();
    emit resetSignal();
}

// Measured against an empty list, not against the snapshot, so patches from before the panel was
// opened also make it false.
bool PatchWidget::atDefaults(const Document &doc) const
{
    // No patch made and no lasso drawn.
    const RegionPreset &lasso = doc.preset.regionSettings;
    return doc.preset.patchPreset.isEmpty() && lasso.path.isEmpty() && lasso.pathCopy.isEmpty();
}
