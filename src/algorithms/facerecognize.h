#pragma once
// Finds the faces of the current photograph on worker threads and hands them to
// the document that was current when the detection started: one per-face record
// each, with its part masks. Lives on the GUI thread; the Engine owns one.
#include "tools/face.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>
#include <QVector>

#include <memory>

class FaceModels;

// Loads the two face models.
class FaceRecognizeLoader : public QThread
{
public:
    QString errorText;
    FaceModels *models = nullptr;
    QString modelPath;

    void setModels(FaceModels *value) { models = value; }

protected:
    void run() override;
};

// Detects the faces and their landmarks in one image.
class Recognizer : public QThread
{
public:
    static constexpr int FitSize = 2048;

    QString errorText;
    QVector<Face> faces;
    QImage image;
    const FaceModels *models = nullptr;

    void setInput(const FaceModels *value, const QImage &input)
    {
        models = value;
        image = input;
    }
    // The detection on image scaled to fit fitSize; faces is emptied first, so a
    // failed run leaves none.
    void detect(const QSize &fitSize);
    // image scaled to fit fitSize keeping its aspect ratio (smooth), in 8-bit grey.
    static QImage fittedGrey(const QImage &image, const QSize &fitSize);

protected:
    void run() override { detect(QSize(FitSize, FitSize)); }
};

class FaceRecognize : public QObject
{
    Q_OBJECT
public:
    FaceRecognize();
    ~FaceRecognize() override;

    // When set, a hand-over waits for the detection and drops its result.
    bool cancelled = false;

    void startLoader();
    // Starts a detection on a copy of image for the current document. Refused
    // (logged) when the models failed to load or the loader never started.
    void recognize(QImage &image);
    bool isRecognizing() const;
    // Hands the last detection to the document it was started for, once. With the
    // Engine's face-mask abort raised it only waits: the result stays pending.
    void waitAndFillPreset();
    // A detection result waits for the document with this serial.
    bool pendingFor(quint64 documentSerial) const;
    // The pending result is not handed over (a running detection still ends).
    void dropPending() { filled = true; }
    // Whether the last detection was started for this document on this picture.
    bool detectedOn(quint64 documentSerial, const QImage &image) const
    {
        return documentSerial != 0 && documentSerial == targetDocument && image.cacheKey() == imageKey;
    }
    void loadAutoPortrait();
    bool waitForLoader();
    Recognizer *recognizer() const { return m_recognizer; }
    // Stops and waits for both threads.
    void stopThreads();

    // "faces.dat" of the data folders, else the system's 68-landmark model, else
    // the bare name (which then fails to open).
    static QString modelFile();
    // The system model's path (tests point it elsewhere).
    static void setSystemModelPath(const QString &path);
    static QString systemModelPath();

private slots:
    void innerLoaderFinished();
    void innerRecognizeFinished();

private:
    void handOver();

    FaceRecognizeLoader *loader;
    Recognizer *m_recognizer;
    bool filled = true; // nothing pending until the first detection
    bool loaderStarted = false;
    quint64 targetDocument = 0;
    qint64 imageKey = 0; // the picture of the last detection
    QJsonObject autoPortrait;
    std::unique_ptr<FaceModels> models;
};
