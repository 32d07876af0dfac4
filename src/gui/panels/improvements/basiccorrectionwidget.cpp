/*
 * Builds a form of eleven value rows and ties it to the preset of the engine's current document.
 * In each row a slider and a spin box drive each other, and valueChanged tells listeners that
 * something moved. Exposure, contrast and vibrance pass through manualChange, which also ends a
 * running auto-improve; the other rows only relay. Values coming from a preset are shown with this
 * widget's signals blocked, so loading does not look like an edit. The eyedropper holds mouse and
 * keyboard grabs while Engine's colorPicking flag is set, and endPicking undoes all of it
 * together.
 */
#include "gui/panels/improvements/basiccorrectionwidget.h"

#include "algorithms/whitebalancepick.h"
#include "render/cpu/cpuviewport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/curvewidget.h"
#include "render/gl/glwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/sunkenline.h"
#include "gui/dialogs/yesnodialog.h"
#include "services/usagetracker.h"

#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace {
// Shared by all instances. The factory is read once, in the constructor, so it has to be installed
// before the widget is created; the cursor source is read at each Escape during a pick and may
// change at any time.
BasicCorrectionWidget::PopupFactory g_popupFactory;
std::function<QPoint()> g_cursorPosition;

const QString HintCountKey = QStringLiteral("AutoWhiteBalance");

QPushButton *iconButton(QWidget *parent, const char *name, const char *icon, QSize iconSize, QSize fixed)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(iconSize);
    // A default QSize() is (-1, -1) and therefore invalid, which is how the auto-improve button
    // asks to keep its natural size while the small buttons get a fixed one.
    if (fixed.isValid())
        button->setFixedSize(fixed);
    return button;
}
} // namespace

void BasicCorrectionWidget::setPopupFactory(PopupFactory factory) { g_popupFactory = std::move(factory); }
void BasicCorrectionWidget::setCursorPosition(std::function<QPoint()> position)
{
    g_cursorPosition = std::move(position);
}

BasicCorrectionWidget::BasicCorrectionWidget(QWidget *parent)
    : QWidget(parent)
{
    // The rows have to exist before the lines below use them, and the handlers connected in
    // buildForm have to come before the relays connected here, since Qt calls slots in the order
    // of connection.
    buildForm();
    // Highlights is row 7, so rows 7 to 10 become entries 0 to 3: highlights, shadows, whites,
    // blacks. setPreset, readPreset and setDefault rely on preset.partExp having the same order.
    for (int i = 0; i < 4; ++i)
        partExpSliders[i] = rows[Highlights + i].slider;

    // The popup is parented to the main window, or to this widget's top-level window when there is
    // none. A factory that returns null is only logged; the section then works on without a popup.
    if (g_popupFactory) {
        QWidget *mainWindow = MainWindow::instance();
        m_popup = g_popupFactory(mainWindow ? mainWindow : window());
        if (!m_popup)
            qCritical() << "can't create autoWidget";
    }
    if (m_popup) {
        m_popupWidget = m_popup->widget();
        m_popupWidget->hide();
    }

    // Exposure, contrast and vibrance are missing here on purpose: their handlers end in
    // manualChange, which emits valueChanged itself once the document has been updated.
    for (RowIndex row : {Highlights, Shadows, Whites, Blacks, Saturation, Clarity, Tint, Temp})
        connect(rows[row].slider, &QSlider::valueChanged, this, &BasicCorrectionWidget::valueChanged);
    connect(autoSlider, &QSlider::valueChanged, this, &BasicCorrectionWidget::valueChanged);
    hideAutoControls(false);
}

BasicCorrectionWidget::~BasicCorrectionWidget() = default;

// m_popupWidget is a QPointer and turns null when the popup's widget is destroyed, for instance
// together with its parent window. Testing it keeps a stale m_popup from being used, so callers
// should come through here and check for null.
AutoSettingsPopup *BasicCorrectionWidget::popup() const { return m_popupWidget ? m_popup : nullptr; }

