#pragma once
// The scan dialog: source choice, the scanner's own interface or our settings
// (resolution, paper size, colour mode), and the acquisition of one page.
#include "twainclient.h"
#include "frpapersize.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressDialog;
class QPushButton;
class QThread;
class RadioGroup;

// Choices remembered from one scan to the next while the library stays loaded.
struct ScanSettingsMemory
{
    QString LastSourceName;
    int LastPaperWidth = 0;
    int LastPaperHeight = 0;
    int LastResolution = 0;
    int LastColorMode = 0;
};
ScanSettingsMemory &lastScanSettings();

class TfrmScanner : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool searching READ isSearching)
public:
    explicit TfrmScanner(QWidget *parent = nullptr);
    ~TfrmScanner() override;

    // Creates the source client when there is none; false when no source manager is available.
    bool InitTwain();
    TwainClient *twain() const { return FTwain.get(); }

    // Looks for the sources on a worker thread while the dialog shows that it searches;
    // the list (or the no-scanner note) follows when the search ends. When no source
    // manager is available the dialog says so and closes.
    void startSourceSearch();
    bool isSearching() const { return m_search != nullptr; }
    // Runs events until a search that is under way has ended.
    void waitForSourceSearch();

    void ReloadSources();
    void CheckPageSizes();
    void SaveScanSettings();
    // Selected paper in the source's units; 0 for the whole bed or an item without a size.
    double PaperWidth() const;
    double PaperHeight() const;
    // Size entry of the selected paper item, or null when it has none.
    const tagSIZE *selectedPaperSize() const;
    const TPaperSizes &paperSizes() const { return FPaperSizes; }
    int unit() const { return FUnit; }
    double resolution() const { return FRes; }

    // Sends the chosen settings, starts the acquisition and waits for its end;
    // true when a bitmap was saved (its path is DstFileName).
    bool Acquire();
    // Longest wait for an acquisition to end.
    void setAcquireTimeLimit(int milliseconds) { m_timeLimit.setInterval(milliseconds); }
    // The window shown while a page is read (lines read of those expected, Cancel); null
    // when no acquisition runs.
    QProgressDialog *progressWindow() const { return m_progress.get(); }
    // Stops a running acquisition at the user's request: the source is cancelled, nothing is saved.
    void cancelAcquisition();
    // Brings the progress window of a running acquisition to the front.
    void raiseProgress();

    void cbSourcesChange();
    void chbUseDialogClick();
    void cbPaperSizeChange();

    QString DstFileName;
    bool ScanProcessing = false;
    // The scanner's words for the error that ended the last scan; empty when none did.
    QString m_scanError;
    // The file and reason when the last page read could not be saved; empty when it was.
    QString m_saveError;
    double FScanWidth = 0;
    double FScanHeight = 0;

    QGroupBox *GroupBoxScan;
    QComboBox *cbSources;
    // Says that the scanners are being looked for, or that none was found; hidden while the list has sources.
    QLabel *LabelNoScanner;
    QCheckBox *chbUseDialog;
    QGroupBox *gbScanSettings;
    QLabel *LabelResolution;
    QComboBox *cbResolution;
    QLabel *LabelPaperSize;
    QComboBox *cbPaperSize;
    RadioGroup *rgColorMode;
    QPushButton *btOk;
    QPushButton *ButtonCancel;

public slots:
    // Ends a wait that went on too long: the source is stopped, nothing is saved.
    void acquireTimeLimitReached();
    // Closing with OK stores the choices for the next dialog.
    void done(int result) override;

private slots:
    void TwainTwainAcquire(int index, const QImage &image, bool *cancel);
    void TwainAcquireError(int index, int errorCode, int additional);
    void TwainAcquireCancel(int index);

signals:
    void sourceSearchEnded();

private:
    std::unique_ptr<TwainClient> makeClient();
    void finishSourceSearch();
    // Waits for the worker without running events.
    void finishSourceSearchNow();
    void endAcquisition();
    void showAccessError();
    void showProgress();
    void updateProgress();

    std::unique_ptr<TwainClient> FTwain;
    int FUnit = 0;
    TPaperSizes FPaperSizes;
    double FRes = 0;
    std::unique_ptr<TwainClient> m_searchClient;
    QThread *m_search = nullptr;
    bool m_searchLoaded = false;
    QEventLoop m_wait;
    QTimer m_timeLimit;
    std::unique_ptr<QProgressDialog> m_progress;
    QTimer m_progressTimer;
};

// Sets Enabled of every direct child widget of group to the group's own.
void EnableGroupChildren(QGroupBox *group);
