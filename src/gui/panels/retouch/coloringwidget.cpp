/*
 * Builds the colouring panel and turns its size, feather, opacity and colour controls into the
 * brush kept in the current document's preset. Control changes end in innerValueChanged, which
 * rewrites the preset's colouring region and its dab image. loadDocumentState has to run before
 * painting, as it keeps the preset and history position that cancel returns to; markPaintingStart
 * then sets the history entry that reset and apply go back to. Screen picking is a separate mode
 * that grabs mouse and keyboard, and the mouse and key handlers do nothing outside it.
 */
#include "gui/panels/retouch/coloringwidget.h"

#include "algorithms/colorfunctions.h"
#include "algorithms/facerecognize.h"
#include "engine/brushdab.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpuviewport.h"
#include "services/usagetracker.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One channel of a hue on the HSL scale: (L + (c - 0.5) C) x 255, truncated.
rgb8 hslCell(float hue, float lightness, float chroma)
{
    // Hue is in degrees. For hue 0 the three ramps below clamp to 1, 0, 0, so lightness 127/255
    // with chroma 254/255 works out at 254, 0, 0.
    const float h = hue / 360.0f;
    const float c[3] = {std::clamp(std::fabs(6.0f * h - 3.0f) - 1.0f, 0.0f, 1.0f),
                        std::clamp(2.0f - std::fabs(6.0f * h - 2.0f), 0.0f, 1.0f),
                        std::clamp(2.0f - std::fabs(6.0f * h - 4.0f), 0.0f, 1.0f)};
    uint8_t out[3];
    for (int k = 0; k < 3; ++k)
        out[k] = uint8_t(std::clamp((lightness + (c[k] - 0.5f) * chroma) * 255.0f, 0.0f, 255.0f));
    return rgb8{out[0], out[1], out[2]};
}

// Two-way link between a slider and an integer box. It does not loop, because Qt's setValue emits
// valueChanged only when the value really changes.
template <typename Spin, typename Slider>
void tie(Slider *slider, Spin *spin)
{
    QObject::connect(slider, &QSlider::valueChanged, spin, &Spin::setValue);
    QObject::connect(spin, QOverload<int>::of(&Spin::valueChanged), slider, &QSlider::setValue);
}

} // namespace

ColoringWidget::ColoringWidget(QWidget *parent) : ToolPanel(parent)
{
    // The form comes first: connectSlotsByName finds the size slider and box by the object names
    // given there and wires them to the on_..._valueChanged slots. Renaming either object or slot
    // breaks that link without a compile error.
    buildForm();
    QMetaObject::connectSlotsByName(this);
    infoIcon = QImage(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    ui.info->setImage(&infoIcon, QPoint(0, 0), true);
    connect(ui.applyButton, &QPushButton::clicked, this, &ColoringWidget::apply);
    connect(ui.cancelButton, &QPushButton::clicked, this, &ColoringWidget::cancel);
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &ColoringWidget::reset);
    setResetLink(ui.resetBatton);
    // Qt calls slots in the order they were connected, so for the size slider the named slot has
    // already updated the box when innerValueChanged reads it here.
    for (SubSlider *slider : {ui.sizeSlider, ui.featherSlider, ui.opacitySlider})
        connect(slider, &QSlider::valueChanged, this, &ColoringWidget::innerValueChanged);
    connect(ui.cPickButton, &QPushButton::clicked, this, &ColoringWidget::startColorPicking);
    connect(ui.toneColor, &ColorWidget::colorChanged, this, [this](rgb8 color) {
        currentColor = color;
        innerValueChanged();
    });
    // A palette click also goes to the editor, so that both show the colour the brush uses.
    connect(ui.colorSheet, &ColorSheet::colorChanged, this, [this](rgb8 color) {
        currentColor = color;
        ui.toneColor->setColor(color);
        innerValueChanged();
    });
    // Leaving through the header's arrow keeps the painting, just as the Apply button does.
    connect(ui.header, &Header::arrowButtonClicked, this, &ColoringWidget::apply);
    connect(this, &ColoringWidget::setQuestionLink, ui.header, &Header::setQuestionLink);
    ui.header->setTitle(tr("Coloring"));
    // The hue wheel fills the sheet until buildPalette replaces it with shades of a photo. Cells
    // run down each column: index 5 lands in column 2, row 1.
    const QVector<rgb8> wheel = hueWheel();
    ui.colorSheet->setGridSize(PaletteColumns, PaletteRows);
    for (int i = 0; i < wheel.size(); ++i)
        ui.colorSheet->setColor(i / PaletteRows, i % PaletteRows, wheel.at(i));
}