// Creates all widgets and layouts in code and connects the handlers. Object names are set
// explicitly, so lookups and style sheets that go by name depend on these strings.
void BasicCorrectionWidget::buildForm()
{
    setObjectName(QStringLiteral("BasicCorrectionWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(360, 597);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(9, 6, 9, 6);

    // Auto-improve row.
    gridLayout_6 = new QGridLayout;
    gridLayout_6->setObjectName(QStringLiteral("gridLayout_6"));
    gridLayout_6->setHorizontalSpacing(15);
    gridLayout_6->setContentsMargins(0, 5, 0, 5);
    gridLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    autoButton = iconButton(this, "autoButton", ":/resources/icons/auto.png", QSize(23, 21), QSize());
    autoButton->setText(tr("Auto improve"));
    autoButton->setMinimumHeight(43);
    gridLayout_6->addWidget(autoButton, 0, 1);
    gridLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    autoRow = new QWidget(this);
    autoRow->setObjectName(QStringLiteral("widget"));
    auto *rowGrid = new QGridLayout(autoRow);
    rowGrid->setObjectName(QStringLiteral("gridLayout_2"));
    rowGrid->setContentsMargins(0, 0, 0, 0);
    autoLabel = new QLabel(tr("Auto correction"), autoRow);
    autoLabel->setObjectName(QStringLiteral("autoLabel"));
    autoLabel->setMinimumWidth(90);
    autoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rowGrid->addWidget(autoLabel, 0, 0);
    autoSlider = new SubSlider(autoRow);
    autoSlider->setObjectName(QStringLiteral("autoSlider"));
    // The strength is a percentage-like value from 0 to 100, where 0 means that no improvement is
    // active. With tracking on, the handler runs throughout a drag, not just at its end.
    autoSlider->setRange(0, 100);
    autoSlider->setSingleStep(1);
    autoSlider->setPageStep(1);
    autoSlider->setTracking(true);
    autoSlider->setOrientation(Qt::Horizontal);
    autoSlider->setMinimumHeight(31);
    autoSlider->setMinimumWidth(50);
    autoSlider->setStyleSheet(QStringLiteral(
        "SubSlider::add-page:horizontal { border-image: url(:/styles/dark/resources/styles/dark/sliderRightBlue.png) "
        "0 4 0 0; border-width: 0px 4px 0px 0px; }\n"
        "SubSlider::sub-page:horizontal { border-image: url(:/styles/dark/resources/styles/dark/sliderLeftBlue.png) "
        "0 0 0 4; border-width: 0px 0px 0px 4px; }"));
    rowGrid->addWidget(autoSlider, 0, 1);
    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_4"));
    buttons->setSpacing(0);
    autoSettingsButton = iconButton(autoRow, "autoSettingsButton", ":/resources/icons/gear.png", QSize(12, 13),
                                    QSize(28, 28));
    autoSettingsButton->setToolTip(tr("Settings"));
    closeAutoButton = iconButton(autoRow, "closeAutoButton", ":/resources/icons/closeAuto.png", QSize(12, 13),
                                 QSize(28, 28));
    closeAutoButton->setToolTip(tr("Cancel"));
    buttons->addWidget(autoSettingsButton, 0, 0);
    buttons->addWidget(closeAutoButton, 0, 1);
    rowGrid->addLayout(buttons, 0, 2);
    gridLayout_6->addWidget(autoRow, 1, 0, 1, 3);
    grid->addLayout(gridLayout_6, 0, 0, 1, 3);

    gridLayout_5 = new QGridLayout;
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setHorizontalSpacing(15);
    gridLayout_5->setContentsMargins(0, 9, 0, 9);
    line_2 = sunkenLine(this, "line_2");
    gridLayout_5->addWidget(line_2, 0, 0);
    grid->addLayout(gridLayout_5, 1, 0, 1, 3);

    struct RowDef {
        RowIndex index;
        const char *label;
        const char *text;
        const char *name;
        const char *usage;
    };
    // The loops below index this table by RowIndex while addRow stores by def.index, so the
    // entries must stay in enum order. A new row needs an entry here, an enum value and a place in
    // the values array of setDefault.
    static const RowDef rowDefs[RowCount] = {
        {Saturation, "saturationLabel", QT_TR_NOOP("Saturation"), "saturation", "Basic_Saturation"},
        {Vibrance, "vibranceLabel", QT_TR_NOOP("Vibrance"), "vibrance", "Basic_Vibrance"},
        {Clarity, "clarityLabel", QT_TR_NOOP("Clarity"), "clarity", "Basic_Clarity"},
        {Temp, "label_1", QT_TR_NOOP("Temp"), "temp", "Basic_Temp"},
        {Tint, "label_8", QT_TR_NOOP("Tint"), "tint", "Basic_Tint"},
        {Exposure, "label_3", QT_TR_NOOP("Exposure"), "exposure", "Basic_Exposure"},
        {Contrast, "label_2", QT_TR_NOOP("Contrast"), "contrast", "Basic_Contrast"},
        {Highlights, "label_4", QT_TR_NOOP("Highlights"), "highlights", "Basic_Highlights"},
        {Shadows, "label_5", QT_TR_NOOP("Shadows"), "shadows", "Basic_Shadows"},
        {Whites, "label_6", QT_TR_NOOP("Whites"), "whites", "Basic_Whites"},
        {Blacks, "label_19", QT_TR_NOOP("Blacks"), "blacks", "Basic_Blacks"},
    };
    // Grid rows 0 and 1 hold the auto-improve block and the line. Saturation to Tint then take
    // rows 2 to 6, the eyedropper 7, the tone heading 8, and Exposure to Blacks 9 to 14.
    int gridRow = 2;
    const auto addRow = [&](const RowDef &def) {
        ValueRow &row = rows[def.index];
        row.usage = def.usage;
        row.label = new QLabel(tr(def.text), this);
        row.label->setObjectName(QLatin1String(def.label));
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (def.index <= Clarity)
            row.label->setMinimumWidth(90);
        row.slider = new ColorSlider(this);
        row.slider->setObjectName(QLatin1String(def.name) + QStringLiteral("Slider"));
        row.slider->setRange(-100, 100);
        row.slider->setSingleStep(1);
        row.slider->setPageStep(1);
        row.slider->setTracking(true);
        row.slider->setOrientation(Qt::Horizontal);
        row.slider->setTickPosition(QSlider::NoTicks);
        row.slider->setMinimumHeight(28);
        row.slider->setMinimumWidth(50);
        row.spinBox = new LabelSpinBox(this);
        row.spinBox->setObjectName(QLatin1String(def.name) + QStringLiteral("SpinBox"));
        row.spinBox->setRange(-100, 100);
        row.spinBox->setFrame(false);
        row.spinBox->setAlignment(Qt::AlignCenter);
        row.spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        row.spinBox->setKeyboardTracking(true);
        row.spinBox->setMinimumHeight(28);
        // The two connections do not loop, because setValue emits nothing when the value is
        // unchanged: a slider moved to 40 sets the spin box to 40, which calls setValue(40) on a
        // slider already there. Being connected first, they also have both widgets in step before
        // a handler or relay runs.
        connect(row.slider, &QSlider::valueChanged, row.spinBox, &QSpinBox::setValue);
        connect(row.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), row.slider, &QSlider::setValue);
        // The lambda outlives this call, so it takes copies of the two pointers instead of
        // references to row and def. The usage string is a literal and stays valid.
        ColorSlider *slider = row.slider;
        const char *usage = def.usage;
        // Usage is reported when the handle is let go, with the final value, so a drag through
        // many values counts as one action.
        connect(slider, &QSlider::sliderReleased, this, [slider, usage] {
            UsageTracker::instance()->sendAction(QLatin1String(usage), QString::number(slider->value()));
        });
        grid->addWidget(row.label, gridRow, 0);
        grid->addWidget(row.slider, gridRow, 1);
        grid->addWidget(row.spinBox, gridRow, 2);
        ++gridRow;
    };
    for (int i = Saturation; i <= Tint; ++i)
        addRow(rowDefs[i]);

    wb_widget = new QWidget(this);
    wb_widget->setObjectName(QStringLiteral("wb_widget"));
    auto *wb = new QHBoxLayout(wb_widget);
    wb->setSpacing(10);
    wb->setContentsMargins(0, 8, 0, 8);
    auto *wbLabel = new QLabel(tr("Choose white balance point"), wb_widget);
    wbLabel->setObjectName(QStringLiteral("label"));
    // The text takes the row up to the picker at its end; a longer (translated) text wraps.
    wbLabel->setWordWrap(true);
    wb->addWidget(wbLabel, 1);
    pushButton = iconButton(wb_widget, "pushButton", ":/svg/resources/icons/svg/pipette.svg", QSize(18, 18),
                            QSize(34, 34));
    wb->addWidget(pushButton);
    grid->addWidget(wb_widget, gridRow++, 0, 1, 3);

    auto *tone = new QGridLayout;
    tone->setObjectName(QStringLiteral("gridLayout_3"));
    tone->setHorizontalSpacing(15);
    tone->addWidget(sunkenLine(this, "line"), 0, 0);
    auto *toneLabel = new QLabel(tr("Tone"), this);
    toneLabel->setObjectName(QStringLiteral("label_16"));
    toneLabel->setMinimumHeight(26);
    toneLabel->setAlignment(Qt::AlignCenter);
    tone->addWidget(toneLabel, 0, 1);
    tone->addWidget(sunkenLine(this, "line_6"), 0, 2);
    grid->addLayout(tone, gridRow++, 0, 1, 3);
    for (int i = Exposure; i <= Blacks; ++i)
        addRow(rowDefs[i]);

    // Tab goes from a slider to its own spin box and then to the slider of the next row. The loop
    // stops before Blacks, which has no next row and gets its single pair afterwards.
    for (int i = Saturation; i < Blacks; ++i) {
        setTabOrder(rows[i].slider, rows[i].spinBox);
        setTabOrder(rows[i].spinBox, rows[i + 1].slider);
    }
    setTabOrder(rows[Blacks].slider, rows[Blacks].spinBox);

    // The handlers run before the relays of the constructor.
    connect(autoSettingsButton, &QPushButton::clicked, this, &BasicCorrectionWidget::on_autoSettingsButton_clicked);
    connect(autoSlider, &QSlider::valueChanged, this, &BasicCorrectionWidget::on_autoSlider_valueChanged);
    connect(rows[Exposure].slider, &QSlider::valueChanged, this, &BasicCorrectionWidget::on_exposureSlider_valueChanged);
    connect(rows[Contrast].slider, &QSlider::valueChanged, this, &BasicCorrectionWidget::on_contrastSlider_valueChanged);
    connect(rows[Vibrance].slider, &QSlider::valueChanged, this, &BasicCorrectionWidget::on_vibranceSlider_valueChanged);
    connect(autoButton, &QPushButton::clicked, this, &BasicCorrectionWidget::on_autoButton_clicked);
    connect(closeAutoButton, &QPushButton::clicked, this, &BasicCorrectionWidget::on_closeAutoButton_clicked);
    connect(pushButton, &QPushButton::clicked, this, &BasicCorrectionWidget::on_pushButton_clicked);
}

// ---- values

void BasicCorrectionWidget::setSilently(RowIndex row, int value)
{
    for (QWidget *w : {static_cast<QWidget *>(rows[row].slider), static_cast<QWidget *>(rows[row].spinBox)}) {
        const bool blocked = w->blockSignals(true);
        if (auto *slider = qobject_cast<QSlider *>(w))
            slider->setValue(value);
        else
            static_cast<QSpinBox *>(w)->setValue(value);
        w->blockSignals(blocked);
    }
}

void BasicCorrectionWidget::setExposure(int value) { setSilently(Exposure, value); }
void BasicCorrectionWidget::setContrast(int value) { setSilently(Contrast, value); }
void BasicCorrectionWidget::setVibrance(int value) { setSilently(Vibrance, value); }

// Shows a preset without emitting valueChanged. Blocking this widget silences only its own
// signals: the sliders still emit, which is what keeps their spin boxes in step.
void BasicCorrectionWidget::setPreset(const Preset &preset)
{
    const bool blocked = blockSignals(true);
    // Contrast, exposure and vibrance need the silent setters. A plain setValue would reach
    // manualChange, which clears the strength of the current document and overwrites its base
    // values while the preset is still being shown.
    setContrast(preset.contrast.value);
    rows[Clarity].slider->setValue(preset.clarityPreset.value);
    setExposure(preset.exposure.value);
    for (int i = 0; i < 4; ++i)
        partExpSliders[i]->setValue(preset.partExp[i].value);
    rows[Saturation].slider->setValue(preset.saturation.value);
    setVibrance(preset.vibrance.value);
    rows[Temp].slider->setValue(preset.temp.value);
    rows[Tint].slider->setValue(preset.tintPreset.value);
    // The strength slider is silenced itself, since its handler would write to the current
    // document and apply the improvement a second time.
    const bool sliderBlocked = autoSlider->blockSignals(true);
    autoSlider->setValue(preset.autoImprove.value);
    autoSlider->blockSignals(sliderBlocked);
    if (AutoSettingsPopup *p = popup())
        p->setPreset(preset);
    blockSignals(blocked);
}

// Copies the eleven sliders into the preset. The auto-improve strength is not read here; its
// handlers write it straight to the document.
void BasicCorrectionWidget::readPreset(Preset &preset)
{
    preset.contrast.value = rows[Contrast].slider->value();
    preset.clarityPreset.value = rows[Clarity].slider->value();
    preset.exposure.value = rows[Exposure].slider->value();
    // The table belongs to the exposure value, so it is refreshed after the new value is in; the
    // reference colour of the temperature below follows the same order.
    preset.exposure.updateTable();
    for (int i = 0; i < 4; ++i)
        preset.partExp[i].value = partExpSliders[i]->value();
    preset.saturation.value = rows[Saturation].slider->value();
    preset.vibrance.value = rows[Vibrance].slider->value();
    preset.temp.value = rows[Temp].slider->value();
    preset.temp.updateRefColor();
    preset.tintPreset.value = rows[Tint].slider->value();
}

void BasicCorrectionWidget::setDefault(const Preset &preset)
{
    // Listed in RowIndex order, because the loop pairs values[i] with rows[i]. The four partExp
    // entries fill places 7 to 10.
    const int values[RowCount] = {preset.saturation.value,   preset.vibrance.value, preset.clarityPreset.value,
                                  preset.temp.value,         preset.tintPreset.value, preset.exposure.value,
                                  preset.contrast.value,     preset.partExp[0].value, preset.partExp[1].value,
                                  preset.partExp[2].value,   preset.partExp[3].value};
    for (int i = 0; i < RowCount; ++i)
        rows[i].slider->setDefaultValue(values[i]);
    autoSlider->setDefaultValue(preset.autoImprove.value);
    if (AutoSettingsPopup *p = popup())
        p->setDefault(preset);
}

void BasicCorrectionWidget::setSaturationEnabled(bool value)
{
    for (RowIndex row : {Saturation, Vibrance})
        for (QWidget *w : {static_cast<QWidget *>(rows[row].label), static_cast<QWidget *>(rows[row].slider),
                           static_cast<QWidget *>(rows[row].spinBox)})
            w->setEnabled(value);
}

// Common path of the three values that the improvement also controls. It ends the improvement,
// keeps the value now on the slider and records the new one as the base that a later improvement
// starts from. The member pointer selects which base field is written.
void BasicCorrectionWidget::manualChange(int AutoImprovePreset::*old, int value)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    dropAutoImprove();
    doc->preset.autoImprove.*old = value;
    emit valueChanged();
}

