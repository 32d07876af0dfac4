#pragma once
// The effect library loader: lists the effect files of a library folder and of
// the user's folder, hands out one placeholder per file, then builds each effect
// (the start state with the file's values) with a preview of the photo.
#include "engine/imageset.h"
#include "engine/loaders/previewloader.h"
#include "presets/effect.h"
#include "presets/preset.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <memory>

class CpuRendererThread;
class FxThread;

// Effect files larger than this are refused.
constexpr qint64 MaxEffectFileBytes = qint64(1) << 20;

// Reads an effect file: false (with its log line) when it cannot be opened, is
// larger than MaxEffectFileBytes, is not a JSON object or has no "name".
bool readEffectFile(const QString &path, QJsonObject &json);

// Renders effect previews from a small source: one renderer with its colour
// workers, released with the object.
class EffectPreviewRenderer
{
public:
    // workers < 1 takes one; a worker that cannot be made is logged and left out.
    explicit EffectPreviewRenderer(int workers);
    ~EffectPreviewRenderer();
    EffectPreviewRenderer(const EffectPreviewRenderer &) = delete;
    EffectPreviewRenderer &operator=(const EffectPreviewRenderer &) = delete;

    int workerCount() const { return m_workers.size(); }

    // effect.preset = start with json applied, adapted to the preview source
    // images[2] (RGB888, scale = its width / the photo's width, photoSize the
    // photo's); base supplies the values automatic correction starts from.
    // effect.preview is the render. images[5] receives a texture the effect names.
    void build(Effect &effect, const QJsonObject &json, const Preset &start, const Preset &base, ImageSet &images,
               const QSize &photoSize, float scale, QThread::Priority priority);

    // The steps of build: adapts preset (large images already released) to the
    // preview source images[2] once; base as in build.
    static void prepare(Preset &preset, const Preset &base, ImageSet &images, float scale);
    // output = a copy of images[2] rendered with a prepared preset.
    void render(Preset &preset, ImageSet &images, QImage &output, float scale, QThread::Priority priority);

private:
    std::unique_ptr<CpuRendererThread> m_renderer;
    QVector<FxThread *> m_workers;
};

class EffectsLoader : public PreviewLoader
{
    Q_OBJECT
public:
    // The effect files of a run in loading order, with their categories.
    struct Entry {
        QString path;
        QString category;
    };

    static const QString UserCategory; // "My effects"

    EffectsLoader();
    // Sets abort and waits for a running thread.
    ~EffectsLoader() override;

    // Half the processors, at least one and at most four.
    static int workerCount(int processors);
    // Files of libraryFolder (its sub-folders as categories, then its own files
    // uncategorised) and of userFolder ("My effects"), interleaved by category.
    static QVector<Entry> loadingOrder(const QString &libraryFolder, const QString &userFolder);

signals:
    void prepareDummy(const EffectList &effects, const QSize &size);
    void effectLoaded(const Effect &effect);

protected:
    void run() override;
};