ColoringWidget::~ColoringWidget() = default;

// Creates the widgets, names them and sets their starting values. The signals to this panel are
// connected later by the constructor, so nothing here writes to a document.
void ColoringWidget::buildForm()
{
    setObjectName(QStringLiteral("ColoringWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(465, 783);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_2"));
    top->setHorizontalSpacing(0);
    top->setVerticalSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0);

    auto *infoFrame = new QFrame(this);
    infoFrame->setObjectName(QStringLiteral("infoFrame"));
    infoFrame->setFixedHeight(65);
    infoFrame->setFrameShape(QFrame::StyledPanel);
    infoFrame->setFrameShadow(QFrame::Raised);
    auto *infoGrid = new QGridLayout(infoFrame);
    infoGrid->setObjectName(QStringLiteral("gridLayout_9"));
    infoGrid->setHorizontalSpacing(15);
    infoGrid->setContentsMargins(15, 0, -1, 0);
    ui.info = new DrawWidget(infoFrame);
    ui.info->setObjectName(QStringLiteral("info"));
    ui.info->setFixedSize(20, 21);
    infoGrid->addWidget(ui.info, 0, 0);
    ui.infoLabel = new QLabel(tr("Choose a color for the brush and carefully paint over the desired areas of the photo."),
                              infoFrame);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.infoLabel->setWordWrap(true);
    infoGrid->addWidget(ui.infoLabel, 0, 1);
    top->addWidget(infoFrame, 1, 0);

    ui.scrollArea = new QScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea->setWidgetResizable(true);
    // Has no parent until setWidget hands it to the scroll area, which then owns it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    top->addWidget(ui.scrollArea, 2, 0);

    const auto label = [&](const char *name, const QString &text, int row) {
        auto *l = new QLabel(text, contents);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
    };
    // The range is set before the value because a slider clamps its value to the current range:
    // 500 would not survive the default maximum of 99.
    const auto slider = [&](const char *name, int min, int max, int step, int value, int row) {
        auto *s = new SubSlider(contents);
        s->setObjectName(QLatin1String(name));
        s->setOrientation(Qt::Horizontal);
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setPageStep(step);
        s->setValue(value);
        s->setMinimumHeight(28);
        grid->addWidget(s, row, 1);
        return s;
    };
    // Generic over the box type, since size uses a box with decimals and the other two use integer
    // boxes.
    const auto spin = [&](auto *box, const char *name, int row) {
        box->setObjectName(QLatin1String(name));
        box->setFrame(false);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumHeight(28);
        grid->addWidget(box, row, 2);
    };
    label("label_5", tr("Size"), 1);
    // The slider counts tenths of the box's unit: 1 to 1500 stands for 0.1 to 150.0, and 500 for
    // 50.0.
    ui.sizeSlider = slider("sizeSlider", 1, 1500, 10, 500, 1);
    ui.sizeSpinBox = new LabelDoubleSpinBox(contents);
    ui.sizeSpinBox->setRange(0.1, 150.0);
    ui.sizeSpinBox->setDecimals(1);
    ui.sizeSpinBox->setValue(50.0);
    spin(ui.sizeSpinBox, "sizeSpinBox", 1);
    label("label_4", tr("Feather"), 2);
    ui.featherSlider = slider("featherSlider", 0, 100, 1, 100, 2);
    ui.featherSpinBox = new LabelSpinBox(contents);
    ui.featherSpinBox->setRange(0, 100);
    ui.featherSpinBox->setValue(100);
    ui.featherSpinBox->setSuffix(QString());
    spin(ui.featherSpinBox, "featherSpinBox", 2);
    label("label_3", tr("Opacity"), 3);
    ui.opacitySlider = slider("opacitySlider", 1, 100, 1, 50, 3);
    ui.opacitySpinBox = new LabelSpinBox(contents);
    ui.opacitySpinBox->setRange(1, 100);
    ui.opacitySpinBox->setValue(50);
    ui.opacitySpinBox->setSuffix(QString());
    spin(ui.opacitySpinBox, "opacitySpinBox", 3);
    // Only these two pairs share a scale and can be tied directly. The size pair differs by a
    // factor of ten and is synchronised by its own two slots.
    tie(ui.featherSlider, ui.featherSpinBox);
    tie(ui.opacitySlider, ui.opacitySpinBox);

    ui.toneColor = new ColorWidget(contents);
    ui.toneColor->setObjectName(QStringLiteral("toneColor"));
    ui.toneColor->setMinimumHeight(290);
    grid->addWidget(ui.toneColor, 4, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 6, QSizePolicy::Fixed, QSizePolicy::Fixed), 5, 0);
    auto *sheetRow = new QWidget(contents);
    sheetRow->setObjectName(QStringLiteral("widget"));
    auto *sheetGrid = new QGridLayout(sheetRow);
    sheetGrid->setObjectName(QStringLiteral("gridLayout_4"));
    ui.colorSheet = new ColorSheet(sheetRow);
    ui.colorSheet->setObjectName(QStringLiteral("colorSheet"));
    ui.colorSheet->setMinimumHeight(50);
    sheetGrid->addWidget(ui.colorSheet, 0, 0);
    ui.cPickButton = new QPushButton(sheetRow);
    ui.cPickButton->setObjectName(QStringLiteral("cPickButton"));
    ui.cPickButton->setFixedSize(34, 34);
    ui.cPickButton->setIcon(QIcon(QStringLiteral(":/resources/icons/18/ic_colorize_white_18dp.png")));
    ui.cPickButton->setIconSize(QSize(18, 18));
    sheetGrid->addWidget(ui.cPickButton, 0, 1);
    grid->addWidget(sheetRow, 6, 0, 1, 3);

    ui.resetBatton = RetouchPanel::addResetRow(grid, contents, 7, 3, "ColoringWidget");
    // Apply and Cancel stay in sight below the scrolled controls.
    auto *completion = new QGridLayout;
    completion->setContentsMargins(6, 6, 6, 6);
    top->addLayout(completion, 3, 0);
    // Fills in both button pointers, which the constructor needs for its connections.
    RetouchPanel::addCompletionRow(completion, this, 0, 1, "ColoringWidget", "applyButton", &ui.applyButton,
                                   &ui.cancelButton);
    // The expanding spacer takes up spare height, which keeps the controls together at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);
    // The contents get their layout before this call, as QScrollArea requires. It also has to
    // precede the tab order, because setTabOrder works only between widgets of the same window.
    ui.scrollArea->setWidget(contents);
    setTabOrder(ui.scrollArea, ui.sizeSlider);
    setTabOrder(ui.sizeSlider, ui.sizeSpinBox);
    setTabOrder(ui.sizeSpinBox, ui.featherSlider);
    setTabOrder(ui.featherSlider, ui.featherSpinBox);
    setTabOrder(ui.featherSpinBox, ui.opacitySlider);
    setTabOrder(ui.opacitySlider, ui.opacitySpinBox);
    setTabOrder(ui.opacitySpinBox, ui.cPickButton);
    setTabOrder(ui.cPickButton, ui.applyButton);
    setTabOrder(ui.applyButton, ui.cancelButton);
}

