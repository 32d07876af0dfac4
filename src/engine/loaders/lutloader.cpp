/*
 * Lists binary LUT files and renders the photo through each of them on a worker thread. run()
 * reads the optional order text, announces the whole catalogue with prepareDummy(), then loads one
 * LUT at a time into a working preset and emits lutLoaded() for each picture. The inherited source
 * images, presets and thumbnail size must be filled in before the thread starts. folders() puts
 * the user's folder first, and the lookups rely on that to let the user's files win. The convert()
 * pair stands apart and produces the binaries that a later run lists.
 */
#include "engine/loaders/lutloader.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "engine/loaders/naturalorder.h"
#include "gui/panels/effects/effectswidget.h"
#include "platform/apppaths.h"
#include "presets/records/lutpreset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {
const QString Folder = QStringLiteral("lut");
const QString BinaryPattern = QStringLiteral("*.cube.bin");
const QString CubePattern = QStringLiteral("*.cube");
}

LutLoader::LutLoader() { folder = Folder; }

LutLoader::~LutLoader()
{
    // run() polls the flag between LUTs, so the wait lasts at most for the one being rendered.
    abort = true;
    wait();
}

QStringList LutLoader::folders() const
{
    // Each root falls back on its own, so one may be overridden without the other.
    const QString user = userRoot.isEmpty() ? AppPaths::userDataPath() : userRoot;
    const QString library = libraryRoot.isEmpty() ? AppPaths::dataRoot() : libraryRoot;
    return {QDir(user).filePath(folder), QDir(library).filePath(folder)};
}

// The first order.dat found is used alone; the user's and the shipped one are not merged. Empty
// when neither exists.
QString LutLoader::orderFile() const
{
    for (const QString &dir : folders()) {
        const QString path = QDir(dir).filePath(QStringLiteral("order.dat"));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QStringList LutLoader::folderEntries(const QString &folder, const QString &pattern)
{
    // The limit cuts the list while it is still in plain name order, and only the kept names are
    // then sorted naturally. In an overfull folder "10" can therefore stay while "2" is dropped.
    QStringList names = QDir(folder).entryList({pattern}, QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Name);
    if (names.size() > MaxFolderFiles) {
        TLOG_ERROR << "too many LUT files, the first" << MaxFolderFiles << "taken:" << folder;
        names = names.mid(0, MaxFolderFiles);
    }
    NaturalOrder::sort(names);
    return names;
}

// Names a, b, c with the lines c, a, c give c, a, b: the second c finds nothing because takeAt()
// has removed it. A line must equal the name exactly, including case and trailing characters.
QStringList LutLoader::applyOrder(const QStringList &names, const QByteArray &orderText)
{
    QStringList rest = names;
    QStringList ordered;
    for (const QString &line : QString::fromUtf8(orderText).split(QLatin1Char('\n'))) {
        const int at = rest.indexOf(line);
        if (at >= 0)
            ordered.append(rest.takeAt(at));
    }
    return ordered + rest;
}

QStringList LutLoader::catalogue(const QStringList &folders, const QByteArray &orderText)
{
    QStringList names;
    QHash<QString, QString> pathOf;
    for (const QString &dir : folders) {
        for (const QString &name : folderEntries(dir, BinaryPattern)) {
            // Skipping a known name keeps the path from the earlier folder. Folders are not
            // interleaved, so without order text all names of the first precede those of the
            // second.
            if (pathOf.contains(name))
                continue;
            pathOf.insert(name, QDir(dir).filePath(name));
            names.append(name);
        }
    }
    QStringList paths;
    for (const QString &name : applyOrder(names, orderText))
        paths.append(pathOf.value(name));
    return paths;
}

QString LutLoader::displayName(const QString &path)
{
    return EffectsWidget::translateName(QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0));
}

int LutLoader::convert(const QStringList &sources, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    QSet<QString> seen;
    int written = 0;
    for (const QString &dir : sources) {
        for (const QString &name : folderEntries(dir, CubePattern)) {
            if (seen.contains(name))
                continue;
            // Marked before loading, so a source that fails to load still hides one of the same
            // name in a later folder.
            seen.insert(name);
            LutPreset lut;
            if (!lut.load(QDir(dir).filePath(name)))
                continue;
            // The target is created only once a LUT has loaded. Failure ends the whole conversion,
            // as no later file could be saved there either.
            if (!QDir().mkpath(target)) {
                TLOG_ERROR << "can't create" << target;
                return written;
            }
            // "x.cube" becomes "x.cube.bin", the form the catalogue's pattern looks for.
            if (lut.save(QDir(target).filePath(name + QStringLiteral(".bin"))))
                ++written;
        }
    }
    qDebug().noquote() << LogTag::Timing << "LutLoader convert:" << timer.elapsed() << "ms" << LogTag::Plain;
    return written;
}

int LutLoader::convert()
{
    // Being static, this cannot see userRoot or libraryRoot and takes the default roots.
    const QString user = QDir(AppPaths::userDataPath()).filePath(Folder);
    return convert({user, QDir(AppPaths::dataRoot()).filePath(Folder)}, user);
}

void LutLoader::run()
{
    QElapsedTimer timer;
    timer.start();
    results.clear();

    QByteArray orderText;
    const QString order = orderFile();
    QFile file(order);
    if (!order.isEmpty() && file.open(QIODevice::ReadOnly)) {
        if (file.size() > MaxOrderBytes)
            TLOG_ERROR << "order.dat larger than 1 MiB, its start taken:" << order;
        orderText = file.read(MaxOrderBytes);
    }
    const QStringList paths = catalogue(folders(), orderText);
    const QSize thumb(thumbnailWidth, thumbnailHeight);
    // Sent even when the list is empty or there is no source image, and ahead of the first
    // lutLoaded().
    emit prepareDummy(paths, thumb);

    if (!paths.isEmpty() && !images[2].isNull()) {
        EffectPreviewRenderer renderer(
            EffectsLoader::workerCount(processors > 0 ? processors : QThread::idealThreadCount()));
        // The member preset stays untouched. The copy is prepared once before the loop because
        // only its LUT changes from file to file.
        Preset preset = startPreset;
        releaseLargeImages(preset);
        EffectPreviewRenderer::prepare(preset, basePreset, images, thumbnailScale);
        const QThread::Priority ownPriority = priority();
        for (const QString &path : paths) {
            if (abort)
                break;
            // Each file starts from no LUT: one that does not load keeps its placeholder.
            preset.lutPreset.load(QString());
            if (!preset.lutPreset.load(path)) {
                TLOG_ERROR << "LUT not loaded, its placeholder stays:" << path;
                continue;
            }
            Effect effect;
            effect.path = path;
            effect.name = displayName(path);
            renderer.render(preset, images, effect.preview, thumbnailScale, ownPriority);
            Engine::instance()->drawEffectCaptions(effect);
            emit lutLoaded(effect);
            // Pauses 1 ms after each preview, giving other threads a turn.
            msleep(1);
        }
    }
    qDebug().noquote() << LogTag::Timing << "LutLoader:" << timer.elapsed() << "ms" << LogTag::Plain;
}
