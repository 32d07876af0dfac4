#pragma once
#include "imagefiles/imagereader.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QThread>

class AlterColorButton;
class LabelSpinBox;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SubSlider;

// Measures the size of a JPEG of the rendered picture by writing it, with the
// metadata the final save will carry, to "tmp.jpg" in the per-user data folder.
// Its inputs are set by the GUI thread only while the thread is not running.
class ImageSizeCalculator : public QThread
{
    Q_OBJECT
public:
    explicit ImageSizeCalculator(QObject *parent = nullptr);
    ~ImageSizeCalculator() override;

    // "488 KB", "2.38 MB": whole kibibytes (and mebibytes from 1 MiB on), 3 significant digits.
    static QString formatSize(qint64 bytes);
    // The file the estimate writes and deletes.
    static QString targetPath();

    QImage image;
    // Inputs of the next run: quality and the metadata choices as they were when it was asked for.
    int quality = 100;
    ImageMetadata metadata;
    bool deleteMetadata = false;

    // Results of the last run (read after finished).
    QString sizeText;
    qint64 measuredBytes = 0;
    int measuredQuality = 0;

protected:
    void run() override;

private:
    ImageReader writer; // never started: only its writer is used, with deleteMetadata of the run
};

// The JPEG options shown before a JPEG is written: quality, "Delete meta data"
// and the expected size of the file.
class SaveDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaveDialog(QWidget *parent = nullptr);
    ~SaveDialog() override;

    // Renders the document at full size and starts the first estimate.
    void prepareImage();
    // Blocks until no estimate runs.
    void waitCalculator();
    // Starts an estimate for the slider's quality, or marks one pending when one runs.
    void startEstimate();

    int quality = 100;
    ImageSizeCalculator calculator;
    bool calculatorIdle = true;
    bool recalcPending = false;

    QWidget *qualityWidget = nullptr;
    SubSlider *qualitySlider = nullptr;
    LabelSpinBox *qualitySpinBox = nullptr;
    QLabel *sizeLabel = nullptr;
    QCheckBox *IPTCcheckBox = nullptr;
    QCheckBox *EXIFcheckBox = nullptr;
    QCheckBox *GPScheckBox = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_7 = nullptr;
    QLineEdit *authorEdit = nullptr;
    QPlainTextEdit *commentTextEdit = nullptr;
    QPushButton *cancelButton = nullptr;
    AlterColorButton *completeButton = nullptr;

public slots:
    void on_qualitySlider_actionTriggered(int action);
    void on_completeButton_clicked();
    void on_cancelButton_clicked();
    void on_EXIFcheckBox_toggled(bool checked);
    void imageSizeCalculatorFinish();

private:
    void buildForm();
    // Hands the latest request to the idle calculator and starts it.
    void runCalculator();

    QGraphicsOpacityEffect *authorOpacity = nullptr;
    QGraphicsOpacityEffect *commentOpacity = nullptr;
};