// ---- palette ----

QVector<rgb8> ColoringWidget::hueWheel()
{
    // Hues are 17 degrees apart, from 0 for the first cell to 17 x 19 = 323 for the last, so the
    // wheel stops short of coming round to red again. The cell order matches i / PaletteRows and i
    // % PaletteRows in the callers.
    QVector<rgb8> cells;
    for (int i = 0; i < PaletteColumns; ++i)
        for (int j = 0; j < PaletteRows; ++j)
            cells << hslCell(17.0f * float(2 * i + j), 127.0f / 255.0f, 254.0f / 255.0f);
    return cells;
}

QVector<rgb8> ColoringWidget::paletteColors(const QImage &image)
{
    // Starting from the wheel gives a null image a full set of cells.
    QVector<rgb8> cells = hueWheel();
    if (image.isNull())
        return cells;
    // Fast scaling picks existing pixels instead of blending neighbours, so the shades really
    // occur in the photo. The fixed size limits the sort to 262144 keys, and RGB888 gives the
    // three bytes per pixel that the row access below relies on.
    const QImage small = image.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    // Keys hue x 65536 + saturation x 256 + lightness: sorted, they run by hue.
    std::vector<quint32> keys(size_t(small.width()) * size_t(small.height()));
    const int width = small.width();
#pragma omp parallel for schedule(static)
    // Each row writes its own stretch of keys, so the threads need no lock.
    for (int y = 0; y < small.height(); ++y) {
        const uchar *row = small.constScanLine(y);
        quint32 *out = keys.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            int h, s, l;
            rgbToHsl(row + 3 * x, h, s, l);
            // The clamps keep each part inside its own bits; a larger value would spill into the
            // neighbouring part and upset the sort by hue.
            out[x] = quint32(std::min(h, 359)) << 16 | quint32(std::clamp(s, 0, 255)) << 8 | quint32(std::clamp(l, 0, 255));
        }
    }
    std::sort(keys.begin(), keys.end());
    // Duplicates go, so a large even area counts as one shade and does not fill the palette.
    // unique removes only neighbours and therefore needs the sort before it.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const size_t n = keys.size();
    // With 1000 distinct colours the step is 50, and the cells take keys 0, 50, 100 and so on up
    // to 950.
    const size_t step = n / size_t(PaletteColumns * PaletteRows);
    size_t index = 0;
    for (int cell = 0; cell < cells.size() && index < n; ++cell, index += step) {
        const quint32 key = keys[index];
        const float l = float(key & 0xff) / 255.0f;
        // hslCell wants chroma, not saturation, and chroma shrinks towards black and white:
        // lightness 0.25 with saturation 0.8 gives 0.8 x (1 - 0.5) = 0.4.
        const float c = float((key >> 8) & 0xff) / 255.0f * (1.0f - std::fabs(2.0f * l - 1.0f));
        cells[cell] = hslCell(float(key >> 16), l, c);
    }
    return cells;
}

