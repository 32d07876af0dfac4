/*
 * Builds the reshaping panel from one table of rows and moves values between its sliders and the
 * per-face records of the current document. Opening takes two calls in order: storeCurrentPreset()
 * keeps the state that cancelling goes back to, then prepareFaces() waits for the faces, fits the
 * view and decides whether the all-faces box is offered. A slider move emits valueChanged, and
 * readPreset() writes the sliders into the records that the box and the face selection pick.
 * Leaving emits completeButtonClicked, on cancelling after the saved records and history are back.
 */
#include "gui/panels/retouch/faceplasticwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/facepanelparts.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "tools/faceplastic.h"
#include "tools/faceselector.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <algorithm>

namespace {

using G = GlamourPreset;

// The slider grid: a heading (with its icon) before a group, then caption,
// object names and field of each row, in form order.
struct RowLayout {
    // Null on a row that continues the current group. Otherwise setupUi() adds a heading line
    // above the row and reads icon as well, so the two are set together.
    const char *heading;
    const char *icon;
    const char *caption;
    const char *slider;
    const char *spinBox;
    // As a pointer to member it lets loading, saving, defaults and highlighting run over the rows
    // with record.*field, without naming a single value.
    int G::*field;
};

// A new value needs one entry here, since the widgets, their signals, the tab order and the
// transfer to the records all follow from the table. The texts are only marked for translation;
// setupUi() looks them up in the same context, "facePlasticWidget", and with another context they
// would stay untranslated.
const RowLayout Rows[] = {
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Face"), "faceSlider", "amountSpinBox_2",
     &G::plasticFace},
    {QT_TRANSLATE_NOOP("facePlasticWidget", "Chin"), ":/resources/icons/20/chin.png",
     QT_TRANSLATE_NOOP("facePlasticWidget", "Width"), "chinSlider", "amountSpinBox_14", &G::plasticChin},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Height"), "chinHeightSlider", "amountSpinBox_16",
     &G::plasticChinHeight},
    {QT_TRANSLATE_NOOP("facePlasticWidget", "Eyes"), ":/resources/icons/20/eye.png",
     QT_TRANSLATE_NOOP("facePlasticWidget", "Eye"), "eyeSlider", "amountSpinBox", &G::plasticEye},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Angle"), "eyeAngleSlider", "amountSpinBox_12",
     &G::plasticEyeAngle},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Distance"), "eyeDistanceSlider", "amountSpinBox_13",
     &G::plasticEyeDistance},
    {QT_TRANSLATE_NOOP("facePlasticWidget", "Nose"), ":/resources/icons/20/plasticNose.png",
     QT_TRANSLATE_NOOP("facePlasticWidget", "Width"), "noseWidthSlider", "amountSpinBox_3", &G::plasticNoseWidth},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Height"), "noseHeightSlider", "amountSpinBox_4",
     &G::plasticNoseHeight},
    {QT_TRANSLATE_NOOP("facePlasticWidget", "Lips"), ":/resources/icons/20/lips.png",
     QT_TRANSLATE_NOOP("facePlasticWidget", "Size"), "lipsSizeSlider", "amountSpinBox_5", &G::plasticLipsSize},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Width"), "lipsWidthSlider", "amountSpinBox_6",
     &G::plasticLipsWidth},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Smile"), "lipsSmileSlider", "amountSpinBox_7",
     &G::plasticLipsSmile},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Height"), "lipsHeightSlider", "amountSpinBox_15",
     &G::plasticLipsHeight},
    {QT_TRANSLATE_NOOP("facePlasticWidget", "Brows"), ":/resources/icons/20/brow.png",
     QT_TRANSLATE_NOOP("facePlasticWidget", "Thickness"), "browsWidthSlider", "amountSpinBox_11",
     &G::plasticBrowsWidth},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Height"), "browsHeightSlider", "amountSpinBox_8",
     &G::plasticBrowsHeight},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Distance"), "browsDistanceSlider", "amountSpinBox_9",
     &G::plasticBrowsDistance},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("facePlasticWidget", "Curve"), "browsCurveSlider", "amountSpinBox_10",
     &G::plasticBrowsCurve},
};

