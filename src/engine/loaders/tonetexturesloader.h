#pragma once
// Reads a folder of image categories (one sub-folder each) in the background and
// turns every image into a record with a thumbnail, its name, path and category.
// The toning textures, stickers, cliparts and backgrounds each have one.
#include "presets/effect.h"

#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>

class ToneTexturesLoader : public QThread
{
    Q_OBJECT
public:
    ToneTexturesLoader();
    // Stops a running pass and waits for it.
    ~ToneTexturesLoader() override;

    // Records of the last pass in the order built; read only after the thread finished.
    QVector<Effect> textures;
    // Root folder, ending in "/"; a relative one lies under the data root.
    QString folder = QStringLiteral("Textures/");
    // Thumbnail fit: false stretches to the thumbnail, true fits it centred on transparency.
    bool keepAspect = false;
    // Stop request, polled between images and between categories.
    std::atomic<bool> abort{false};
    // Thumbnail width in logical pixels; the height is two thirds of the scaled width.
    int previewWidth = 122;

    // The thumbnail of one image file: fit true centres it on a transparent
    // width x height image, false stretches it; null when it cannot be read.
    static QImage thumbnail(const QString &path, int width, int height, bool fit);

protected:
    void run() override;
};
