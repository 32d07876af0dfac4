/*
 * Makes a thumbnail of each picture in the category subfolders of one root, on a worker thread.
 * run() lists the categories, sorts each one's files naturally and calls thumbnail(), whose null
 * result means the picture is logged and left out. The results gather in textures without a lock,
 * so they should be read once the thread has finished.
 */
#include "engine/loaders/tonetexturesloader.h"

#include "core/logging.h"
#include "engine/loaders/naturalorder.h"
#include "imagefiles/openimagefile.h"
#include "imagefiles/openlimits.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>

ToneTexturesLoader::ToneTexturesLoader()
    : QThread(nullptr)
{
}

ToneTexturesLoader::~ToneTexturesLoader()
{
    // Set before waiting, so run() stops after the picture in hand.
    abort = true;
    wait();
}

// With fit the whole picture is centred on a transparent canvas of the given size; without it the
// picture is stretched to that size. Any failure gives a null image.
QImage ToneTexturesLoader::thumbnail(const QString &path, int width, int height, bool fit)
{
    if (width <= 0 || height <= 0)
        return QImage();
    // A user's own pictures sit beside the shipped ones: the open path's checks, and a format
    // Qt decodes whole before scaling only within the thumbnails' budget.
    static const QStringList formats{QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                     QStringLiteral("jpg")};
    QImageReader reader(path);
    if (!OpenLimits::checkBeforeDecode(reader, formats).isEmpty()
        || (reader.format() != "jpeg" && !OpenImageFile::fullDecodeFitsThumbnail(reader)))
        return QImage();
    // A 3000 x 10 picture fitted into 90 x 60 would scale to 90 x 0; expandedTo() makes that 90 x
    // 1.
    const QSize size = reader.size();
    // Decoding straight at the reduced size lets JPEG skip most of the work.
    const QSize target = fit ? size.scaled(width, height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                             : QSize(width, height);
    // Reduced decoding is asked for only when both sides shrink; other pictures are read in full
    // and resized below.
    if (target.width() < size.width() && target.height() < size.height())
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!fit)
        return image;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage((width - target.width()) / 2, (height - target.height()) / 2, image);
    painter.end();
    return canvas;
}

void ToneTexturesLoader::run()
{
    QElapsedTimer timer;
    timer.start();
    const int width = int(float(previewWidth) * screenScaleFactor());
    // Keeps 3:2: a previewWidth of 90 at scale 1.5 gives 135 x 90.
    const int height = (2 * width) / 3;
    textures.clear();

    // Category names are appended without a separator here and in effect.path, so folder has to
    // end with a slash.
    const QString root = QDir::isAbsolutePath(folder) ? folder : AppPaths::dataRoot() + QLatin1Char('/') + folder;
    const QStringList categories =
        QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QStringList filters{QStringLiteral("*.gif"), QStringLiteral("*.png"), QStringLiteral("*.jpeg"),
                              QStringLiteral("*.jpg")};
    for (const QString &category : categories) {
        QDir dir(root + category);
        dir.setNameFilters(filters);
        QStringList names = dir.entryList(QDir::Files);
        NaturalOrder::sort(names);
        for (const QString &name : names) {
            Effect effect;
            effect.name = name.section(QLatin1Char('.'), 0, 0);
            // Keeps folder as given, so a relative one yields a path relative to the data root,
            // while the thumbnail is read through the full path.
            effect.path = folder + category + QLatin1Char('/') + name;
            effect.category = category;
            effect.preview = thumbnail(dir.filePath(name), width, height, keepAspect);
            if (effect.preview.isNull()) {
                TLOG_ERROR << "cant open img" << effect.path << LogTag::Plain;
            } else {
                textures.append(effect);
            }
            if (abort)
                break;
        }
        // The inner break leaves only the current category, so the flag is tested again to end the
        // outer loop.
        if (abort)
            break;
    }
    TLOG_TIMING << folder << "loaded" << timer.elapsed() << "ms" << LogTag::Plain;
}
