#pragma once
// The portrait preset loader: renders the document once at full size, then for
// every preset file of "perfectPortrait" (the user's first) applies its per-face
// values to the document's faces and renders a thumbnail crop of each face with
// them, plus a main preview (the one face, or a crop around all of them).
#include "engine/imageset.h"
#include "presets/effect.h"
#include "presets/preset.h"
#include "presets/records/glamourpreset.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>

class CpuRendererThread;

class GlamourLoader : public QThread
{
    Q_OBJECT
public:
    GlamourLoader();
    // Sets abort and waits for a running thread.
    ~GlamourLoader() override;

    QString folder = QStringLiteral("perfectPortrait");
    // Roots of the shipped and of the user's folder; empty ones are the data root
    // and the engine's data path.
    QString libraryRoot;
    QString userRoot;
    Preset basePreset;
    Preset currentPreset;
    // The document image at full size; after a run the base render.
    QImage image;
    QVector<GlamourPreset> faces;
    QVector<Effect> presets;
    std::atomic<bool> abort{false};
    // Logical processors the worker count is taken from (0: QThread::idealThreadCount()).
    int processors = 0;
    // The document the run was filled from; its results are dropped for another.
    quint64 documentSerial = 0;
    // Thumbnail width of the previews (0: previewThumbnailWidth()).
    int thumbnailWidth = 0;

    // The user's files, then the shipped ones, each in natural order of names.
    static QStringList loadingOrder(const QString &userFolder, const QString &libraryFolder);
    // Crop around a face rectangle (fractions) for an image of aspect width / height.
    static QRectF faceCrop(const QRectF &face, double aspect);
    // The crop around several faces: their union widened by the first face's width.
    static QRectF unionCrop(const QVector<GlamourPreset> &faces);
    // Kept inside 0..1.
    static QRectF clampCrop(QRectF crop);
    // Pixel rectangle of a fractional one in an image of size, halves rounded up.
    static QRect pixelRect(const QRectF &crop, const QSize &size);

    // Renders the crop preview of rect (fractions of image) into target with
    // effect's preset; the result is also left in the preset's working image.
    void renderCropPreview(const QRectF &rect, Effect &effect, QImage &target);

protected:
    void run() override;

private:
    bool buildPreset(const QString &path, Effect &effect);

    // The shipped presets' folder of the run; their names are translated, the user's own are not.
    QString m_libraryFolder;

    ImageSet m_images;
    CpuRendererThread *m_renderer = nullptr;
    // Thumbnails of the base render by crop: the same for every preset of a run.
    QHash<QString, QImage> m_thumbnails;
};
