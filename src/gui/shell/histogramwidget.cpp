/*
 * Draws a histogram of the photo as a preset renders it, working on a copy whose long side is at
 * most 512 pixels. setImage() prepares that source; compute() stores a preset and starts the
 * worker thread, which renders, counts, compresses and draws into the back image. When it ends,
 * draw() swaps back and front and shows the result. One computation runs at a time: requests made
 * meanwhile replace storedPreset and set pending, so only the latest follows. Methods that replace
 * or free what the worker uses wait for it first.
 */
#include "gui/shell/histogramwidget.h"
#include "presets/presetimages.h"

#include "algorithms/reduce.h"
#include "core/logging.h"
#include "engine/engine.h"
#include "gui/widgets/drawwidget.h"
#include "platform/screenscale.h"
#include "render/cpu/fxthread.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// Also handed to the drawing widget, so unlit parts of the drawing and the widget's own background
// match.
const QColor Background(27, 30, 34);
const QRgb ColumnGrey = qRgb(220, 220, 220);
constexpr int LongSideLimit = 512;

// The size of the drawing widget in device pixels.
QSize devicePixels(const QWidget *widget)
{
    const float f = screenScaleFactor();
    return QSize(int(std::lround(widget->width() * f)), int(std::lround(widget->height() * f)));
}

// Sorts the counts in place, so callers pass a copy. Taking the value at rank instead of the
// maximum keeps a few extreme bins from flattening the rest; the factor 1.1 leaves some headroom.
// With 256 bins and rank 250, five bins lie above the chosen one and may be cut off at the top.
int peakOf(int *sorted, int count, int rank)
{
    std::sort(sorted, sorted + count);
    const int peak = int(sorted[rank] * 1.1);
    // Five or fewer lit bins: the highest one is the peak.
    return peak > 0 ? peak : sorted[count - 1];
}

// Stretches the 256 columns to the target's width. The target is reassigned but keeps its size,
// and the conversion restores RGB888, since smooth scaling may return another format.
void scaleInto(const QImage &columns, QImage &target)
{
    target = columns.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_RGB888);
}
}

// ------------------------------------------------------------------ thread

HistogramThread::HistogramThread() = default;

// Destroying a QThread that is still running is fatal, so this blocks until run() has returned.
HistogramThread::~HistogramThread()
{
    quit();
    wait();
}

// Only the pointers are stored: the images and the preset must outlive the run, and the preset is
// modified by it.
void HistogramThread::setParams(QImage *renderedImage, Preset *p, QImage *targetImage, float factor)
{
    rendered = renderedImage;
    preset = p;
    target = targetImage;
    scale = factor;
}

// Fills four sets of 256 bins: 0 luminosity, 1 red, 2 green, 3 blue. A null image leaves them all
// zero.
void HistogramThread::count(const QImage &image, HistogramData &data)
{
    std::memset(data.bins, 0, sizeof(data.bins));
    if (image.isNull())
        return;
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    int *lum = data.bins[0];
    int *red = data.bins[1];
    int *green = data.bins[2];
    int *blue = data.bins[3];
    for (int y = 0; y < rgb.height(); ++y) {
        // Each row is addressed anew because QImage pads RGB888 rows to a multiple of four bytes.
        const uchar *p = rgb.constScanLine(y);
        const quint32 row = quint32(y) * quint32(width);
        for (int x = 0; x < width; ++x, p += 3) {
            // One offset per pixel, taken from its index in reading order, shifts all four values
            // alike.
            const int j = jitter(row + quint32(x));
            const int r = p[0], g = p[1], b = p[2];
            // Luminosity is the plain integer mean: 10, 20 and 33 give 21 before the offset.
            // Clamping keeps the shifted value a valid index from 0 to 255.
            ++lum[clamp((r + g + b) / 3 + j)];
            ++red[clamp(r + j)];
            ++green[clamp(g + j)];
            ++blue[clamp(b + j)];
        }
    }
}

// Raising counts to the power 0.8 lowers high bins more than low ones, so small ones stay visible:
// 1000 becomes 251, while 10 becomes 6.
void HistogramThread::compress(HistogramData &data)
{
    for (auto &bins : data.bins)
        for (int &c : bins)
            c = int(std::pow(float(c), 0.8f));
}