// Fills the sheet from the photo and puts its first cell, the lowest hue found, into the editor. A
// null photo gives the hue wheel instead.
void ColoringWidget::buildPalette(const QImage &image)
{
    const QVector<rgb8> cells = paletteColors(image);
    ui.colorSheet->setGridSize(PaletteColumns, PaletteRows);
    for (int i = 0; i < cells.size(); ++i)
        ui.colorSheet->setColor(i / PaletteRows, i % PaletteRows, cells.at(i));
    ui.colorSheet->update();
    ui.toneColor->setColor(ui.colorSheet->color(0, 0));
}

// ---- the brush ----

float ColoringWidget::brushRadius(QSize imageSize, double size)
{
    // Scales with the photo, so one setting covers a similar share of any picture: 6000 x 4000 at
    // size 50 gives 10000 x 0.05 x 0.5 = 250 pixels.
    return float(imageSize.width() + imageSize.height()) * 0.1f * 0.5f * float(size) / 100.0f;
}

// The fourth power spreads out the weak end of the control: 50 gives 6.25 percent, while 100 still
// gives the full 100.
float ColoringWidget::dabOpacity(int opacity)
{
    const float a = float(opacity) / 100.0f;
    return 100.0f * a * a * a * a;
}

void ColoringWidget::loadDocumentState()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    currentColor = ui.toneColor->color();
    buildPalette(doc->preset.mainImg);
    // Saved before innerValueChanged writes this panel's brush into the preset. historyPosition
    // belongs to the same moment, and cancel restores the two together.
    m_savedPreset = doc->preset;
    historyPosition = doc->historyPos;
    innerValueChanged();
}

void ColoringWidget::updatePreview() { innerValueChanged(); }

// Call this once the flattened photo has its history entry, as the position is taken from the
// document as it stands. The reset link is refreshed because the state it is compared with has
// moved.
void ColoringWidget::markPaintingStart()
{
    if (Document *doc = Engine::instance()->currentDocument())
        paintingStart = doc->historyPos;
    updateResetLink();
}

// Back to the photo as the brush found it: flattened, with nothing painted. The state
// of the activation would put its edits back over the picture the brush paints raw.
const Preset &ColoringWidget::resetTarget(const Document &doc) const
{
    // Falls back to the activation's preset while no start is marked or the history no longer
    // reaches it. The result refers into the history or to m_savedPreset, so copy it before
    // changing either.
    const bool flattened = paintingStart >= 0 && paintingStart < doc.history.size();
    return flattened ? doc.history.at(paintingStart) : m_savedPreset;
}