// Search key suffixes and the rows they outline.
const struct {
    // Compared in full and with case by applySearchKey(), so "nosewidth" finds nothing.
    const char *key;
    void (FacePlasticWidget::*highlight)();
} SearchKeys[] = {
    {"face", &FacePlasticWidget::highlightFaceControls},
    {"eyes", &FacePlasticWidget::highlightEyesControls},
    {"noseWidth", &FacePlasticWidget::highlightNoseWidthControls},
    {"noseHeight", &FacePlasticWidget::highlightNoseHeightControls},
    {"lipsSize", &FacePlasticWidget::highlightLipsSizeControls},
    {"lipsWidth", &FacePlasticWidget::highlightLipsWidthControls},
    {"lipsSmile", &FacePlasticWidget::highlightLipsSmileControls},
    {"browsHeight", &FacePlasticWidget::highlightBrowsHeightControls},
    {"browsDistance", &FacePlasticWidget::highlightBrowsDistanceControls},
    {"browsCurve", &FacePlasticWidget::highlightBrowsCurveControls},
    {"browsWidth", &FacePlasticWidget::highlightBrowsWidthControls},
};

// Asked anew for each use instead of being kept; the callers here test the result for null.
FaceSelector *selector() { return Engine::instance()->faceSelector(); }

using FacePanelParts::selectedFace;

} // namespace

// ---- form

const FacePlasticWidget::ValueRow *FacePlasticWidget::Form::row(int GlamourPreset::*field) const
{
    // The returned pointer leads into rows and stays valid only while that list is unchanged,
    // which holds once setupUi() has filled it.
    for (const ValueRow &r : rows)
        if (r.field == field)
            return &r;
    return nullptr;
}

void FacePlasticWidget::Form::setupUi(QWidget *panel)
{
    panel->setObjectName(QStringLiteral("facePlasticWidget"));
    panel->setWindowTitle(QStringLiteral("Form"));
    panel->resize(383, 954);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    gridLayout->addWidget(header, 0, 0);

    scrollArea = new QScrollArea(panel);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // Created without a parent: setWidget() below hands it to the scroll area, which then owns it.
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *column = new QGridLayout(inner);
    column->setContentsMargins(6, 6, 6, 6);
    column->setVerticalSpacing(6);

    allFaceCheckBox = new QCheckBox(QCoreApplication::translate("facePlasticWidget", "Processing all faces"), inner);
    allFaceCheckBox->setObjectName(QStringLiteral("allFaceCheckBox"));
    // Set before the constructor connects toggled, so the start value does not run
    // on_allFaceCheckBox_toggled().
    allFaceCheckBox->setChecked(true);
    column->addWidget(allFaceCheckBox, 0, 0);

    contentWidget = new QWidget(inner);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    auto *grid = new QGridLayout(contentWidget);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    // Counts grid rows, not values, because a heading takes a row of its own: the face slider
    // lands in row 1, the chin heading in 2, its width in 3, its height in 4 and the eyes heading
    // in 5.
    int r = 1;
    for (const RowLayout &layout : Rows) {
        if (layout.heading) {
            grid->addWidget(FacePanelParts::sunkenLine(contentWidget), r, 0);
            auto *icon = new QLabel(contentWidget);
            icon->setPixmap(QPixmap(QLatin1String(layout.icon)));
            icon->setFixedSize(20, 20);
            auto *title = new QHBoxLayout;
            title->addWidget(icon);
            title->addWidget(
                new QLabel(QCoreApplication::translate("facePlasticWidget", layout.heading), contentWidget));
            grid->addLayout(title, r, 1);
            grid->addWidget(FacePanelParts::sunkenLine(contentWidget), r, 2);
            ++r;
        }
        // The struct only borrows its widgets. contentWidget is their parent and deletes them, so
        // the copy appended to rows needs no cleanup.
        ValueRow row;
        row.field = layout.field;
        row.label = new QLabel(QCoreApplication::translate("facePlasticWidget", layout.caption), contentWidget);
        row.label->setObjectName(QLatin1String(layout.slider) + QStringLiteral("Label"));
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.slider = new SubCenterSlider(contentWidget);
        row.slider->setObjectName(QLatin1String(layout.slider));
        row.spinBox = new LabelSpinBox(contentWidget);
        row.spinBox->setObjectName(QLatin1String(layout.spinBox));
        // Links the pair in both directions, which setSliders() relies on to take the spin box
        // along.
        FacePanelParts::setupValueRow(row.slider, row.spinBox, -100, 100);
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.slider, r, 1);
        grid->addWidget(row.spinBox, r, 2);
        ++r;
        rows.append(row);
    }
    column->addWidget(contentWidget, 1, 0);
    resetButton = RetouchPanel::addResetRow(column, inner, 2, 1, "facePlasticWidget");
    resetButton->setObjectName(QStringLiteral("resetButton"));
    // Takes up the spare height, so the rows keep together at the top of a tall panel.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    scrollArea->setWidget(inner);
    gridLayout->addWidget(scrollArea, 1, 0);

    auto *buttons = new QGridLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    gridLayout->addLayout(buttons, 2, 0);
    RetouchPanel::addCompletionRow(buttons, panel, 0, 1, "facePlasticWidget", "completeButton", &completeButton,
                                   &cancelButton);
    // The cast gives both elements the same type, without which the braced list would not compile.
    for (QPushButton *b : {static_cast<QPushButton *>(completeButton), cancelButton})
        b->setFixedHeight(37);

    // Qt wants tab pairs in running order, a to b before b to c, so each widget is linked to the
    // one chained just before it.
    QWidget *previous = scrollArea;
    auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(allFaceCheckBox);
    for (const ValueRow &row : qAsConst(rows)) {
        chain(row.slider);
        chain(row.spinBox);
    }
    chain(completeButton);
    chain(cancelButton);
}