void BasicCorrectionWidget::on_exposureSlider_valueChanged(int value)
{
    manualChange(&AutoImprovePreset::exposureOld, value);
}

void BasicCorrectionWidget::on_contrastSlider_valueChanged(int value)
{
    manualChange(&AutoImprovePreset::contrastOld, value);
}

void BasicCorrectionWidget::on_vibranceSlider_valueChanged(int value)
{
    manualChange(&AutoImprovePreset::vibranceOld, value);
}

// ---- automatic light and the auto-improve row

void BasicCorrectionWidget::applyAutoLight(bool checked)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The light state has a field of its own: the strength stays what it was.
    AutoImprovePreset &record = doc->preset.autoImprove;
    record.light = checked;
    if (checked) {
        // The values have to be recorded before autoCorrect runs, or switching off would bring
        // back corrected values instead of the user's own.
        record.contrastOld = rows[Contrast].slider->value();
        record.exposureOld = rows[Exposure].slider->value();
        for (int i = 0; i < 4; ++i)
            record.lightPartExpOld[i] = partExpSliders[i]->value();
        record.lightTempOld = rows[Temp].slider->value();
        record.lightTintOld = rows[Tint].slider->value();
        engine->autoCorrect(false, true, true, true, false, nullptr, QSize(768, 768), nullptr);
        emit valueChanged();
        return;
    }
    // Works from a copy because the setValue calls below reach manualChange for contrast and
    // exposure, which writes into this same record while it is being restored.
    const AutoImprovePreset kept = record;
    // Suppresses the relays and the emits inside manualChange, so that restoring eight sliders
    // ends in a single valueChanged.
    const bool blocked = blockSignals(true);
    rows[Contrast].slider->setValue(kept.contrastOld);
    rows[Exposure].slider->setValue(kept.exposureOld);
    for (int i = 0; i < 4; ++i)
        partExpSliders[i]->setValue(kept.lightPartExpOld[i]);
    rows[Temp].slider->setValue(kept.lightTempOld);
    rows[Tint].slider->setValue(kept.lightTintOld);
    blockSignals(blocked);
    emit valueChanged();
}

