#pragma once
// A reusable set of colour workers with their pool: the workers take chunks of
// rows of an image until none are left.
#include <QImage>
#include <QVector>

#include "core/threadpool.h"

#include <memory>

class FxThread;
struct Preset;

class FxPool
{
public:
    // workers < 1 takes QThread::idealThreadCount().
    explicit FxPool(int workers = 0);
    ~FxPool();
    FxPool(const FxPool &) = delete;
    FxPool &operator=(const FxPool &) = delete;

    int workerCount() const { return workers.size(); }
    ThreadPool &pool() { return *threadPool; }

    // Renders source (RGB888) with the colour settings of preset into destination,
    // which is made RGB888 of the source's size when it is not. sharpening, blurred
    // and vibranceMask are the optional inputs of the workers (null: none).
    // Blocks until every worker has finished.
    void render(const QImage &source, QImage &destination, const Preset &preset,
                const QImage *sharpening = nullptr, const QImage *blurred = nullptr,
                const QImage *vibranceMask = nullptr);

private:
    std::unique_ptr<ThreadPool> threadPool;
    QVector<FxThread *> workers;
    RowQueue rows;
};