// ---- construction

FacePlasticWidget::FacePlasticWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    // Creates the widgets that the connections below refer to, so it has to come first.
    ui->setupUi(this);
    // The form's own slots first: a click reports its usage before the signal acts.
    connect(ui->completeButton, &QPushButton::clicked, this, &FacePlasticWidget::on_completeButton_clicked);
    // The report compares the document with m_savedPreset and therefore needs the edits still in
    // place. Qt calls slots in the order of connection; after cancel() the records would be back
    // and the event could turn into "No_Changed".
    connect(ui->cancelButton, &QPushButton::clicked, this, &FacePlasticWidget::on_cancelButton_clicked);
    connect(ui->allFaceCheckBox, &QCheckBox::toggled, this, &FacePlasticWidget::on_allFaceCheckBox_toggled);

    connect(ui->resetButton, &ClickableLabel::clicked, this, &FacePlasticWidget::reset);
    connect(ui->completeButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &FacePlasticWidget::cancel);
    // Signal to signal: the sliders feed straight into the panel's valueChanged, so a blocker on
    // the panel alone is enough to silence them.
    for (const ValueRow &row : qAsConst(ui->rows))
        connect(row.slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    ui->header->setTitle(tr("Face plastic"));
    // The arrow leaves the panel the way the complete button does, with the usage report before
    // the signal.
    connect(ui->header, &Header::arrowButtonClicked, this, [this] {
        on_completeButton_clicked();
        emit completeButtonClicked();
    });
    connect(this, &FacePlasticWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    // The rows stay hidden until prepareFaces(), a chosen face or the box shows them.
    ui->contentWidget->hide();

    // The face selection asks the registered panel in mode 22.
    if (FaceSelector *faces = selector()) {
        // The callbacks can outlive this panel, so they capture nothing and ask the engine for the
        // panel on each call; the destructor turns that answer into null. Without a panel the
        // reply is true, as with a checked box.
        faces->reshapingAllFaces = [] {
            FacePlasticWidget *panel = Engine::instance()->facePlasticWidget();
            return panel ? panel->isAllFaces() : true;
        };
        faces->reshapingSelected = [](const Preset &preset, bool selected) {
            FacePlasticWidget *panel = Engine::instance()->facePlasticWidget();
            if (!panel)
                return;
            // A record is loaded only for a chosen face. Without a choice the rows just disappear
            // and the sliders keep what they showed.
            if (selected)
                panel->loadFacePreset(preset);
            panel->setContentVisible(selected);
        };
    }
}

FacePlasticWidget::~FacePlasticWidget()
{
    // The engine's pointer is cleared only if it still names this panel, so a successor that has
    // registered in the meantime keeps its entry.
    Engine *engine = Engine::instance();
    if (engine->facePlasticWidget() == this)
        engine->setFacePlasticWidget(nullptr);
    // Frees just the struct of pointers; the widgets are children of the panel and go with it.
    delete ui;
}

// ---- the document's records in and out

void FacePlasticWidget::setPreset(const Preset &preset)
{
    // A state without faces shows a default record.
    if (preset.glamourPresets.isEmpty())
        setSliders(GlamourPreset());
    else
        loadFacePreset(preset);
}

void FacePlasticWidget::loadFacePreset(const Preset &preset)
{
    // Reads from the preset it is given, not from the document, so cancel() can load the saved
    // state through it.
    if (const GlamourPreset *record = FacePanelParts::shownRecord(preset.glamourPresets, isAllFaces()))
        showRecord(*record);
}

void FacePlasticWidget::showRecord(const GlamourPreset &record)
{
    // The blocker on the panel keeps valueChanged from going out, those on slider and spin box cut
    // the link between the two. As neither follows the other then, both are set by hand.
    const QSignalBlocker panel(this);
    for (const ValueRow &row : qAsConst(ui->rows)) {
        const QSignalBlocker s(row.slider);
        const QSignalBlocker b(row.spinBox);
        row.slider->setValue(record.*row.field);
        row.spinBox->setValue(record.*row.field);
    }
}

void FacePlasticWidget::setSliders(const GlamourPreset &record)
{
    // Only the panel is blocked here, unlike in showRecord(): the slider still tells its spin box,
    // while the forwarded valueChanged is swallowed.
    const QSignalBlocker panel(this);
    for (const ValueRow &row : qAsConst(ui->rows))
        row.slider->setValue(record.*row.field);
}

void FacePlasticWidget::setDefault()
{
    const QSignalBlocker panel(this);
    // The values come from a default-constructed record, so the sliders' defaults cannot drift
    // away from those of a fresh record.
    const GlamourPreset defaults;
    for (const ValueRow &row : qAsConst(ui->rows))
        row.slider->setDefaultValue(defaults.*row.field);
}

void FacePlasticWidget::readPreset(QVector<GlamourPreset> &records)
{
    // Restored records stay as stored: the sliders show only one face of them.
    if (m_restoring)
        return;
    // All sixteen values are written, not just the one that moved. With all faces this makes the
    // records alike in these fields: if the slider shows 10, a face that held 40 gets 10 too.
    for (GlamourPreset *record : FacePanelParts::editedRecords(records, isAllFaces()))
        for (const ValueRow &row : qAsConst(ui->rows))
            record->*row.field = row.slider->value();
}

void FacePlasticWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Every face is cleared, even when only one is selected for editing.
    for (GlamourPreset &record : doc->preset.glamourPresets)
        record.clearFace();
    // The sliders must show the cleared values before the signal goes out, or a readPreset()
    // called in response would write the old ones back.
    loadFacePreset(doc->preset);
    emit valueChanged();
}

