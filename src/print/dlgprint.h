#pragma once
#include "pagelayout.h"
#include "printermargins.h"
#include "vekpageformatmanager.h"

#include <QImage>
#include <QPrinter>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class KdDecimalSpinEdit;
class PreviewView;
class ProgressForm;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// The print program's window: preview of the laid-out sheets and the print settings.
class FormPrint : public QWidget
{
    Q_OBJECT
public:
    // appDirectory: the per-user data folder (with the user's formats file).
    explicit FormPrint(const QString &appDirectory, QWidget *parent = nullptr);
    ~FormPrint() override;

    // The image to lay out and the delete marker; an image handed over later replaces them.
    void setCommandLine(const QString &path, const QString &marker);
    QString imagePath() const { return m_pathStr; }
    // The folder a handed-over image must lie in to be deleted when the window goes.
    void setDeletableFolder(const QString &folder) { m_deletableFolder = folder; }

    // Seams for the modal dialogs. The save dialog returns false when cancelled; it gets the
    // filter text and the proposed type and name, and returns the chosen ones.
    using SaveDialogHandler =
        std::function<bool(QWidget *owner, const QString &filter, int *filterIndex, QString *fileName)>;
    static void setSaveDialogHandler(SaveDialogHandler handler);
    // Shown after a successful save instead of the final-save dialog.
    using FinalSaveHandler = std::function<void(QWidget *owner, const QString &fileName)>;
    static void setFinalSaveHandler(FinalSaveHandler handler);
    // Runs the formats editor instead of showing it (returns its result).
    using FormatsEditorHandler = std::function<int(class FormFormatsEditor *editor)>;
    static void setFormatsEditorHandler(FormatsEditorHandler handler);

    // The folder the save dialog opens in: the user's Pictures folder, else home.
    static QString saveFolder();

    // Name of the printer entry that prints into a PDF file.
    static QString pdfPrinterName();

    // Actions of the window.
    void loadFormats();
    void timerStartTimer();
    void updatePreviewTimerTimer();
    void formatsBoxChange();
    void printersBoxChange();
    void printButtonClick();
    // A save menu item: tag 0 PDF, 1 TIFF, 2 PNG, 3 JPEG of quality.
    void saveAsItem(int tag, int quality = 100);
    void buttonFormatsEditorClick();
    void pageNumberEditChange();
    void backPageButtonClick();
    void nextPageButtonClick();
    void handOver(const QString &path, const QString &marker);
    void loadSettings();
    void saveSettings();

    const QVector<QImage> &pages() const { return m_pages; }
    int currentPage() const { return m_shownPage; }
    int originalWidth() const { return m_originalWidth; }
    int originalHeight() const { return m_originalHeight; }
    PageFormat *selectedFormat() const;
    PageLayout::Settings layoutSettings() const;
    bool isTimerStartActive() const { return m_timerStart.isActive(); }
    bool isUpdatePreviewPending() const { return m_updatePreviewTimer.isActive(); }
    QString lastError() const { return m_lastError; }
    QPrinter *printer() { return &m_printer; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Margins;
    class Output;
    void buildUi();
    bool loadPreviewImage(); // true when the photo was loaded anew
    void updateOriginalSizes();
    void drawPreview();
    void runOutput(PageLayout::Mode mode, int fileType, const QString &fileName, int quality);
    bool hasPrinter() const;
    bool hasPicture() const { return !m_prewImg.isNull(); }
    void updateOutputButtons();
    void fieldChanged();
    bool askFileName(const QString &filter, int *filterIndex, QString *fileName);
    void deleteHandOffs();

    QString m_appDirectory;
    QString m_deletableFolder;
    QString m_pathStr;
    QString m_param2;
    QStringList m_toDelete;
    PageFormatsManager m_formats;
    QVector<PageFormat *> m_formatItems;
    QVector<QImage> m_pages;
    bool m_updating = false;
    bool m_building = false;
    int m_originalWidth = 0;
    int m_originalHeight = 0;
    int m_originalDpi = 300;
    QImage m_prewImg;
    QString m_loadedStamp; // file and state m_prewImg was loaded from
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<Margins> m_margins;
    int m_shownPage = -1;
    int m_handOvers = 0;
    QString m_lastError;
    QString m_warningText;

    QTimer m_updatePreviewTimer;
    QTimer m_timerStart;

    QComboBox *m_printersBox = nullptr;
    QPushButton *m_printerSettingsButton = nullptr;
    QComboBox *m_formatsBox = nullptr;
    QComboBox *m_positionBox = nullptr;
    QComboBox *m_dpiBox = nullptr;
    QComboBox *m_orientationBox = nullptr;
    KdDecimalSpinEdit *m_copies = nullptr;
    QComboBox *m_markersBox = nullptr;
    KdDecimalSpinEdit *m_fieldTop = nullptr;
    KdDecimalSpinEdit *m_fieldBottom = nullptr;
    KdDecimalSpinEdit *m_fieldLeft = nullptr;
    KdDecimalSpinEdit *m_fieldRight = nullptr;
    KdDecimalSpinEdit *m_fieldOffset = nullptr;
    PreviewView *m_preview = nullptr;
    QWidget *m_imagePanel = nullptr;
    QLabel *m_warningPanel = nullptr;
    QLabel *m_progressPanel = nullptr;
    QToolButton *m_backPageButton = nullptr;
    QToolButton *m_nextPageButton = nullptr;
    QLineEdit *m_pageNumberEdit = nullptr;
    QLabel *m_pageNumberLabel = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_saveAsButton = nullptr;
    QMenu *m_saveMenu = nullptr;
    ProgressForm *m_progressForm = nullptr;
};
