#pragma once
// The part the effect, LUT and RAW-profile loaders share: the engine fills the
// preview source (a small copy of the document in images[2] and two preset
// copies without large images), starts the thread and takes the results.
#include "engine/imageset.h"
#include "presets/effect.h"
#include "presets/preset.h"

#include <QSize>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>

class PreviewLoader : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

    QString folder;
    int thumbnailWidth = -1;
    int thumbnailHeight = -1;
    float thumbnailScale = 0.0f; // thumbnail width / source width
    ImageSet images;             // slot 2: the preview source, RGB888
    QSize sourceSize{-1, -1};
    Preset startPreset;
    Preset documentPreset;
    QVector<Effect> results;
    // Polled by run(); a loader that sees it stops early.
    std::atomic<bool> abort{false};
    // Roots of the library and of the user's folders; empty ones are the shipped
    // data root and the per-user data folder.
    QString libraryRoot;
    QString userRoot;
    // Logical processors the worker count is taken from (0: QThread::idealThreadCount()).
    int processors = 0;
};

// Size of a preview thumbnail width pixels wide for a source area.
struct PreviewThumbnail {
    int width = 0;
    int height = 0;
    float scale = 0.0f; // width / area width
};
PreviewThumbnail previewThumbnail(int width, const QSizeF &area);

// Effect and LUT previews: source reduced to twice the thumbnail (aspect kept),
// geometry (when given) applied to that, then reduced to exactly the thumbnail; RGB888.
QImage effectPreviewSource(const QImage &source, const PreviewThumbnail &thumb,
                           const std::function<void(QImage &)> &geometry = {});
// RAW-profile previews: source reduced to exactly the thumbnail; RGB888.
QImage rawPreviewSource(const QImage &source, const PreviewThumbnail &thumb);
// Drops the full-size images of a preset handed to a loader (the colouring layer stays).
void releaseLargeImages(Preset &preset);

// Paints an effect caption band with text elided to the image width; true when
// the full text is wider than the image.
bool drawPreviewCaption(QImage &image, const QString &text, float screenScale);