void FacePlasticWidget::setContentVisible(bool visible) { ui->contentWidget->setVisible(visible); }

bool FacePlasticWidget::isAllFaces() const { return ui->allFaceCheckBox->isChecked(); }

void FacePlasticWidget::on_allFaceCheckBox_toggled(bool)
{
    Engine *engine = Engine::instance();
    engine->moved(true);
    if (!engine->currentDocument())
        return;
    // All faces together need no choice on the photo, so the rows can be used at once.
    if (isAllFaces()) {
        setContentVisible(true);
        return;
    }
    // Valid indexes run from 0 to size - 1. With two faces, -1 or 2 hides the rows, while 0 or 1
    // leaves their visibility as it is.
    const int index = selectedFace();
    if (index < 0 || index >= engine->currentDocument()->preset.glamourPresets.size())
        setContentVisible(false);
}

// ---- opening

void FacePlasticWidget::storeCurrentPreset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Has to run before the first edit and before prepareFaces(): cancelling returns to this copy,
    // and scaleBeforeFit means something only while the view has not been fitted.
    m_savedPreset = doc->preset;
    m_openedHistoryPos = doc->historyPos;
    scaleBeforeFit = doc->scale;
    // Stays hidden until prepareFaces() has counted at least two faces to choose between.
    ui->allFaceCheckBox->hide();
}

bool FacePlasticWidget::prepareFaces()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return false;
    // Pending events run before the wait for the faces. The current document may be another one or
    // gone afterwards, so the pointer is fetched after both steps and tested again.
    QCoreApplication::processEvents();
    engine->waitFaces();
    Document *doc = engine->currentDocument();
    if (!doc)
        return false;
    FaceSelector *faces = selector();
    const int n = doc->preset.glamourPresets.size();
    if (n > 0) {
        // If the box was left unchecked earlier, the rows stay hidden until a face is picked.
        setContentVisible(isAllFaces());
        FacePlastic::fitViewToFaces();
        if (n > 1) {
            ui->allFaceCheckBox->show();
            if (faces)
                faces->resetSelection();
        } else {
            ui->allFaceCheckBox->hide();
            {
                // Blocked so that on_allFaceCheckBox_toggled() does not run in the middle of the
                // preparation.
                const QSignalBlocker box(ui->allFaceCheckBox);
                ui->allFaceCheckBox->setChecked(true);
            }
            if (faces)
                faces->setSelectedFace(0);
            // The only face is edited through the checked box.
            setContentVisible(true);
        }
        // Read after the fit, so a later comparison with the document's scale shows whether the
        // view has been zoomed since.
        fittedScale = doc->scale;
        return true;
    }
    setContentVisible(false);
    if (faces)
        faces->resetSelection();
    FacePanelParts::showNoFaceMessage(this, "FacePlasticWidget", usageName());
    // Leaves the tool without an "Apply" event; the message call has already reported its own.
    emit completeButtonClicked();
    return false;
}