// Copies the controls and currentColor into the document's preset and renders a new dab. It starts
// no render and no repaint; callers that need one ask for it themselves. Without a document it
// does nothing.
void ColoringWidget::innerValueChanged()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    RegionPreset &region = doc->preset.coloringRegion;
    region.brushPreset.feather = ui.featherSlider->value();
    region.brushPreset.opacity = ui.opacitySlider->value();
    // QColor reports hue -1 for greys, which have no hue, and that value is passed on as it is.
    const QColor hsv = toQColor(currentColor).toHsv();
    region.hue.value = hsv.hsvHue();
    region.saturation.value = hsv.hsvSaturation();
    region.brushColor = currentColor;
    // The size is read from the box, not the slider, so the two must agree before this method is
    // called.
    const float radius = brushRadius(doc->preset.mainImg.size(), ui.sizeSpinBox->value());
    region.brushPreset.size = radius;
    BrushDab dab(false);
    // The dab gets the curved opacity, while the preset above keeps the control's plain
    // percentage: at 50 the preset holds 50 and the dab 6.25.
    dab.setParameters(radius, float(ui.featherSlider->value()), dabOpacity(ui.opacitySlider->value()), false);
    region.dabImage = dab.toImage();
}

void ColoringWidget::on_sizeSpinBox_valueChanged(double value)
{
    // Without the blocker the slider would signal back and set this box again while the user is
    // typing. Blocking also silences the slider's link to innerValueChanged, hence the direct call
    // below.
    const QSignalBlocker block(ui.sizeSlider);
    // Rounded: a tenth typed in the box is not always exact in binary.
    ui.sizeSlider->setValue(int(std::lround(value * 10.0)));
    innerValueChanged();
}

void ColoringWidget::on_sizeSlider_valueChanged(int value)
{
    // The same guard in the other direction: 123 on the slider becomes 12.3 in the box, with no
    // echo.
    const QSignalBlocker block(ui.sizeSpinBox);
    ui.sizeSpinBox->setValue(value / 10.0);
    innerValueChanged();
}

// One step is a whole unit of size, ten slider positions, and may be negative. The slider clamps
// the result and the box is read back from it: 149.5 plus one step asks for 1505, stops at 1500
// and shows 150.0.
void ColoringWidget::changeBrushSize(int step)
{
    ui.sizeSlider->setValue(ui.sizeSlider->value() + 10 * step);
    {
        const QSignalBlocker block(ui.sizeSpinBox);
        ui.sizeSpinBox->setValue(ui.sizeSlider->value() / 10.0);
    }
    innerValueChanged();
    repaintView();
}

namespace {
// Null when there is no CPU renderer, so callers must check the result.
QWidget *cpuView()
{
    CpuViewPort *port = Engine::instance()->cpuRenderer();
    return port ? port->viewWidget() : nullptr;
}
} // namespace

void ColoringWidget::repaintView()
{
    if (QWidget *view = cpuView())
        view->update();
}

// ---- completion ----

QString ColoringWidget::usageName() const { return QStringLiteral("Coloring"); }

// Compares the document's preset as it is at the time of the call, so apply and cancel call it
// before they change anything. An untouched preset is reported as No_Changed, whatever the action.
void ColoringWidget::sendUsage(const QString &action)
{
    if (Document *doc = Engine::instance()->currentDocument())
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed") : action);
}

// Bakes the painting and leaves it as one history entry. The order matters: the preset is finished
// first, then the history goes back to the painting's start, and only then is the new entry added.
// The closing signal is sent even without a document.
void ColoringWidget::apply()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument()) {
        sendUsage(QStringLiteral("Apply"));
        // The painted photo is baked: it is also the photo the later tools start from.
        Preset &p = doc->preset;
        // Copies of a QImage share a cache key until one is modified, so differing keys reveal a
        // changed picture without comparing pixels.
        if (!p.originImg.isNull() && p.originImg.cacheKey() != m_savedPreset.originImg.cacheKey())
            p.mainFileImg = p.originImg;
        // The strokes' entries give way to one entry of the whole painting.
        engine->discardQueueHistory();
        if (paintingStart >= 0)
            RetouchPanel::restoreHistory(paintingStart);
        engine->addToHistory();
    }
    emit completeButtonClicked();
}

// Drops the painting but keeps the panel open, unlike cancel, which returns to the state before
// the activation and closes.
void ColoringWidget::reset()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The renderer is waited for first, so that a render in progress does not overlap with
    // replacing the preset.
    engine->waitRenderer();
    doc->preset = resetTarget(*doc);
    // The panels show that state, so the next render's read keeps it.
    if (MainWindow *window = MainWindow::instance())
        window->setPreset(doc->preset);
    // The restored preset carries an older brush, so the panel's present settings are written back
    // over it.
    innerValueChanged();
    engine->moved(true);
}