void BasicCorrectionWidget::on_autoButton_clicked()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    UsageTracker::instance()->setAutoUsed(true);
    FrameOutline::hideHighlight();
    // With a strength already set, the values are not computed again; the click then only hides
    // the controls and adds a history entry.
    if (doc->preset.autoImprove.value == 0) {
        // The order matters: the renderer is waited for before the preset is filled, and storeOld
        // has to record the base before the slider moves. setValue(100) then runs
        // on_autoSlider_valueChanged at once, which applies the improvement from that base.
        engine->waitRenderer();
        Engine::fillAutoCorrection(doc->preset, 768, 768, QImage());
        doc->preset.autoImprove.storeOld(doc->preset);
        autoSlider->setValue(100);
    }
    hideAutoControls(false);
    // Comes last so that the slider handler has already changed the document when the history
    // entry is made.
    engine->addToHistory();
}

// Applies a new strength to the document and shows the result. The popup is read before apply, so
// its settings count for this very step, and the sliders are updated after it from the blended
// values.
void BasicCorrectionWidget::on_autoSlider_valueChanged(int value)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    UsageTracker::instance()->setAutoStrengthChanged(true);
    const bool blocked = blockSignals(true);
    Preset &preset = doc->preset;
    preset.autoImprove.value = value;
    if (AutoSettingsPopup *p = popup())
        p->readPreset(preset);
    preset.autoImprove.apply(preset);
    // The curves panel shows the blended curves, or the next read would put its own back.
    if (CurveWidget *curves = Engine::instance()->curveWidget())
        curves->setPreset(preset);
    // Only values that the improvement is set to control are shown again. The silent setters are
    // essential: a normal setValue would run manualChange and reset the strength to 0 in the
    // middle of the drag.
    if (preset.autoImprove.exposure)
        setExposure(preset.exposure.value);
    if (preset.autoImprove.contrast)
        setContrast(preset.contrast.value);
    if (preset.autoImprove.vibrance)
        setVibrance(preset.vibrance.value);
    blockSignals(blocked);
    emit valueChanged();
}