// ---- apply, cancel

void FacePlasticWidget::on_completeButton_clicked()
{
    FacePanelParts::reportUsage(usageName(), QStringLiteral("Apply"), m_savedPreset);
}

void FacePlasticWidget::on_cancelButton_clicked()
{
    FacePanelParts::reportUsage(usageName(), QStringLiteral("Cancel"), m_savedPreset);
}

void FacePlasticWidget::apply()
{
    on_completeButton_clicked();
    emit completeButtonClicked();
}

bool FacePlasticWidget::leave(bool)
{
    // The argument is ignored: leaving applies the edits without a question and never holds the
    // caller back.
    apply();
    return true;
}

void FacePlasticWidget::rewindHistory(bool keepPosition)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Remembered before the restore, which may move it.
    const int position = doc->historyPos;
    RetouchPanel::restoreHistory(m_openedHistoryPos);
    if (keepPosition) {
        // Keeps the position between -1 and the last index of the restored list: with 5 entries
        // left, 7 becomes 4, and an empty list gives -1.
        doc->historyPos = std::clamp(position, -1, int(doc->history.size()) - 1);
        emit Engine::instance()->checkHistoryButtons();
    }
}

void FacePlasticWidget::cancel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Only the per-face list is put back, which is also the only part of a preset that
    // readPreset() writes.
    doc->preset.glamourPresets = m_savedPreset.glamourPresets;
    loadFacePreset(m_savedPreset);
    {
        // Holds while the handlers of the signal run and is undone on leaving the block. It covers
        // direct connections only; a queued handler would find the flag already false.
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        emit valueChanged();
    }
    rewindHistory(false);
    emit completeButtonClicked();
}

void FacePlasticWidget::restoreFromHistory()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.glamourPresets = m_savedPreset.glamourPresets;
    loadFacePreset(m_savedPreset);
    // No button is clicked on this way out, so its usage slot is called by hand.
    on_cancelButton_clicked();
    // The undo or redo has already chosen a position, so it is kept as far as the restored list
    // reaches.
    rewindHistory(true);
    {
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        emit valueChanged();
    }
    emit completeButtonClicked();
}

// ---- search

void FacePlasticWidget::highlightRow(int GlamourPreset::*field)
{
    // A field without a row ends the call quietly, with no scrolling and no outline.
    const ValueRow *row = ui->row(field);
    if (!row)
        return;
    ui->scrollArea->ensureWidgetVisible(row->label);
    FrameOutline::highlight(row->label, row->spinBox, 0);
}

void FacePlasticWidget::highlightFaceControls() { highlightRow(&G::plasticFace); }
void FacePlasticWidget::highlightEyesControls() { highlightRow(&G::plasticEye); }
void FacePlasticWidget::highlightNoseWidthControls() { highlightRow(&G::plasticNoseWidth); }
void FacePlasticWidget::highlightNoseHeightControls() { highlightRow(&G::plasticNoseHeight); }
void FacePlasticWidget::highlightLipsSizeControls() { highlightRow(&G::plasticLipsSize); }
void FacePlasticWidget::highlightLipsWidthControls() { highlightRow(&G::plasticLipsWidth); }
void FacePlasticWidget::highlightLipsSmileControls() { highlightRow(&G::plasticLipsSmile); }
void FacePlasticWidget::highlightBrowsHeightControls() { highlightRow(&G::plasticBrowsHeight); }
void FacePlasticWidget::highlightBrowsDistanceControls() { highlightRow(&G::plasticBrowsDistance); }
void FacePlasticWidget::highlightBrowsCurveControls() { highlightRow(&G::plasticBrowsCurve); }
void FacePlasticWidget::highlightBrowsWidthControls() { highlightRow(&G::plasticBrowsWidth); }

bool FacePlasticWidget::applySearchKey(const QString &suffix, const QVariant &, Preset &)
{
    // An empty suffix means the panel as a whole and counts as found, with nothing outlined. An
    // unknown one falls through the loop to false.
    if (suffix.isEmpty())
        return true;
    for (const auto &k : SearchKeys)
        if (suffix == QLatin1String(k.key)) {
            (this->*k.highlight)();
            return true;
        }
    return false;
}