// Gives the last unlit row above a column. With height 80 and peak 100, a count of 50 gives 40, so
// rows 41 to 79 are lit; a count of 0 gives 80 and lights none. Counts above the peak can give a
// negative row, which callers must allow for. A zero peak means an empty histogram and also avoids
// the division.
int HistogramThread::columnTop(int count, int peak, int height)
{
    if (peak <= 0)
        return height;
    return int(height - height * double(count) / peak);
}

void HistogramThread::drawChannel(const int *counts, QImage &target)
{
    if (target.isNull())
        return;
    int sorted[256];
    std::copy(counts, counts + 256, sorted);
    const int peak = peakOf(sorted, 256, 250);
    const int h = target.height();
    QImage columns(256, h, QImage::Format_RGB32);
    columns.fill(Background);
    for (int x = 0; x < 256; ++x) {
        const int top = columnTop(counts[x], peak, h);
        // A negative top would start above the image, so the first row is held at 0.
        for (int y = qMax(0, top + 1); y < h; ++y)
            reinterpret_cast<QRgb *>(columns.scanLine(y))[x] = ColumnGrey;
    }
    scaleInto(columns, target);
}

// All three channels share one peak, so their heights can be compared. Rank 753 of the 768 sorted
// counts leaves 14 bins above it.
void HistogramThread::drawColours(const int *red, const int *green, const int *blue, QImage &target)
{
    if (target.isNull())
        return;
    int sorted[768];
    std::copy(red, red + 256, sorted);
    std::copy(green, green + 256, sorted + 256);
    std::copy(blue, blue + 256, sorted + 512);
    const int peak = peakOf(sorted, 768, 753);
    const int h = target.height();
    // By the set of channels lit: bit 0 red, 1 green, 2 blue.
    const QRgb mixed[8] = {Background.rgb(),      qRgb(255, 100, 100), qRgb(100, 255, 100), qRgb(255, 255, 100),
                           qRgb(100, 100, 255),   qRgb(255, 100, 255), qRgb(100, 255, 255), ColumnGrey};
    QImage columns(256, h, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        const int tops[3] = {columnTop(red[x], peak, h), columnTop(green[x], peak, h), columnTop(blue[x], peak, h)};
        for (int y = 0; y < h; ++y) {
            // With tops 10, 30 and 60 for red, green and blue, row 20 gives 1 (red), row 40 gives
            // 3 (yellow) and row 70 gives 7 (grey). Where no channel reaches, 0 gives the
            // background, so every pixel is written and the image needs no fill beforehand.
            const int lit = (tops[0] < y ? 1 : 0) | (tops[1] < y ? 2 : 0) | (tops[2] < y ? 4 : 0);
            reinterpret_cast<QRgb *>(columns.scanLine(y))[x] = mixed[lit];
        }
    }
    scaleInto(columns, target);
}

// Runs on the worker thread. The preset is changed in place, both by the scaling and by the
// histogram data, so it must be a private copy that nothing else uses meanwhile.
void HistogramThread::run()
{
    if (!preset || !rendered)
        return;
    // Label and clipart geometry is given for the full photo, while the render works on the
    // reduced source, so it is scaled by the same factor.
    for (LabelPreset &label : preset->labelPresets) {
        label.size *= scale;
        label.pos *= scale;
        label.outline = int(label.outline * scale);
        label.shadowShift = int(label.shadowShift * scale);
        label.stickerPos *= scale;
        label.stickerSize *= scale;
    }
    for (ClipartPreset &clipart : preset->clipartPresets)
        clipart.pos *= scale;

    // The renderer is a thread of its own; it inherits this thread's priority, and waiting for it
    // makes sure the rendered image is complete before it is counted.
    m_renderer.start(priority());
    m_renderer.wait();

    HistogramData &data = preset->histogram;
    count(*rendered, data);
    compress(data);
    // Without a target the bins are still computed and stay in the preset.
    if (!target)
        return;
    switch (data.channel) {
    case 0: drawColours(data.bins[1], data.bins[2], data.bins[3], *target); break;
    case 1: drawChannel(data.bins[1], *target); break;
    case 2: drawChannel(data.bins[2], *target); break;
    case 3: drawChannel(data.bins[3], *target); break;
    case 4: drawChannel(data.bins[0], *target); break;
    default: break;
    }
}