void BasicCorrectionWidget::on_autoSettingsButton_clicked()
{
    // Without a popup there is nothing to show.
    AutoSettingsPopup *p = popup();
    if (!p)
        return;
    QWidget *w = p->widget();
    if (w->isVisible()) {
        w->hide();
        return;
    }
    UsageTracker::instance()->setAutoSettingsOpened(true);
    // move() takes coordinates of the parent, so the point 37 pixels below the top of the label
    // goes through global coordinates into those of the host. Without a parent the popup stays
    // where it is.
    if (QWidget *host = w->parentWidget())
        w->move(host->mapFromGlobal(autoLabel->mapToGlobal(QPoint(0, 37))));
    w->show();
}

void BasicCorrectionWidget::on_closeAutoButton_clicked()
{
    // A non-zero strength makes this run the slider handler, which applies strength 0 to the
    // document. If the slider is already at 0 nothing is emitted and only the controls are hidden.
    autoSlider->setValue(0);
    FrameOutline::hideHighlight();
    hideAutoControls(false);
}

// Ends the improvement but keeps the values it produced, unlike the cancel button, which applies
// strength 0.
void BasicCorrectionWidget::dropAutoImprove()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.autoImprove.value = 0;
    // Moving the slider to 0 silently keeps its handler from applying strength 0. The following
    // call of on_closeAutoButton_clicked then finds the slider at 0 already and just hides the
    // controls.
    const bool blocked = autoSlider->blockSignals(true);
    autoSlider->setValue(0);
    autoSlider->blockSignals(blocked);
    on_closeAutoButton_clicked();
    UsageTracker::instance()->setAutoResultApplied(true);
}

