// The healing step of the healing brush: each new stroke is filled from its
// surroundings by G'MIC's patch-based inpainting on a worker thread.
#include "tools/spotremoval.h"

#include "algorithms/gmicthread.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/loadingdialog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QThread>

#include <cstring>
#include <new>

namespace {

// Found by class name through the meta-object, so the window's header is not needed here; null
// when there is no such window.
QWidget *mainWindowWidget()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("MainWindow"))
            return w;
    return nullptr;
}

// One RGB888 row into three float planes.
void splitRow(const uchar *__restrict rgb, float *__restrict red, float *__restrict green, float *__restrict blue,
              int width)
{
    for (int x = 0; x < width; ++x) {
        red[x] = rgb[3 * x];
        green[x] = rgb[3 * x + 1];
        blue[x] = rgb[3 * x + 2];
    }
}

// Three float planes into one RGB888 row: truncated, low 8 bits kept.
void joinRow(const float *__restrict red, const float *__restrict green, const float *__restrict blue,
             uchar *__restrict rgb, int width)
{
    // So 200.9 becomes 200, while 256 wraps to 0 and -1 to 255: values are not clamped.
    for (int x = 0; x < width; ++x) {
        rgb[3 * x] = uchar(int(red[x]));
        rgb[3 * x + 1] = uchar(int(green[x]));
        rgb[3 * x + 2] = uchar(int(blue[x]));
    }
}

// One grey row into floats.
void greyRow(const uchar *__restrict grey, float *__restrict out, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = grey[x];
}

} // namespace

// The arguments are positional, so their order must match the G'MIC command. QString::number
// ignores the user's locale, which keeps a decimal comma from being read as an argument separator.
QString SpotRemoval::healCommand(const InpaintParams &p)
{
    const QChar g('g');
    const QStringList values{QString::number(p.patchSize),       QString::number(p.lookupSize),
                             QString::number(p.lookupFactor, g.toLatin1(), 6),
                             QString::number(p.lookupIncrement), QString::number(p.blendSize),
                             QString::number(p.blendThreshold, g.toLatin1(), 6),
                             QString::number(p.blendDecay, g.toLatin1(), 6),
                             QString::number(p.blendScales),     QString::number(p.isBlendOuter)};
    // Image 0 of the list is inpainted using image 1 as the mask; healingBrush fills the list in
    // that order.
    return QStringLiteral("-inpaint[0] [1],") + values.join(QLatin1Char(','));
}

// Position and size are rounded separately: x 10.4 with width 5.3 gives 10 and 5. Healing and the
// later drawing of a heal both use this rectangle, so that they agree on the pixels.
QRect SpotRemoval::strokeRect(const RegionPreset &r)
{
    const QRectF b = r.bound.boundingRect();
    return QRect(qRound(b.x()), qRound(b.y()), qRound(b.width()), qRound(b.height()));
}

