/*
 * Drives the red-eye panel, in which the slider holds the brush size and the open document's
 * redEyesPreset holds the edits. Slider changes leave as the panel's valueChanged signal, while
 * code that loads a record blocks that signal so that loading does not look like a user edit.
 * storeCurrentPreset takes a snapshot of the record, the history position and the view scale, and
 * it has to run before the edits, because cancel and isUnchanged work against that snapshot.
 * focusOnEyes uses the detected faces to choose a size and a view. Methods that need the document
 * return early when none is open.
 */
#include "gui/panels/retouch/redeyeswidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cmath>

RedEyesWidget::RedEyesWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // The form comes first because the connections below use its pointers. It also means the
    // starting size of 15 is set before valueChanged is connected, so construction announces no
    // change.
    buildForm();
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &RedEyesWidget::reset);
    setResetLink(ui.resetBatton);
    connect(ui.completeButton, &QPushButton::clicked, this, &RedEyesWidget::apply);
    connect(ui.cancelButton, &QPushButton::clicked, this, &RedEyesWidget::cancel);
    // The header's arrow leaves the panel through apply, so going back keeps the edits.
    connect(ui.header, &Header::arrowButtonClicked, this, &RedEyesWidget::apply);
    connect(this, &RedEyesWidget::setQuestionLink, ui.header, &Header::setQuestionLink);
    connect(ui.sizeSlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    ui.header->setTitle(tr("Red eyes corrector"));
}

RedEyesWidget::~RedEyesWidget() = default;

void RedEyesWidget::buildForm()
{
    setObjectName(QStringLiteral("RedEyesWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(391, 614);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout"));
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0);
    ui.scrollArea = new QScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setFrameShape(QFrame::StyledPanel);
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea->setWidgetResizable(true);
    // Created without a parent; the scroll area takes ownership in setWidget at the end.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    top->addWidget(ui.scrollArea, 1, 0);

    ui.label = new QLabel(tr("Set the brush size a little more than the pupil and click in the center of each pupil."),
                          contents);
    ui.label->setObjectName(QStringLiteral("label"));
    ui.label->setWordWrap(true);
    ui.label->setMinimumHeight(28);
    grid->addWidget(ui.label, 0, 0, 1, 3);
    auto *sizeLabel = new QLabel(tr("Size"), contents);
    sizeLabel->setObjectName(QStringLiteral("label_5"));
    sizeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(sizeLabel, 1, 0);
    ui.sizeSlider = new SubSlider(contents);
    ui.sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    ui.sizeSlider->setOrientation(Qt::Horizontal);
    // Keep this range and the starting value equal to those of the spin box below. The two
    // controls feed each other, so a value that one of them clamps differently would be written
    // back to the other.
    ui.sizeSlider->setRange(1, 100);
    ui.sizeSlider->setSingleStep(1);
    ui.sizeSlider->setPageStep(1);
    ui.sizeSlider->setValue(15);
    ui.sizeSlider->setMinimumHeight(28);
    grid->addWidget(ui.sizeSlider, 1, 1);
    ui.sizeSpinBox = new LabelSpinBox(contents);
    ui.sizeSpinBox->setObjectName(QStringLiteral("sizeSpinBox"));
    ui.sizeSpinBox->setRange(1, 100);
    ui.sizeSpinBox->setValue(15);
    ui.sizeSpinBox->setFrame(false);
    ui.sizeSpinBox->setAlignment(Qt::AlignCenter);
    ui.sizeSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui.sizeSpinBox->setMinimumHeight(28);
    grid->addWidget(ui.sizeSpinBox, 1, 2);

    ui.resetBatton = RetouchPanel::addResetRow(grid, contents, 2, 3, "RedEyesWidget");
    RetouchPanel::addCompletionRow(grid, contents, 3, 3, "RedEyesWidget",
                                   "completeButton", &ui.completeButton, &ui.cancelButton);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    ui.scrollArea->setWidget(contents);

    // The two-way link ends by itself: Qt emits valueChanged only on a real change. Moving the
    // slider to 20 sets the box to 20, the box sets the slider to 20 again, and nothing more is
    // emitted.
    connect(ui.sizeSlider, &QSlider::valueChanged, ui.sizeSpinBox, &QSpinBox::setValue);
    connect(ui.sizeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), ui.sizeSlider, &QSlider::setValue);
}

int RedEyesWidget::brushSize() const { return ui.sizeSlider->value(); }

// ---- the edit state ----

void RedEyesWidget::readPreset(Preset &preset) { preset.redEyesPreset.brushSize = ui.sizeSlider->value(); }

void RedEyesWidget::setPreset(const Preset &preset) { setPreset(preset.redEyesPreset); }

// Blocks the panel and not the slider. The slider's own signal still reaches the spin box, so both
// controls agree, while the panel's valueChanged stays silent.
void RedEyesWidget::setPreset(const RedEyesPreset &record)
{
    const QSignalBlocker block(this);
    ui.sizeSlider->setValue(record.brushSize);
}

// The size becomes both the slider's default value and its current value, without a valueChanged
// from the panel.
void RedEyesWidget::setDefault(const Preset &preset)
{
    const QSignalBlocker block(this);
    ui.sizeSlider->setDefaultValue(preset.redEyesPreset.brushSize);
    ui.sizeSlider->setValue(preset.redEyesPreset.brushSize);
}

