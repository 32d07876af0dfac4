/*
 * Runs face detection on one worker thread, after another has loaded the models, and writes the
 * result into the current document's preset. recognize waits for the loader, notes the document's
 * serial and the image's cache key, and starts the recognizer. When that thread finishes, a queued
 * slot calls waitAndFillPreset, which checks that the same document is still current and lets
 * handOver build the face records and, in some cases, switch on auto improvement. The flag filled
 * ensures that a detection is handed over once, whichever caller gets there first. The threads'
 * fields have no lock: wait() is what makes them readable here.
 */
#include "algorithms/facerecognize.h"

#include "algorithms/facemodels.h"
#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/autowidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace {
const char *const FileErrorTag = "\033[48;5;166m\033[38;5;15m";
QString g_systemModelPath = QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
// Bounds the portrait file: it holds one small record.
constexpr qint64 MaxAutoPortraitBytes = 1024 * 1024;
}

void FaceRecognizeLoader::run()
{
    errorText.clear();
    if (!models) {
        errorText = QStringLiteral("no face models");
        return;
    }
    errorText = models->load(modelPath);
    if (!errorText.isEmpty())
        TLOG_ERROR << errorText;
}

// The fit also enlarges: 6000 x 4000 becomes 2048 x 1365 in a 2048 square, and 1000 x 500 becomes
// 2048 x 1024.
QImage Recognizer::fittedGrey(const QImage &image, const QSize &fitSize)
{
    if (image.isNull())
        return QImage();
    return image.scaled(fitSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

void Recognizer::detect(const QSize &fitSize)
{
    faces.clear();
    errorText.clear();
    try {
        const QImage grey = fittedGrey(image, fitSize);
        // Leaves both faces and errorText empty, so callers see the same outcome as a picture
        // without faces.
        if (grey.isNull() || !models)
            return;
        const int w = grey.width(), h = grey.height();
        const QVector<QVector<QPoint>> found = models->detect(grey);
        for (const QVector<QPoint> &points : found) {
            // Face records need the full landmark set; a predictor with another number of points
            // yields no faces and no error.
            if (points.size() != Face::LandmarkCount)
                continue;
            Face face;
            face.landmarks.reserve(Face::LandmarkCount);
            // Landmarks are kept as fractions of the fitted image, so they hold for any size of
            // the picture: x = 512 of 2048 is 0.25, which is pixel 1500 of a 6000 pixel wide
            // photo.
            for (const QPoint &p : points)
                face.landmarks.append(QPointF(qreal(p.x()) / w, qreal(p.y()) / h));
            face.updateParts();
            faces.append(face);
        }
    } catch (const std::exception &e) {
        // An exception must not leave the thread's run, and faces found before it are discarded
        // too.
        faces.clear();
        errorText = QString::fromLocal8Bit(e.what());
    }
}

FaceRecognize::FaceRecognize()
    : loader(new FaceRecognizeLoader)
    , m_recognizer(new Recognizer)
    , models(new FaceModels)
{
    // Queued, so the slots run on this object's thread, where they may touch widgets and the
    // document. The event can arrive after another call has already handed the result over; filled
    // then makes it return at once.
    connect(loader, &QThread::finished, this, &FaceRecognize::innerLoaderFinished, Qt::QueuedConnection);
    connect(m_recognizer, &QThread::finished, this, &FaceRecognize::innerRecognizeFinished, Qt::QueuedConnection);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FaceRecognize::stopThreads);
}

FaceRecognize::~FaceRecognize()
{
    stopThreads();
    delete loader;
    delete m_recognizer;
}

// Neither thread is interrupted: this blocks until the current load and detection end. The
// destructor needs it before deleting the threads, and both use models, which is destroyed after
// them.
void FaceRecognize::stopThreads()
{
    loader->wait();
    m_recognizer->wait();
}

QString FaceRecognize::systemModelPath() { return g_systemModelPath; }
void FaceRecognize::setSystemModelPath(const QString &path) { g_systemModelPath = path; }

QString FaceRecognize::modelFile()
{
    const QString own = AppPaths::findDataFile(QStringLiteral("faces.dat"));
    if (!own.isEmpty())
        return own;
    if (!g_systemModelPath.isEmpty() && QFileInfo(g_systemModelPath).isFile())
        return g_systemModelPath;
    return QStringLiteral("faces.dat");
}

void FaceRecognize::startLoader()
{
    if (loader->isRunning())
        return;
    loader->setModels(models.get());
    loader->modelPath = modelFile();
    loaderStarted = true;
    loader->start(QThread::InheritPriority);
}

// Also true for a loader that was never started, since wait() returns at once and errorText is
// empty; recognize checks loaderStarted for that reason.
bool FaceRecognize::waitForLoader()
{
    loader->wait();
    return loader->errorText.isEmpty();
}

bool FaceRecognize::isRecognizing() const { return m_recognizer->isRunning(); }

void FaceRecognize::innerLoaderFinished()
{
    if (loader->errorText.isEmpty())
        return;
    MainWindow::showWarningBox(nullptr, tr("Error"), loader->errorText);
}

void FaceRecognize::recognize(QImage &image)
{
    loader->wait();
    if (!loaderStarted) {
        TLOG_INFO << "FaceRecognize::recognize: the face models were not loaded";
        return;
    }
    if (!loader->errorText.isEmpty()) {
        TLOG_ERROR << "FaceRecognize::recognize: no face models";
        return;
    }
    Document *doc = Engine::instance()->currentDocument();
    // Only one detection at a time: the running one reads the image replaced here.
    m_recognizer->wait();
    // Set only after the wait above, since the recognizer's input must not change during a run.
    // From here the result is pending for targetDocument, where 0 stands for no document and never
    // matches in pendingFor.
    filled = false;
    targetDocument = doc ? doc->serial : 0;
    // Copies of a QImage share this key until one is modified, which lets detectedOn recognise the
    // same picture without comparing pixels.
    imageKey = image.cacheKey();
    m_recognizer->setInput(models.get(), image);
    m_recognizer->start(QThread::InheritPriority);
}

bool FaceRecognize::pendingFor(quint64 documentSerial) const
{
    return !filled && documentSerial != 0 && documentSerial == targetDocument;
}

void FaceRecognize::innerRecognizeFinished() { waitAndFillPreset(); }

void FaceRecognize::loadAutoPortrait()
{
    if (!autoPortrait.isEmpty())
        return;
    const QString relative = QStringLiteral("auto/portrait.json");
    const QString path = AppPaths::findDataFile(relative);
    QFile file(path.isEmpty() ? relative : path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << FileErrorTag << "Couldn't open file:" << file.fileName() << file.errorString();
        return;
    }
    if (file.size() > MaxAutoPortraitBytes) {
        qDebug() << FileErrorTag << tr("Json is empty:") << file.fileName() << "file too large";
        return;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (json.isNull()) {
        qDebug() << FileErrorTag << tr("Json is empty:") << file.fileName() << error.errorString();
        return;
    }
    // Kept for later hand-overs. After a failure the object stays empty, so the next hand-over
    // tries the file again.
    autoPortrait = json.object();
}

void FaceRecognize::waitAndFillPreset()
{
    if (filled)
        return;
    Engine *engine = Engine::instance();
    m_recognizer->wait();
    if (cancelled) {
        filled = true;
        TLOG_INFO << "FaceRecognize: detection cancelled, result dropped";
        return;
    }
    // Opening or closing a photo: the result waits for its own document.
    if (engine->faceMaskAbort)
        return;
    // From here the result is used up, even if no document is open or another one is current. A
    // failed detection still reaches handOver with no faces, which clears the document's old face
    // records.
    filled = true;
    if (!m_recognizer->errorText.isEmpty())
        TLOG_ERROR << m_recognizer->errorText;
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (doc->serial != targetDocument) {
        TLOG_INFO << "FaceRecognize: faces of another photo dropped";
        return;
    }
    handOver();
}

void FaceRecognize::handOver()
{
    Engine *engine = Engine::instance();
    engine->endNormalView();
    Document *doc = engine->currentDocument();
    loadAutoPortrait();
    Preset &p = doc->preset;
    p.glamourPresets.clear();
    p.autoImprove.portraits.clear();
    const QVector<Face> &faces = m_recognizer->faces;
    for (const Face &face : faces) {
        GlamourPreset record;
        record.face = face;
        record.face.createMasks(p.mainImg);
        p.glamourPresets.append(record);
        if (!autoPortrait.isEmpty())
            p.autoImprove.portraits.append(record);
    }
    // Applied to all portraits at once, after the loop has filled the list.
    if (!autoPortrait.isEmpty())
        GlamourPreset::jsonToEffect(autoPortrait, p.autoImprove.portraits, QString());

    // Automatic improvement is switched on only if faces were found and its value is still 0;
    // otherwise just the face records change.
    if (!faces.isEmpty() && p.autoImprove.value == 0) {
        AutoImprovePreset &ai = p.autoImprove;
        ai.portrait = ai.curve = ai.contrast = true;
        ai.hdr = ai.exposure = ai.vibrance = ai.sky = false;
        if (AutoWidget *popup = engine->autoWidget())
            popup->setPreset(p);
        // Copied before storeOld and apply run, so the history entry holds the new switches but
        // nothing those two calls may change in ai.
        if (!doc->history.isEmpty())
            doc->history.last().autoImprove = ai;
        // The base state takes the same seven switches.
        AutoImprovePreset &base = doc->basePreset.autoImprove;
        base.portrait = base.curve = base.contrast = true;
        base.hdr = base.exposure = base.vibrance = base.sky = false;
        ai.storeOld(p);
        ai.apply(p);
        if (BasicCorrectionWidget *basic = engine->basicCorrectionWidget()) {
            basic->setExposure(p.exposure.value);
            basic->setVibrance(p.vibrance.value);
        }
        emit engine->setPreset(p);
        engine->compute();
    }
    TLOG_INFO << "GlamourWidget::recognizeFinished" << faces.size();
}
