#include "algorithms/denoise.h"

#include "algorithms/gmicthread.h"
#include "document.h"
#include "engine.h"
#include "gui/loadingdialog.h"
#include "gui/mainwindow.h"
#include "logging.h"
#include "renderrows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <new>

namespace {
Denoise::Waiter g_waiter;
std::function<void(const QString &)> g_reporter;
constexpr int RowChunk = 32;
// Runs shorter than this finish without a dialog.
constexpr int DialogDelayMs = 50;

inline float byteOf(float v) { return std::clamp(float(int(v)), 0.0f, 255.0f); }

// One float plane per channel of an RGB888 image: channel k of pixel i at planes[k][i].
void splitChannels(const QImage &image, float *const planes[3])
{
    const int w = image.width();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uchar *row = image.constScanLine(y);
            const size_t base = size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    planes[k][base + size_t(x)] = row[3 * x + k];
        }
    });
}

void joinChannels(const float *const planes[3], QImage &image)
{
    const int w = image.width();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *row = image.scanLine(y);
            const size_t base = size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    row[3 * x + k] = uchar(byteOf(planes[k][base + size_t(x)]));
        }
    });
}

bool defaultWait(const QList<GmicThread *> &threads)
{
    const auto finished = [&threads] {
        return std::all_of(threads.begin(), threads.end(), [](GmicThread *t) { return t->isFinished(); });
    };
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < DialogDelayMs && !finished())
        QThread::msleep(1);
    if (finished())
        return true;
    LoadingDialog dialog(nullptr);
    dialog.setText(QApplication::translate("QWidget", "Please wait ... Processing is in progress."));
    dialog.setCancelVisible(true);
    if (MainWindow *main = MainWindow::instance()) {
        const QRect g = main->geometry();
        dialog.move(g.center().x() - 160 - dialog.width() / 2, g.center().y() - dialog.height() / 2);
    }
    // The dialog watches one thread that waits for all of them.
    std::unique_ptr<QThread> all(QThread::create([&threads] {
        for (GmicThread *t : threads)
            t->wait();
    }));
    all->start();
    dialog.waitForThread(all.get());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted)
        for (GmicThread *t : threads)
            t->cancel();
    all->wait();
    return accepted;
}

void report(const QString &message)
{
    if (g_reporter) {
        g_reporter(message);
        return;
    }
    MainWindow::showWarningBox(MainWindow::instance(), QApplication::translate("Denoise", "Warning"), message);
}
} // namespace

void Denoise::setWaiter(Waiter wait) { g_waiter = std::move(wait); }
void Denoise::setFailureReporter(std::function<void(const QString &)> reporter) { g_reporter = std::move(reporter); }

QString Denoise::command(int strength)
{
    const float sigma = std::max(float(strength) / 10.0f, 1.0f);
    const int cycles = std::max(strength / 15, 2);
    return QStringLiteral("-denoise_haar ") + QString::number(double(sigma), 'g', 6) + QStringLiteral(",0,")
           + QString::number(cycles);
}

bool Denoise::denoiseJoint(QImage &image, int strength, QString *failure)
{
    if (image.isNull() || image.format() != QImage::Format_RGB888) {
        if (failure)
            *failure = QStringLiteral("not an RGB image");
        return false;
    }
    const size_t plane = size_t(image.width()) * size_t(image.height());
    gmic_list<float> list;
    try {
        list.assign(1);
        list[0].assign(image.width(), image.height(), 1, 3);
    } catch (const std::exception &e) {
        if (failure)
            *failure = QString::fromLocal8Bit(e.what());
        return false;
    }
    float *data = list[0]._data;
    float *const planes[3] = {data, data + plane, data + 2 * plane};
    splitChannels(image, planes);
    bool ok = true;
    GmicThread thread;
    thread.setCommand(command(strength), &list, &ok);
    thread.start(QThread::InheritPriority);
    thread.wait();
    if (!ok || list._width < 1 || int(list[0]._width) != image.width() || int(list[0]._height) != image.height()
        || list[0]._spectrum < 3) {
        if (failure)
            *failure = thread.errorText();
        return false;
    }
    const float *out = list[0]._data;
    const float *const result[3] = {out, out + plane, out + 2 * plane};
    joinChannels(result, image);
    return true;
}

Denoise::Outcome Denoise::denoiseChannels(QImage &image, int strength, const Waiter &wait, QString *failure)
{
    if (image.isNull() || image.format() != QImage::Format_RGB888) {
        if (failure)
            *failure = QStringLiteral("not an RGB image");
        return Outcome::Failed;
    }
    gmic_list<float> lists[3];
    try {
        for (gmic_list<float> &list : lists) {
            list.assign(1);
            list[0].assign(image.width(), image.height(), 1, 1);
        }
    } catch (const std::exception &e) {
        TLOG_ERROR << "GMIC error" << e.what();
        if (failure)
            *failure = QApplication::translate("GmicThread", "Not enough memory to complete the operation.");
        return Outcome::Failed;
    }
    float *const planes[3] = {lists[0][0]._data, lists[1][0]._data, lists[2][0]._data};
    splitChannels(image, planes);
    bool ok[3] = {true, true, true};
    GmicThread threads[3];
    QList<GmicThread *> running;
    const QString text = command(strength);
    for (int k = 0; k < 3; ++k) {
        threads[k].setCommand(text, &lists[k], &ok[k]);
        threads[k].start(QThread::InheritPriority);
        running << &threads[k];
    }
    const bool finished = wait ? wait(running) : defaultWait(running);
    if (!finished) {
        for (GmicThread &t : threads)
            t.cancel();
        return Outcome::Cancelled;
    }
    for (int k = 0; k < 3; ++k) {
        threads[k].wait();
        const gmic_list<float> &list = lists[k];
        if (!ok[k] || list._width < 1 || int(list[0]._width) != image.width()
            || int(list[0]._height) != image.height()) {
            if (failure)
                *failure = threads[k].failureMessage();
            return Outcome::Failed;
        }
    }
    const float *const result[3] = {lists[0][0]._data, lists[1][0]._data, lists[2][0]._data};
    joinChannels(result, image);
    return Outcome::Done;
}

Denoise::Outcome Denoise::denoiseScaled()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return Outcome::Done;
    engine->waitRenderer();
    Preset &p = doc->preset;
    const int strength = p.denoisePreset.strength;
    if (strength == 0) {
        p.mainImg = p.mainFileImg;
        p.originImg = p.mainFileImg;
        engine->moved(true);
        return Outcome::Done;
    }
    QElapsedTimer timer;
    timer.start();
    QImage work = p.mainFileImg.convertToFormat(QImage::Format_RGB888);
    work.detach();
    QString failure;
    const Outcome outcome = denoiseChannels(work, strength, g_waiter, &failure);
    if (outcome == Outcome::Failed) {
        report(failure);
        return outcome;
    }
    if (outcome == Outcome::Cancelled)
        return outcome;
    // The document may have changed while the dialog ran its event loop.
    if (engine->currentDocument() != doc)
        return Outcome::Cancelled;
    p.mainImg = work;
    TLOG_TIMING << "denoiseScaled" << timer.elapsed();
    engine->moved(true);
    return Outcome::Done;
}

bool Denoise::apply()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return true;
    engine->waitRenderer();
    Preset &p = doc->preset;
    p.originImg = p.mainImg;
    p.mainFileImg = p.mainImg;
    p.croppedFileImg = p.mainImg;
    return true;
}
