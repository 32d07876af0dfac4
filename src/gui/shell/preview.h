#pragma once
// The strip of thumbnails under the view: the image files of the open photo's
// folder, oldest first, in a window of at most maxWindowSize files that moves
// when the user reaches either end. A click opens a file; the context menu shows
// it in the file manager or moves it to the trash.
#include <QIcon>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

class OpenImageFile;
class QAbstractItemDelegate;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QThread;

class Preview : public QWidget
{
    Q_OBJECT
public:
    explicit Preview(QWidget *parent = nullptr);
    // Stops every lister and loader and waits for their threads.
    ~Preview() override;

    void init(const QString &dummyIconPath, const QString &editedIconPath, int iconWidth, int iconHeight,
              int maxWindowSize, bool wholeFolder, int sortFlags);
    void setItemDelegate(QAbstractItemDelegate *delegate);
    void setButtonsVisible(bool visible);
    void setButtonsEnabled(bool enabled);
    bool hasNext() const;
    bool hasPrevious() const;
    void setPath(const QString &folder);
    void setCurrentFile(const QString &path);
    void updateItemIcon(const QString &path, bool edited);

    // The form's parts and the window, for tests.
    QListWidget *list() const { return carousel; }
    QPushButton *backButton() const { return previewButtonBack; }
    QPushButton *nextButton() const { return previewButtonNext; }
    QStringList fileNames() const { return files; }
    QString folder() const { return currentPath; }
    int windowStart() const { return firstIndex; }
    int windowStop() const { return windowEnd; }
    int windowLength() const { return windowSize; }
    // Threads of listers and loaders still running.
    int runningThreads() const;
    // Whether row holds a thumbnail (a placeholder does not).
    bool isLoaded(int row) const;

public slots:
    void setNextCurrentItem();
    void setBackCurrentItem();

signals:
    void emitCurrPathChanged(QString path);
    QStringList allFormats();
    bool checkIcon(QString path);
    void emitAddFilesForLoading(int shift, int startPos);
    void emitAddFilesForBackLoading(int shift, int startPos);
    void emitSetItem(int number);
    void emitRemoveItem(int numItem, int startPos, int maxCountImages);
    void emitDeleteOIF();
    // The folder's listing arrived (and the current file, if already named, is
    // selected), or a file left it.
    void listChanged();

private slots:
    void getNameFiles(QStringList files);
    void updateWidget(QImage image, int numItem, int startPos, int generation);
    void itemSingleClick(QListWidgetItem *item);
    void updateItem();
    void updateItemForScroll(int position);
    void showContextMenu(QPoint pos);
    void showInCatalog();
    void removeFromDisk();
    void changeCountThreads();
    void setPressedSlider();

private:
    // An OK-only message naming path (the text's %1).
    void tellFailure(const QString &title, const QString &text, const QString &path);
    friend class TestPreview;
    void startLoader(int shift);
    void openRow(int row);
    void addPlaceholders(const QString &iconPath, int count);
    QIcon makeIcon(const QString &path) const;
    void moveWindowForward(int n);
    void moveWindowBack(int n);
    // Tells the running loaders through emit; false when none of them is working,
    // so the caller starts a loader itself.
    bool loadersWorking() const;
    QString filePath(int index) const;
    // Index in files of the open file, or -1 when the list does not hold it.
    int shownIndex() const;
    void stopThreads();

    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *previewButtonBack = nullptr;
    QListWidget *carousel = nullptr;
    QPushButton *previewButtonNext = nullptr;

    QStringList files;
    QString currentPath;
    QString dummyIconPath;
    QString editedIconPath;
    int iconWidth = 200;
    int iconHeight = 150;
    int windowSize = 20;
    int maxWindowSize = 20;
    int windowEnd = 0;
    int firstIndex = 0;
    int totalFiles = 0;
    int activeLoaders = 0;
    QThread *workerThread = nullptr;
    OpenImageFile *loader = nullptr;
    bool wholeFolder = false;
    bool sliderPressed = false;
    int sortFlags = 0;

    // Thumbnails carry the generation of the list they were made for: a new
    // folder or a removal starts a new one, and older thumbnails are dropped.
    int generation = 0;
    int folderGeneration = 0;
    // A current file named before the listing arrived.
    QString pendingCurrentFile;
    // The file last made current by setCurrentFile: the open one, which the strip
    // selects again after a right-click on another.
    QString shownFile;
    // The folder index the open file held when it was moved to the trash from the strip
    // (the next file has moved into it); the arrows step from there. -1 otherwise.
    int shownGap = -1;
    // The file for which the folder was last listed again because the listing lacked it.
    QString relistedFor;
    // Guards against the selection changes that moving the window causes.
    bool moving = false;
    // Every lister and loader with its thread, deleted on this thread once the
    // thread has ended (or by the destructor after stopping and waiting).
    struct Worker
    {
        QThread *thread;
        QObject *object;
        OpenImageFile *loader;  // null for a lister
    };
    QList<Worker> workers;
    void addWorker(QThread *thread, QObject *object, OpenImageFile *loader);
};