// Hides the single controls, not their container, and removes the outer margins so the emptied
// block takes less room. The argument has no effect. showAutoControls brings the controls and
// margins back.
void BasicCorrectionWidget::hideAutoControls(bool)
{
    for (QWidget *w : {static_cast<QWidget *>(autoLabel), static_cast<QWidget *>(autoSettingsButton),
                       static_cast<QWidget *>(autoSlider), static_cast<QWidget *>(closeAutoButton),
                       static_cast<QWidget *>(autoButton)})
        w->hide();
    line_2->show();
    if (AutoSettingsPopup *p = popup())
        p->widget()->hide();
    gridLayout_5->setContentsMargins(0, 9, 0, 9);
    gridLayout_6->setContentsMargins(0, 0, 0, 0);
}

void BasicCorrectionWidget::showAutoControls()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    autoButton->show();
    const bool strength = doc->preset.autoImprove.value != 0;
    for (QWidget *w : {static_cast<QWidget *>(autoLabel), static_cast<QWidget *>(autoSettingsButton),
                       static_cast<QWidget *>(autoSlider), static_cast<QWidget *>(closeAutoButton)})
        w->setVisible(strength);
    gridLayout_6->setContentsMargins(0, 5, 0, 5);
}

void BasicCorrectionWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The popup is parented to a window rather than to this panel, so it would stay on screen when
    // the panel is hidden.
    if (AutoSettingsPopup *p = popup())
        p->widget()->hide();
    // A pick cannot outlive the panel.
    if (Engine::instance()->colorPicking)
        endPicking();
}