// The slider clamps the sum to 1 to 100, so 98 with a step of 5 ends at 100. With the panel
// blocked during the move, the emit below is the single notification, and it is sent even if the
// size was already at its limit.
void RedEyesWidget::changeBrushSize(int step)
{
    {
        const QSignalBlocker block(this);
        ui.sizeSlider->setValue(ui.sizeSlider->value() + step);
    }
    emit valueChanged();
}

void RedEyesWidget::saveInitialState()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // The slider's size goes into the document's record before the copy is taken, so the snapshot
    // and the document start out identical.
    RedEyesPreset &record = doc->preset.redEyesPreset;
    record.brushSize = ui.sizeSlider->value();
    m_initialState = record;
    m_initialHistoryPos = doc->historyPos;
    scaleBeforeFocus = doc->scale;
}

void RedEyesWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    saveInitialState();
}

bool RedEyesWidget::isUnchanged(const Preset &current) const
{
    return current.redEyesPreset.isEqual(m_initialState);
}

QString RedEyesWidget::usageName() const { return QStringLiteral("RedEyes"); }

void RedEyesWidget::focusOnEyes()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return;
    // Pending events run first and may change or close the current document, as may the wait for
    // the faces. The document is therefore fetched again afterwards instead of being kept from the
    // first check.
    QCoreApplication::processEvents();
    engine->waitFaces();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // Points 1 and 5 of the first right eye are read below, so both eyes of the first face must
    // have at least six points. Later faces are just looped over and may have any number.
    const QVector<GlamourPreset> &faces = doc->preset.glamourPresets;
    const bool usable = !faces.isEmpty() && faces.first().face.rightEye.size() >= 6
                        && faces.first().face.leftEye.size() >= 6;
    // Without usable eyes the view and the size stay as they are, and the current scale still
    // counts as the scale after focusing.
    if (!usable) {
        scaleAfterFocus = doc->scale;
        return;
    }
    const QSize image = doc->preset.mainImg.size();
    const Face &first = faces.first().face;
    // Eye points are fractions of the image, so the height turns the distance into pixels. With a
    // height of 4000 and y values of 0.400 and 0.410 the opening is about 40 pixels and the brush
    // about 20. The slider clamps results outside 1 to 100.
    const float opening = float(image.height() * std::abs(first.rightEye[1].y() - first.rightEye[5].y()));
    ui.sizeSlider->setValue(int(0.5f * opening));

    // Grows one box around both eyes of all faces, starting from a real eye point so that no
    // artificial start value can end up in it.
    QPointF topLeft = first.rightEye[0], bottomRight = first.rightEye[0];
    for (const GlamourPreset &g : faces)
        for (const QPolygonF *eye : {&g.face.rightEye, &g.face.leftEye})
            for (const QPointF &p : *eye) {
                topLeft.setX(std::min(topLeft.x(), p.x()));
                topLeft.setY(std::min(topLeft.y(), p.y()));
                bottomRight.setX(std::max(bottomRight.x(), p.x()));
                bottomRight.setY(std::max(bottomRight.y(), p.y()));
            }
    // The margin is 30% of the distance between the first points of the first face's eyes, also as
    // a fraction. Eyes at x 0.40 and 0.60 give 0.06, which is 240 pixels on an image 4000 wide.
    const float margin = 0.3f * float(std::abs(first.rightEye[0].x() - first.leftEye[0].x()));
    topLeft -= QPointF(margin, margin);
    bottomRight += QPointF(margin, margin);
    engine->fitRectInView(QRectF(QPointF(topLeft.x() * image.width(), topLeft.y() * image.height()),
                                 QPointF(bottomRight.x() * image.width(), bottomRight.y() * image.height())));
    scaleAfterFocus = doc->scale;
}

// ---- reset, apply, cancel ----

void RedEyesWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // The record returns to its default values, but the size chosen on the slider is put back into
    // it.
    doc->preset.redEyesPreset = RedEyesPreset();
    doc->preset.redEyesPreset.brushSize = ui.sizeSlider->value();
    emit valueChanged();
}

// Reports the outcome and rolls back the history, leaving the record itself to cancel.
void RedEyesWidget::on_cancelButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // The comparison needs the edited record, so the event is sent before cancel puts the snapshot
    // back.
    UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                : QStringLiteral("Cancel"));
    RetouchPanel::restoreHistory(m_initialHistoryPos);
}

void RedEyesWidget::cancel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    on_cancelButton_clicked();
    // The renderer must finish before the record it may be working from is replaced.
    engine->waitRenderer();
    doc->preset.redEyesPreset = m_initialState;
    // This overload keeps the panel silent while the slider returns to the old size; the restored
    // record is then announced once, before the signal that ends the tool.
    setPreset(m_initialState);
    emit valueChanged();
    emit completeButtonClicked();
}

// Looks at the regions alone, so a changed brush size still counts as default.
bool RedEyesWidget::atDefaults(const Document &doc) const { return doc.preset.redEyesPreset.regions.isEmpty(); }