// Widens the stroke by the radius and clips it to the image; QRect's right and bottom are
// inclusive, hence the - 1. A stroke over columns 10 to 19 with radius 20 in an image 100 wide
// gives 0 to 39. The 64-bit sums cannot overflow, and a stroke wholly beyond reach gives an empty
// rectangle.
QRect SpotRemoval::workingRect(const QRect &stroke, int radius, const QSize &imageSize)
{
    const qint64 r = qMax(0, radius);
    const qint64 left = qMax<qint64>(0, qint64(stroke.left()) - r);
    const qint64 top = qMax<qint64>(0, qint64(stroke.top()) - r);
    const qint64 right = qMin<qint64>(imageSize.width() - 1, qint64(stroke.right()) + r);
    const qint64 bottom = qMin<qint64>(imageSize.height() - 1, qint64(stroke.bottom()) + r);
    if (right < left || bottom < top)
        return QRect();
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

// Expects an RGB888 image and room for 3 * width * height floats, laid out as CImg stores them:
// all red, then green, then blue. Each row range writes only its own rows, so the workers need no
// lock. The stride matters because rows are padded: 5 pixels take 15 bytes but the row takes 16.
void SpotRemoval::writePlanar(const QImage &image, float *planes)
{
    const int w = image.width(), h = image.height();
    const size_t plane = size_t(w) * size_t(h);
    const uchar *bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    RowWorkers::run(h, RowChunk, [=](int first, int last) {
        for (int y = first; y < last; ++y) {
            float *red = planes + size_t(y) * size_t(w);
            splitRow(bits + y * stride, red, red + plane, red + 2 * plane, w);
        }
    });
}

QImage SpotRemoval::readPlanar(const float *planes, int width, int height)
{
    QImage out(width, height, QImage::Format_RGB888);
    if (out.isNull())
        return out;
    const size_t plane = size_t(width) * size_t(height);
    // Taken once before the workers start, since the non-const bits() may detach the image.
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    RowWorkers::run(height, RowChunk, [=](int first, int last) {
        for (int y = first; y < last; ++y) {
            const float *red = planes + size_t(y) * size_t(width);
            joinRow(red, red + plane, red + 2 * plane, bits + y * stride, width);
        }
    });
    return out;
}

// Polls first so that a short heal finishes without a dialog flashing up. False means the dialog
// was not accepted; the thread may then still be running, and the caller has to stop it.
bool SpotRemoval::defaultWait(GmicThread &thread)
{
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < HealDialogDelayMs && !thread.isFinished())
        QThread::msleep(1);
    if (thread.isFinished())
        return true;
    LoadingDialog dialog(nullptr);
    if (QWidget *main = mainWindowWidget()) {
        const QRect g = main->geometry();
        dialog.move((g.left() + g.right()) / 2 - 160 - dialog.width() / 2, (g.top() + g.bottom()) / 2 - dialog.height() / 2);
    }
    dialog.waitForThread(&thread);
    return dialog.exec() == QDialog::Accepted;
}

