/*
 * Renders one image at a time with a fixed set of workers that live as long as the pool. The
 * constructor ties them to the pool's countdown, and each render gives them the same images and
 * one row queue, starts them and blocks until they finish.
 */
#include "render/cpu/fxpool.h"

#include "core/threadpool.h"
#include "render/cpu/fxthread.h"

FxPool::FxPool(int count) : threadPool(new ThreadPool)
{
    if (count < 1)
        count = std::max(1, QThread::idealThreadCount());
    QList<QThread *> threads;
    for (int i = 0; i < count; ++i) {
        FxThread *w = new FxThread;
        w->setCountdown(threadPool->countdown());
        workers.append(w);
        threads.append(w);
    }
    threadPool->setThreads(threads);
}

FxPool::~FxPool()
{
    threadPool->wait();
    for (FxThread *w : workers) {
        w->wait();
        delete w;
    }
}

void FxPool::render(const QImage &source, QImage &destination, const Preset &preset, const QImage *sharpening,
                    const QImage *blurred, const QImage *vibranceMask)
{
    if (destination.size() != source.size() || destination.format() != QImage::Format_RGB888)
        destination = QImage(source.size(), QImage::Format_RGB888);
    destination.bits(); // detached here, before the workers write
    rows.reset(source.height(), RowChunk);
    for (FxThread *w : workers) {
        // The 0, 0 band goes unused because the queue set next supplies the rows.
        w->setParams(&source, &destination, sharpening, 0, 0, &preset, workers.size());
        w->setRowQueue(&rows);
        w->setBlurredImage(blurred);
        w->setVibranceMask(vibranceMask);
    }
    threadPool->start(QThread::InheritPriority);
    threadPool->wait();
    // Workers keep this pointer between runs, and the caller's image may be gone by then.
    for (FxThread *w : workers)
        w->setBlurredImage(nullptr);
}