// ------------------------------------------------------------------ panel

HistogramWidget::HistogramWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    comboBox->hide();
    label->hide();
    histogram->drawAsPixmap = true;

    const QSize size = devicePixels(histogram);
    front = new (std::nothrow) QImage(size, QImage::Format_RGB888);
    back = new (std::nothrow) QImage(size, QImage::Format_RGB888);
    if (!front || !back)
        qCritical().noquote() << LogTag::Error << "can't init histogram img" << LogTag::Plain;
    privatePreset = new (std::nothrow) Preset;
    if (!privatePreset)
        qCritical().noquote() << LogTag::Error << "can't init histogram preset" << LogTag::Plain;
    // At least one worker is requested, even if Qt reports no usable thread count. Workers that
    // fail to allocate are left out, and compute() refuses to run when none remain.
    const int count = qMax(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        auto *worker = new (std::nothrow) FxThread;
        if (!worker)
            qCritical().noquote() << LogTag::Error << "can't init threads" << LogTag::Plain;
        else
            workers.append(worker);
    }
    thread.renderer().setColorWorkers(workers);
    histogram->setBackgroundColor(Background);
    setExifVisible(false);

    // The finish is tagged with its run, so a drawing delivered early is not swapped twice.
    connect(
        &thread, &QThread::finished, this,
        [this] {
            // The direct connection runs this in the ending thread, so the tag is read before
            // another run can replace it; the queued call then carries it over to the widget's
            // thread.
            const quint64 tag = thread.tag.load();
            QMetaObject::invokeMethod(this, [this, tag] { finished(tag); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Connected only after buildForm() has filled the box, because adding the first items changes
    // the current index and would request a computation.
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &HistogramWidget::on_comboBox_currentIndexChanged);
}

// The worker must end first, then the renderer gives up the colour workers before they are
// deleted. The drawing widget is a child and outlives this body, so its image pointer is cleared
// before the images go.
HistogramWidget::~HistogramWidget()
{
    thread.quit();
    thread.wait();
    thread.renderer().setColorWorkers({});
    qDeleteAll(workers);
    workers.clear();
    histogram->setImage(nullptr, QPoint(0, 0), false);
    delete front;
    delete back;
    delete privatePreset;
}

void HistogramWidget::buildForm()
{
    setObjectName(QStringLiteral("HistogramWidget"));
    resize(347, 179);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    gridLayout->addWidget(frame, 0, 0);
    auto *gridLayout_3 = new QGridLayout(frame);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setVerticalSpacing(7);
    gridLayout_3->setContentsMargins(7, 7, 7, 7);
    gridLayout_3->setRowStretch(1, 1);

    label = new QLabel(tr("Channel:"), frame);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_3->addWidget(label, 0, 0);
    comboBox = new QComboBox(frame);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->addItems({tr("Luminosity"), tr("Blue"), tr("Green"), tr("Red"), tr("Colors")});
    gridLayout_3->addWidget(comboBox, 0, 1);

    histogram = new DrawWidget(frame);
    histogram->setObjectName(QStringLiteral("histogram"));
    histogram->setMinimumSize(0, 80);
    histogram->setMaximumSize(16777215, 80);
    histogram->setSizeIncrement(0, 80);
    gridLayout_3->addWidget(histogram, 1, 0, 1, 2);

    auto *gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_3->addLayout(gridLayout_2, 2, 0, 1, 2);
    label_2 = new QLabel(tr("ISO 100"), frame);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout_2->addWidget(label_2, 0, 0);
    label_3 = new QLabel(tr("24 mm f/3.5"), frame);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setAlignment(Qt::AlignCenter);
    gridLayout_2->addWidget(label_3, 0, 1);
    label_4 = new QLabel(tr("1/40"), frame);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout_2->addWidget(label_4, 0, 2);
}

// The index is the number in the label's name, 2 to 4; others give null.
QLabel *HistogramWidget::exifLabel(int index) const
{
    switch (index) {
    case 2: return label_2;
    case 3: return label_3;
    case 4: return label_4;
    default: return nullptr;
    }
}

namespace {
// Never enlarges: a 2048 x 1536 photo gives 0.25 and so 512 x 384, while a 300 x 200 one keeps 1.
// An empty image also gives 1, which avoids dividing by zero.
float sourceScale(const QImage &image)
{
    const int longSide = image.width() > image.height() ? image.width() : image.height();
    return longSide > 0 ? std::min(1.0f, float(LongSideLimit) / float(longSide)) : 1.0f;
}

QSize scaledSize(const QImage &image, float scale)
{
    return QSize(int(image.width() * scale), int(image.height() * scale));
}
} // namespace

// Returns a null image when nothing usable is left: the size is truncated, so a photo 4000 pixels
// wide and 3 high would get height 0. compute() does nothing with a null source.
QImage HistogramWidget::reducedSource(const QImage &image)
{
    const QSize size = scaledSize(image, sourceScale(image));
    if (image.isNull() || size.isEmpty())
        return QImage();
    if (size == image.size())
        return image.convertToFormat(QImage::Format_RGB888);
    return reduceImage(image, size, QImage::Format_RGB888);
}

// Lets a caller hand over a reduction it already has. The cache key ties it to that very image,
// and key 0 marks that there is no offer.
void HistogramWidget::offerReduced(const QImage &image, const QImage &reduced)
{
    offered = reduced;
    offeredKey = reduced.isNull() ? 0 : image.cacheKey();
}

void HistogramWidget::releasePhoto()
{
    // The worker may still be reading these images, so they are released only after it ends.
    // Clearing pending keeps a waiting request from starting without a source.
    thread.wait();
    pending = false;
    dropPhotoImages(storedPreset);
    if (privatePreset)
        dropPhotoImages(*privatePreset);
    source = QImage();
    rendered = QImage();
    images = ImageSet();
}

void HistogramWidget::setImage(const QImage &image, const QImage &second)
{
    thread.wait();
    s = sourceScale(image);
    const QSize size = scaledSize(image, s);
    transform = QTransform::fromScale(s, s);

    // The retouch regions are painted onto a copy only when there are any.
    QImage painted = image;
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument()) {
        const Preset &p = doc->preset;
        if (!p.healingBrushPreset.isEmpty() || !p.patchPreset.isEmpty() || !p.spotRemovalPreset.isEmpty()) {
            painted = image.copy();
            Engine::paintRetouchRegions(&painted, &p);
        }
    }
    // An unpainted photo shares its data with image and keeps the same cache key, so the offer
    // fits. A copy with retouch regions has a new key and is reduced afresh.
    if (offeredKey != 0 && painted.cacheKey() == offeredKey)
        source = offered;
    else
        source = reducedSource(painted);
    if (!second.isNull() && !size.isEmpty())
        images[5] = second.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Skips a preset that counts as equal to the last one unless force is set. The preset is stored
// only once a run is possible, so a refused request does not later pass for one already computed.
void HistogramWidget::compute(Preset &preset, bool force)
{
    if (!enabled)
        return;
    const bool equal = storedPreset.isEqual(preset, false, true, false);
    if (equal && !force)
        return;
    if (workers.isEmpty()) {
        TLOG_ERROR << "can't init threads";
        return;
    }
    if (source.isNull())
        return;
    storedPreset = preset;
    if (idle)
        startComputation();
    else
        pending = true;
}

// The stored preset equals itself, so force is needed to get a new run.
void HistogramWidget::on_comboBox_currentIndexChanged(int) { compute(storedPreset, true); }

void HistogramWidget::startComputation()
{
    if (!privatePreset)
        return;
    idle = false;
    ++computations;
    *privatePreset = storedPreset;
    privatePreset->detachLists(); // the worker scales its labels and pictures
    // State 1 draws the luminosity bins in grey; otherwise the three colours are drawn together.
    privatePreset->histogram.channel = privatePreset->state == 1 ? 4 : 0;
    rendered = source;
    images[0] = source;
    privatePreset->mainImg = source;
    privatePreset->renderImg = source;
    VignettingPreset &vignetting = privatePreset->vignettingPreset;
    vignetting.areaLeft = -1.0f;
    vignetting.areaRight = 1.0f;
    vignetting.areaTop = -1.0f;
    vignetting.areaBottom = 1.0f;
    privatePreset->grainPreset.updateParams(1.0f, source.width(), source.height());

    const QSize size = devicePixels(histogram);
    // The drawing size follows the widget, so an outdated back image is replaced here. After a
    // resize the other one still has the old size until a swap makes it the back image and the
    // next run replaces it.
    if (!back || back->isNull() || back->size() != size) {
        delete back;
        back = new (std::nothrow) QImage(size, QImage::Format_RGB888);
    }
    CpuRendererThread &renderer = thread.renderer();
    renderer.setParams(&images[0], privatePreset, QTransform(), &rendered, source.width(), source.height(), false,
                       QRectF());
    renderer.setTransform(transform);
    thread.setParams(&rendered, privatePreset, back, s);
    runningTag = runningTag + 1;
    // Stored before the start, so the finish handler reads the number of this run.
    thread.tag.store(runningTag);
    thread.start(QThread::LowPriority);
}

void HistogramWidget::finished(quint64 tag)
{
    // finishComputation() may already have drawn this run. Then the widget is idle, or a newer run
    // has another tag, and the late notice is dropped.
    if (idle || tag != runningTag)
        return;
    // The finished signal is emitted shortly before the thread really ends, and draw() may start
    // it again at once.
    thread.wait();
    draw();
}

// Blocks until the current run is drawn, without waiting for the event loop to deliver its finish.
void HistogramWidget::finishComputation()
{
    if (idle)
        return;
    thread.wait();
    draw();
}

// Call only after the worker has ended: the former front image becomes the next target, and a
// pending request may start drawing into it straight away.
void HistogramWidget::draw()
{
    std::swap(front, back);
    histogram->setImage(front, QPoint(0, 0), true);
    idle = true;
    if (pending) {
        startComputation();
        pending = false;
    }
}

// Discards both drawings, so the next run allocates one for the widget's current size. With no
// request waiting, the histogram stays empty until the next computation.
void HistogramWidget::redraw()
{
    // A waiting request starts only after the images are freed: it would draw into them.
    const bool waiting = pending;
    pending = false;
    finishComputation();
    delete front;
    delete back;
    front = nullptr;
    back = nullptr;
    histogram->setImage(nullptr, QPoint(0, 0), true);
    if (waiting)
        startComputation();
}

// Missing values show "-", and the row is hidden when none of the four is present. Focal length 24
// and f-number 3.5 give "24 mm f/3.5"; either one alone shows just its own part.
void HistogramWidget::showExifInfo(const QMap<QString, QString> &meta)
{
    const QString iso = QStringLiteral("ISOSpeedRatings");
    const QString focal = QStringLiteral("FocalLength");
    const QString fNumber = QStringLiteral("FNumber");
    const QString exposure = QStringLiteral("ExposureTime");
    label_2->setText(meta.contains(iso) ? QStringLiteral("ISO ") + meta.value(iso) : QStringLiteral("-"));
    QString lens;
    if (meta.contains(focal))
        lens = meta.value(focal) + QStringLiteral(" mm ");
    if (meta.contains(fNumber))
        lens += QStringLiteral("f/") + meta.value(fNumber);
    label_3->setText(meta.contains(focal) || meta.contains(fNumber) ? lens : QStringLiteral("-"));
    label_4->setText(meta.contains(exposure) ? meta.value(exposure) : QStringLiteral("-"));
    setExifVisible(meta.contains(iso) || meta.contains(focal) || meta.contains(fNumber) || meta.contains(exposure));
}

void HistogramWidget::setExifVisible(bool visible)
{
    label_2->setVisible(visible);
    label_3->setVisible(visible);
    label_4->setVisible(visible);
}