// r must be the selected region: its bounds and mask are read through r, but failures remove the
// selection and the result is stored in the selection.
void SpotRemoval::healingBrush(RegionPreset *r, Document *doc)
{
    Engine *engine = Engine::instance();
    if (!r || !doc)
        return;
    engine->historyEnabled = false;
    // Turns the history back on at every return below, including the early ones.
    struct HistoryBack {
        Engine *engine;
        ~HistoryBack() { engine->historyEnabled = true; }
    } historyBack{engine};

    const QImage &main = doc->preset.mainImg;
    const QRect stroke = strokeRect(*r);
    // A stroke that misses the image or has no mask has nothing to heal, so its region is dropped.
    if (!stroke.intersects(main.rect()) || r->mask.isNull()) {
        removeSelected();
        return;
    }
    const QRect work = workingRect(stroke, doc->preset.inpaintParams.radius, main.size());

    // The mask of the working area: the stroke's mask placed at the stroke rectangle.
    QImage mask(work.size(), QImage::Format_Grayscale8);
    QImage source;
    if (!mask.isNull()) {
        mask.fill(0);
        QPainter painter(&mask);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(stroke.topLeft() - work.topLeft(), r->mask);
    }
    // The painted part may lie wholly outside the image even when the rectangles meet. A mask
    // image that could not be allocated has height 0 and also ends here.
    bool any = false;
    for (int y = 0; y < mask.height() && !any; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            if (line[x]) {
                any = true;
                break;
            }
    }
    if (!any) {
        removeSelected();
        return;
    }

    // The pixels to heal: the working image with every earlier heal drawn in.
    source = main.copy(work).convertToFormat(QImage::Format_RGB888);
    {
        QPainter painter(&source);
        for (const RegionPreset &other : qAsConst(doc->preset.healingBrushPreset)) {
            // The stroke's own old result is skipped so that healing it again starts from the
            // photo, and the size test is needed because setAlphaChannel requires equal sizes.
            if (other.heal.isNull() || &other == r || other.heal.size() != other.mask.size())
                continue;
            QImage heal = other.heal.convertToFormat(QImage::Format_ARGB32);
            // The mask becomes the opacity of the heal, so a mask value of 128 blends about half
            // of it in. Later strokes are drawn over earlier ones.
            heal.setAlphaChannel(other.mask);
            painter.drawImage(strokeRect(other).topLeft() - work.topLeft(), heal);
        }
    }

    gmic_list<float> list;
    // Common exit for errors after this point: it frees the list, removes the stroke and then
    // reports. Callers must return right after it.
    auto fail = [&](const QString &message, const char *log) {
        TLOG_ERROR << log << work;
        list.assign(0);
        removeSelected();
        if (showWarning)
            showWarning(message);
        else
            QMessageBox::warning(nullptr, tr("Warning"), message, QMessageBox::Ok);
    };
    // Float planes are large: a 1000 x 1000 area needs 12 MB for the colours and 4 MB for the
    // mask, so a failed allocation is turned into a warning.
    try {
        list.assign(2);
        list._data[0].assign(unsigned(work.width()), unsigned(work.height()), 1, 3);
    } catch (...) {
        fail(tr("Not enough memory to complete the operation."), "GMIC: not enouth memory 1 ");
        return;
    }
    writePlanar(source, list._data[0]._data);
    try {
        list._data[1].assign(unsigned(work.width()), unsigned(work.height()), 1, 1);
    } catch (...) {
        fail(tr("Not enough memory to complete the operation."), "GMIC: not enouth memory 2 ");
        return;
    }
    float *maskPlane = list._data[1]._data;
    const uchar *maskBits = mask.constBits();
    const qsizetype maskStride = mask.bytesPerLine();
    const int maskWidth = mask.width();
    RowWorkers::run(mask.height(), RowChunk, [=](int first, int last) {
        for (int y = first; y < last; ++y)
            greyRow(maskBits + y * maskStride, maskPlane + size_t(y) * size_t(maskWidth), maskWidth);
    });
    // The pixels are now in the list; freeing the copy lowers the memory use during the long run.
    source = QImage();

    bool ok = true;
    // The thread works on list and ok through pointers. Both are declared before it and so outlive
    // it, and neither may be touched until it has stopped.
    GmicThread thread;
    thread.setCommand(commandOverride.isEmpty() ? healCommand(doc->preset.inpaintParams) : commandOverride, &list,
                      &ok);
    thread.start(QThread::InheritPriority);
    const bool finished = waitForHeal ? waitForHeal(thread) : defaultWait(thread);
    if (!finished) {
        // Cancel: stop the interpreter and wait for it; the stroke goes, no history step.
        thread.cancel();
        removeSelected();
        list.assign(0);
        return;
    }
    // Waits for the real end of the thread before ok and the list are read, whichever way the
    // waiting was done.
    thread.wait();
    if (!ok) {
        fail(thread.failureMessage(), "GMIC: healing failed");
        return;
    }
    // readPlanar trusts the size it is given and reads three full planes, so a result of another
    // size or with fewer channels must stop here.
    if (list._width < 1 || int(list._data[0]._width) != work.width() || int(list._data[0]._height) != work.height()
        || list._data[0]._spectrum < 3) {
        fail(thread.failureMessage(), "GMIC: unexpected healing result");
        return;
    }
    const QImage healed = readPlanar(list._data[0]._data, work.width(), work.height());
    list.assign(0);
    // The stroke rectangle relative to the working area; parts outside it read 0.
    QImage heal(stroke.size(), QImage::Format_RGB888);
    // Cutting out the stroke drops the margin: with the stroke at x = 30 and the work area at 10,
    // the result is drawn at -20. With the stroke at -5 and the work area at 0 it is drawn at 5,
    // and the first 5 columns stay black.
    heal.fill(Qt::black);
    {
        QPainter painter(&heal);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(work.topLeft() - stroke.topLeft(), healed);
    }
    if (RegionPreset *selected = selectedRegion())
        selected->heal = heal;
    // The destructor runs only after addToHistory, so the history has to be enabled by hand for
    // this step.
    engine->historyEnabled = true;
    engine->addToHistory();
}
