#pragma once
// Worker of a batch run: restores and/or colourises a list of image files one after
// another and writes each result as a JPEG into an output folder.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class BatchColorize : public QThread
{
    Q_OBJECT
public:
    explicit BatchColorize(QObject *parent = nullptr);
    ~BatchColorize() override;

    // The job, written before the thread starts.
    QStringList files;
    QString outputFolder;
    bool useOutsideColorizer = false;
    bool colorizeImages = false;
    bool restoreImages = false;
    // Read before each file; a set flag ends the run.
    std::atomic<bool> stopRequested{false};

    // What the run did, read after it finished.
    struct Outcome {
        QStringList written;    // output paths
        QStringList unreadable; // inputs that could not be read
        QStringList failed;     // inputs whose restoration or colourisation gave no image
        QStringList unwritten;  // inputs whose result could not be saved
        bool stopped = false;   // files were left because of a stop request
        int problems() const { return int(unreadable.size() + failed.size() + unwritten.size()); }
    };
    Outcome outcome() const;

    // The name of a result: the file name without its last suffix, step suffixes and ".jpg"; a taken name
    // (an existing file or one in taken) gets "_2", "_3", ... before ".jpg".
    static QString outputPath(const QString &folder, const QString &input, const QString &suffix,
                              const QStringList &taken);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    Outcome m_outcome;
};