void ColoringWidget::cancel()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument()) {
        // Sent while the painted preset is still in place; after the restore below there would be
        // no change left to detect.
        sendUsage(QStringLiteral("Cancel"));
        engine->waitRenderer();
        doc->preset = m_savedPreset;
        if (MainWindow *window = MainWindow::instance())
            window->setPreset(m_savedPreset); // the panels show the state of the activation
        // Goes back to the position at activation, which may lie before paintingStart, so
        // flattening the photo is undone too.
        RetouchPanel::restoreHistory(historyPosition);
        // The faces being found on the flattened photo are not those of the photo back now:
        // it keeps its own records (and their edits), or, without any, has them found on it.
        if (FaceRecognize *faces = engine->faceRecognize; faces && faces->pendingFor(doc->serial)) {
            if (m_savedPreset.glamourPresets.isEmpty())
                engine->recognizeFaces();
            else
                faces->dropPending();
        }
    }
    // Runs with or without a document, as does the signal that closes the panel.
    engine->moved(true);
    emit completeButtonClicked();
}

// ---- screen colour picking ----

rgb8 ColoringWidget::grabScreenColor(QPoint globalPos) const { return Engine::screenColorAt(globalPos); }

// Starts the picking mode. The mouse grab brings in events from outside the panel, and the
// keyboard grab brings in Enter and Escape. A second call is ignored; otherwise it would overwrite
// the saved colours with one merely hovered over.
void ColoringWidget::startColorPicking()
{
    if (picking)
        return;
    picking = true;
    // Two colours are kept: this one for cancelColorPicking, and the editor's for Escape.
    savedColor = currentColor;
    Engine::instance()->colorPicking = true;
    savedEditorColor = ui.toneColor->color();
    grabMouse();
    window()->setCursor(Qt::CrossCursor);
    grabKeyboard();
    // Without tracking, move events would arrive only while a button is held, and the editor could
    // not follow the pointer.
    setMouseTracking(true);
}

// Common end of picking. It undoes the grabs and shows currentColor in the editor, but does not
// decide the colour or write the brush; each caller does that. Both grabs must be released here,
// or the rest of the program gets no input.
void ColoringWidget::releaseColorPicking()
{
    Engine::instance()->colorPicking = false;
    picking = false;
    setMouseTracking(false);
    releaseMouse();
    releaseKeyboard();
    window()->setCursor(Qt::ArrowCursor);
    // The arrow is for the window as a whole; the picture view has its own cursor, which is set to
    // blank.
    if (QWidget *view = cpuView())
        view->setCursor(Qt::BlankCursor);
    ui.toneColor->setColor(currentColor);
    repaintView();
}

// Ends picking from outside, and is harmless when none is running. Moving the mouse has been
// overwriting currentColor, so the brush's colour from before is put back and written to the
// preset.
void ColoringWidget::cancelColorPicking()
{
    if (!picking)
        return;
    releaseColorPicking();
    currentColor = savedColor;
    ui.toneColor->setColor(currentColor);
    innerValueChanged();
}

void ColoringWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!picking)
        return;
    // Only previews the colour in the editor; writing the brush is left to the release or Enter.
    // The position is in screen coordinates because the pointer may be anywhere.
    currentColor = grabScreenColor(event->globalPos());
    ui.toneColor->setColor(currentColor);
}

void ColoringWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!picking)
        return;
    // The pixel under the release counts, not the one under the press, so the user can drag to the
    // exact spot.
    currentColor = grabScreenColor(event->globalPos());
    releaseColorPicking();
    innerValueChanged();
}

void ColoringWidget::keyPressEvent(QKeyEvent *event)
{
    if (!picking)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A key event carries no position, so the pointer is asked for directly.
        currentColor = grabScreenColor(QCursor::pos());
        releaseColorPicking();
        innerValueChanged();
    } else if (event->key() == Qt::Key_Escape) {
        // Escape takes the colour the editor showed at the start, where cancelColorPicking takes
        // the brush's.
        releaseColorPicking();
        currentColor = savedEditorColor;
        ui.toneColor->setColor(currentColor);
        innerValueChanged();
    }
}

// The histogram is out of sight as long as this panel is shown; hideEvent brings it back, so the
// two must stay a pair.
void ColoringWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
}

void ColoringWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
}

// Compares with the same state that reset restores, so the two cannot disagree about what counts
// as unchanged.
bool ColoringWidget::atDefaults(const Document &doc) const
{
    // The images count too: a painted dab is a change.
    return doc.preset.isEqual(resetTarget(doc), false, true, false);
}