// ---- function-search targets

void BasicCorrectionWidget::locate(RowIndex row, QWidget *second)
{
    if (ColorCorrectionWidget *page = Engine::instance()->colorCorrectionWidget())
        page->scrollBasicTab(rows[row].label->mapTo(this, QPoint(0, 0)).y());
    FrameOutline::highlight(rows[row].label, second ? second : rows[row].spinBox, 0);
}

void BasicCorrectionWidget::locateSaturation() { locate(Saturation); }
void BasicCorrectionWidget::locateClarity() { locate(Clarity); }
void BasicCorrectionWidget::locateWhiteBalance() { locate(Temp, wb_widget); }
void BasicCorrectionWidget::locateTemperature() { locate(Temp); }
void BasicCorrectionWidget::locateTint() { locate(Tint); }
void BasicCorrectionWidget::locateBlacks() { locate(Blacks); }
void BasicCorrectionWidget::locateWhites() { locate(Whites); }
void BasicCorrectionWidget::locateShadows() { locate(Shadows); }
void BasicCorrectionWidget::locateHighlights() { locate(Highlights); }
void BasicCorrectionWidget::locateContrast() { locate(Contrast); }
void BasicCorrectionWidget::locateExposure() { locate(Exposure); }

QPoint BasicCorrectionWidget::exposureLabelPos() const { return rows[Exposure].label->mapTo(this, QPoint(0, 0)); }

// ---- white-balance eyedropper

void BasicCorrectionWidget::on_pushButton_clicked()
{
    QSettings settings;
    const int shown = settings.value(HintCountKey, 0).toInt();
    // The stored count runs 0, 1, 2, so the hint appears for the first three picks and is skipped
    // from a count of 3 on. QSettings keeps the count between sessions.
    if (shown <= 2) {
        YesNoDialog hint(this);
        hint.setText(tr("Use the eyedropper to indicate the point that should be white or gray in the photo (no color "
                        "shades)"));
        hint.setModal(true);
        if (QWidget *mainWindow = MainWindow::instance())
            hint.setWindowTitle(mainWindow->windowTitle());
        hint.setOkOnly();
        hint.exec();
        settings.setValue(HintCountKey, shown + 1);
    }
    // Picking starts only after the modal hint has closed, so the click that dismisses it is not
    // taken as the sample. The grabs send the next mouse release and key press here even when the
    // cursor is over the image.
    Engine::instance()->colorPicking = true;
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
    setMouseTracking(true);
    if (QWidget *mainWindow = MainWindow::instance())
        mainWindow->setCursor(Qt::CrossCursor);
}

void BasicCorrectionWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (Engine::instance()->colorPicking)
        pickWhiteBalance(event->globalPos());
}

void BasicCorrectionWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape does not abandon the pick: it samples at the cursor position, just as a mouse release
    // samples where it happened.
    if (Engine::instance()->colorPicking && event->key() == Qt::Key_Escape)
        pickWhiteBalance(g_cursorPosition ? g_cursorPosition() : QCursor::pos());
}

void BasicCorrectionWidget::endPicking()
{
    Engine::instance()->colorPicking = false;
    setMouseTracking(false);
    releaseMouse();
    releaseKeyboard();
    if (QWidget *mainWindow = MainWindow::instance())
        mainWindow->setCursor(Qt::ArrowCursor);
}

void BasicCorrectionWidget::pickWhiteBalance(QPoint globalPos)
{
    // Runs before anything can return early, so the grabs and the cursor are released even without
    // a document or a usable sample.
    endPicking();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The position has to be mapped into the widget that shows the image: the GL widget when the
    // GPU is in use and the widget exists, otherwise the view of the CPU renderer.
    QWidget *view = nullptr;
    if (Engine::useGpu() && engine->glWidget())
        view = engine->glWidget();
    else if (engine->cpuRenderer())
        view = engine->cpuRenderer()->viewWidget();
    // Starts as true so that having no view counts as a failed sample. Both cases are reported as
    // Cancel and leave the document untouched.
    bool failed = true;
    const rgb8 sample = view ? engine->averageColorAt(view->mapFromGlobal(globalPos), &failed) : rgb8{};
    if (failed) {
        UsageTracker::instance()->sendEvent(QStringLiteral("AutoWhiteBalance"), QStringLiteral("Cancel"));
        return;
    }
    const WhiteBalancePick pick = searchNeutralWhiteBalance(sample);
    doc->preset.temp.value = pick.temperature;
    doc->preset.tintPreset.value = pick.tint;
    // Shows the new temperature and tint with signals blocked, so listeners get the one
    // valueChanged below instead of one for each slider.
    setPreset(doc->preset);
    UsageTracker::instance()->sendEvent(QStringLiteral("AutoWhiteBalance"), QStringLiteral("Apply"));
    emit valueChanged();
}
