/*
 * Keeps a strip of thumbnails in step with a folder's file list: row r stands for files[firstIndex
 * + r]. setPath lays out placeholders and starts a lister thread; its names reach getNameFiles,
 * which starts a loader thread, and the images come back through updateWidget to replace the
 * placeholders. When the selection or the scroll bar reaches an end, the window moves and either a
 * working loader is told of the new files or a fresh one starts. A click or an arrow only asks for
 * a file through emitCurrPathChanged, while setCurrentFile records which file is open. init has to
 * run once before setPath, since it supplies the icon paths and sizes and connects the controls.
 */
#include "gui/shell/preview.h"

#include "core/logging.h"
#include "gui/dialogs/yesnodialog.h"
#include "imagefiles/listofnamefiles.h"
#include "imagefiles/openimagefile.h"
#include "platform/showinfolder.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>

namespace {
// Doubles as the mark of a row that has its thumbnail; placeholders get Qt::ItemIsEnabled alone.
// The flags are compared for equality, so giving a loaded item one more flag would make it count
// as a placeholder.
constexpr Qt::ItemFlags LoadedFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
// Files beyond the window's ends are brought in this many at a time.
constexpr int WindowStep = 5;

QPushButton *sideButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    button->setMinimumSize(21, 0);
    button->setMaximumSize(21, QWIDGETSIZE_MAX);
    return button;
}

// The freedesktop trash of the file's volume, or the user's; false when the file
// did not get there.
bool moveToRecycleBin(const QString &path)
{
    // The user's trash is made in the data folder, which must exist for that.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    return QFile::moveToTrash(path, &trashed);
}
} // namespace

// Builds and lays out the widgets only. Nothing reacts to clicks or scrolling until init makes the
// connections.
Preview::Preview(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(tr("Preview"));
    resize(662, 192);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setContentsMargins(0, 5, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout_2->addLayout(horizontalLayout);

    previewButtonBack = sideButton(this, "previewButtonBack");
    carousel = new QListWidget(this);
    carousel->setObjectName(QStringLiteral("carousel"));
    carousel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    carousel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    carousel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    carousel->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    // With auto-scroll on, the view would follow the current item by itself. updateItem and the
    // arrow slots call scrollToItem instead, so updateItem can leave the position alone while the
    // slider is held.
    carousel->setAutoScroll(false);
    carousel->setAutoScrollMargin(16);
    carousel->setSelectionMode(QAbstractItemView::SingleSelection);
    carousel->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    carousel->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    carousel->setViewMode(QListView::ListMode);
    carousel->setFlow(QListView::LeftToRight);
    carousel->setBatchSize(100);
    carousel->setCurrentRow(-1);
    // Left and Right stay the window's previous and next file after a click here.
    carousel->setFocusPolicy(Qt::NoFocus);
    previewButtonNext = sideButton(this, "previewButtonNext");
    horizontalLayout->addWidget(previewButtonBack);
    horizontalLayout->addWidget(carousel);
    horizontalLayout->addWidget(previewButtonNext);
}

Preview::~Preview() { stopThreads(); }

// Ends the workers and blocks until each thread has returned from what it was doing. The list is
// emptied first, so a finished handler has no entry left to delete a second time. Objects are
// deleted only after wait(), when their thread can no longer be running their code.
void Preview::stopThreads()
{
    emit emitDeleteOIF();
    const QList<Worker> all = workers;
    workers.clear();
    for (const Worker &w : all) {
        w.thread->quit();
        w.thread->wait();
        delete w.object;
        delete w.thread;
    }
    activeLoaders = 0;
    workerThread = nullptr;
    loader = nullptr;
}

// Call this before thread->start(), so that the finished connection is in place however quickly
// the thread ends. From here on the workers list owns both the thread and its object.
void Preview::addWorker(QThread *thread, QObject *object, OpenImageFile *loaderObject)
{
    workers.append({thread, object, loaderObject});
    workerThread = thread;
    // Disposed of here, on this thread, so calls into a loader never meet a deleted one.
    connect(thread, &QThread::finished, this, [this, thread] {
        for (int i = 0; i < workers.size(); ++i) {
            if (workers[i].thread != thread)
                continue;
            const Worker w = workers.takeAt(i);
            if (loader == w.loader)
                loader = nullptr;
            if (workerThread == w.thread)
                workerThread = nullptr;
            // finished is emitted shortly before the thread has really ended, and deleting a
            // QThread that still runs is fatal, so this waits out the remainder.
            w.thread->wait();
            delete w.object;
            delete w.thread;
            if (w.loader)
                changeCountThreads();
            return;
        }
    }, Qt::QueuedConnection);
}

int Preview::runningThreads() const { return workers.size(); }

// Call it once: a second call would connect every signal again, and one click on an arrow would
// then step twice.
void Preview::init(const QString &dummyIconPath, const QString &editedIconPath, int iconWidth, int iconHeight,
                   int maxWindowSize, bool wholeFolder, int sortFlags)
{
    this->dummyIconPath = dummyIconPath;
    this->editedIconPath = editedIconPath;
    this->iconWidth = iconWidth;
    this->iconHeight = iconHeight;
    // windowSize shrinks for a folder with fewer files; maxWindowSize keeps the configured limit.
    windowSize = this->maxWindowSize = maxWindowSize;
    this->wholeFolder = wholeFolder;
    this->sortFlags = sortFlags;
    connect(previewButtonNext, &QPushButton::clicked, this, &Preview::setNextCurrentItem);
    connect(previewButtonBack, &QPushButton::clicked, this, &Preview::setBackCurrentItem);
    connect(carousel, &QListWidget::itemClicked, this, &Preview::itemSingleClick);
    connect(carousel, &QListWidget::itemSelectionChanged, this, &Preview::updateItem);
    carousel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(carousel, &QWidget::customContextMenuRequested, this, &Preview::showContextMenu);
    QScrollBar *bar = carousel->horizontalScrollBar();
    connect(bar, &QScrollBar::sliderMoved, this, &Preview::updateItemForScroll);
    connect(bar, &QScrollBar::sliderPressed, this, &Preview::setPressedSlider);
    connect(bar, &QScrollBar::sliderReleased, this, &Preview::setPressedSlider);
    setFixedHeight(iconHeight + 32);
    carousel->setIconSize(QSize(iconWidth, iconHeight));
}

void Preview::setItemDelegate(QAbstractItemDelegate *delegate) { carousel->setItemDelegate(delegate); }

void Preview::setButtonsVisible(bool visible)
{
    previewButtonBack->setVisible(visible);
    previewButtonNext->setVisible(visible);
}

void Preview::setButtonsEnabled(bool enabled)
{
    previewButtonBack->setEnabled(enabled);
    previewButtonNext->setEnabled(enabled);
}

bool Preview::hasNext() const
{
    // After the open file was removed, the next file holds its old index. With 5 files, removing
    // index 2 leaves 4 files and a gap of 2, so there is a next one; removing index 4 leaves a gap
    // of 4, equal to the size, so there is none.
    if (shownGap >= 0)
        return shownGap < files.size();
    return firstIndex + carousel->currentRow() != files.size() - 1;
}

bool Preview::hasPrevious() const
{
    if (shownGap >= 0)
        return shownGap > 0;
    return firstIndex + carousel->currentRow() != 0;
}

// The row counts from the start of the window, not of the folder. A row outside the strip has no
// item and reads as not loaded.
bool Preview::isLoaded(int row) const
{
    const QListWidgetItem *item = carousel->item(row);
    return item && item->flags() == LoadedFlags;
}

// Takes an index into files, not a row. Out of range gives an empty string, which callers use as
// their test for "no such file".
QString Preview::filePath(int index) const
{
    return index >= 0 && index < files.size() ? QDir(currentPath).filePath(files[index]) : QString();
}

// currentPath ends in a slash, so the folder part is compared with its slash: "/a/b/c.jpg" splits
// into "/a/b/" and "c.jpg".
int Preview::shownIndex() const
{
    const int slash = shownFile.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 && shownFile.left(slash + 1) == currentPath ? files.indexOf(shownFile.mid(slash + 1)) : -1;
}

// ---- showing a folder ----

void Preview::setPath(const QString &folderArgument)
{
    windowSize = maxWindowSize;
    // Forward slashes and one at the end give the folder the form that shownIndex and
    // setCurrentFile compare with the front of a file path.
    QString folder = QDir::fromNativeSeparators(folderArgument);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (folder == currentPath)
        return;
    emit emitDeleteOIF();
    ++generation;
    // Counted apart from generation, which a removal raises as well; this one changes only when a
    // folder is listed.
    ++folderGeneration;
    pendingCurrentFile.clear();
    shownFile.clear();
    shownGap = -1;
    files.clear();
    totalFiles = firstIndex = windowEnd = 0;
    if (carousel->count() > 0) {
        // Clearing the list can change the selection, and updateItem must not act on a strip that
        // is half reset.
        moving = true;
        carousel->clear();
        moving = false;
    }
    currentPath = folder;
    const QDir dir(folder);
    if (!dir.exists())
        return;

    QStringList filters;
    // The signal is used as a question whose answer is the connected slot's return value. A queued
    // connection would return nothing, so the slot has to be connected directly.
    for (const QString &suffix : emit allFormats())
        filters << QStringLiteral("*.") + suffix;
    // Only the number is needed, to lay out placeholders at once; the names come later from the
    // lister, so sorting here would be wasted.
    const int count = dir.entryList(filters, QDir::Files, QDir::NoSort).size();
    // With a limit of 20, a folder of 7 files gets a window of 7 and one of 300 gets 20, unless
    // the whole folder is wanted.
    if (wholeFolder || count < windowSize)
        windowSize = count;
    addPlaceholders(dummyIconPath, windowSize);
    if (carousel->count() > 0)
        carousel->setCurrentRow(0);

    auto *thread = new QThread;
    auto *lister = new ListOfNameFiles(dir, filters, sortFlags);
    lister->moveToThread(thread);
    connect(thread, &QThread::started, lister, &ListOfNameFiles::getListOfFiles);
    // The direct connection calls quit() from the lister's own thread. A queued one would need
    // this thread's event loop, which may be busy or waiting for that very thread to end.
    connect(lister, &ListOfNameFiles::returnNameFiles, thread, &QThread::quit, Qt::DirectConnection);
    // A listing of a folder shown before arrives too late and is dropped.
    const int listed = folderGeneration;
    connect(lister, &ListOfNameFiles::returnNameFiles, this, [this, listed](const QStringList &names) {
        if (listed == folderGeneration)
            getNameFiles(names);
    }, Qt::QueuedConnection);
    // The null loader makes loadersWorking pass this entry over, and its end does not lower
    // activeLoaders.
    addWorker(thread, lister, nullptr);
    thread->start(QThread::InheritPriority);
}

void Preview::getNameFiles(QStringList names)
{
    files = names;
    firstIndex = 0;
    totalFiles = files.size();
    // The folder may have changed since setPath counted it: the rows follow the listing.
    const int rows = wholeFolder ? totalFiles : qMin(totalFiles, maxWindowSize);
    if (rows != carousel->count()) {
        moving = true;
        while (carousel->count() > rows)
            delete carousel->takeItem(carousel->count() - 1);
        if (carousel->count() < rows)
            addPlaceholders(dummyIconPath, rows - carousel->count());
        moving = false;
        windowSize = rows;
    }
    // One past the last file in the window, so the window covers the indices from firstIndex up to
    // but not including windowEnd.
    windowEnd = windowSize;
    startLoader(0);
    if (!pendingCurrentFile.isEmpty()) {
        const QString path = pendingCurrentFile;
        // Cleared before the call, because setCurrentFile may list the folder again and name a new
        // pending file, which clearing afterwards would lose.
        pendingCurrentFile.clear();
        setCurrentFile(path);
    }
    emit listChanged();
}

// shift tells how the window last moved: 0 for a new list, n for n files that came in at the end,
// -n for n files that came in at the front. The loader is given the current window and generation,
// so those have to be up to date before the call.
void Preview::startLoader(int shift)
{
    auto *thread = new QThread;
    auto *made = new OpenImageFile(files, currentPath, iconWidth, iconHeight, windowSize, firstIndex, shift, generation);
    made->moveToThread(thread);
    connect(thread, &QThread::started, made, &OpenImageFile::open);
    connect(made, &OpenImageFile::finished, thread, &QThread::quit, Qt::DirectConnection);
    // Queued, so the icon is made and the list changed on the GUI thread, where pixmaps and
    // widgets belong.
    connect(made, &OpenImageFile::sendIcon, this, &Preview::updateWidget, Qt::QueuedConnection);
    // These connections are direct because a queued call would wait until open() returned to the
    // loader's event loop. The slots therefore run on this thread while open() may be running on
    // the other, so the data they share needs guarding in OpenImageFile.
    connect(this, &Preview::emitAddFilesForLoading, made, &OpenImageFile::addFiles, Qt::DirectConnection);
    connect(this, &Preview::emitAddFilesForBackLoading, made, &OpenImageFile::addBackFiles, Qt::DirectConnection);
    connect(this, &Preview::emitSetItem, made, &OpenImageFile::setFlagLoading, Qt::DirectConnection);
    connect(this, &Preview::emitRemoveItem, made, &OpenImageFile::removeItem, Qt::DirectConnection);
    connect(this, &Preview::emitDeleteOIF, made, &OpenImageFile::deleteOIF, Qt::DirectConnection);
    loader = made;
    addWorker(thread, made, made);
    ++activeLoaders;
    thread->start(QThread::InheritPriority);
}

// Each loader is asked, not just the newest, since an earlier one may still be busy. An entry in
// the list proves nothing by itself: a finished thread stays there until its queued handler runs.
bool Preview::loadersWorking() const
{
    for (const Worker &w : workers)
        if (w.loader && w.loader->isWorking())
            return true;
    return false;
}

void Preview::changeCountThreads() { activeLoaders = qMax(0, activeLoaders - 1); }

// Runs on press and on release alike, so the flag is true while the slider is held; updateItem
// then does not pull the view back to the current item.
void Preview::setPressedSlider() { sliderPressed = !sliderPressed; }

// ---- thumbnails ----

void Preview::updateWidget(QImage image, int numItem, int startPos, int made)
{
    if (made != generation)
        return;
    // numItem counts from the window start the loader used, and the window may have moved since.
    // Item 3 of a start at 10 is file 13: with firstIndex now 12 it belongs in row 1, with
    // firstIndex 15 it gives row -2 and is dropped.
    const int row = numItem + startPos - firstIndex;
    QListWidgetItem *item = carousel->item(row);
    if (row < 0 || !item)
        return;
    // A null image leaves the placeholder and its flags, so clicks and the context menu ignore
    // that row, though the arrows can still step to it.
    if (!image.isNull()) {
        item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(image)));
        item->setFlags(LoadedFlags);
    }
    const int index = firstIndex + row;
    emit emitSetItem(index);
    // Another signal used as a question. It comes after the thumbnail is set, because the badge is
    // painted onto the icon the item has at that moment.
    if (index < files.size() && emit checkIcon(filePath(index)))
        updateItemIcon(files[index], true);
}

void Preview::addPlaceholders(const QString &iconPath, int count)
{
    const QIcon icon = makeIcon(iconPath);
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(icon, QString());
        item->setFlags(Qt::ItemIsEnabled);
        carousel->addItem(item);
    }
}

// Reads and scales the image on the calling thread, so the functions that add placeholders make
// the icon once and share it among their rows.
QIcon Preview::makeIcon(const QString &path) const
{
    const QImage image = OpenImageFile::isPlainSuffix(QFileInfo(path).suffix())
                             ? OpenImageFile::readOriented(path, QSize(iconWidth, iconHeight), false)
                             : OpenImageFile::loadRawPreview(path);
    return QIcon(QPixmap::fromImage(OpenImageFile::coverCrop(image, iconWidth, iconHeight)));
}

void Preview::updateItemIcon(const QString &path, bool edited)
{
    // A bare file name works as well as a full path: without a slash lastIndexOf gives -1 and
    // mid(0) returns the whole name. The folder part is not compared.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int k = files.indexOf(name);
    QListWidgetItem *item = k >= firstIndex ? carousel->item(k - firstIndex) : nullptr;
    if (k < 0 || !item)
        return;
    QPixmap pixmap;
    if (edited) {
        // The badge goes on top of the present icon, so the photo is not read again.
        pixmap = item->icon().pixmap(iconWidth, iconHeight, QIcon::Normal, QIcon::Off);
        const QImage badge(editedIconPath);
        if (badge.width() >= iconWidth)
            return;
        QPainter painter(&pixmap);
        // Four pixels in from the bottom right corner: a 40 by 40 badge on a 200 by 150 icon is
        // drawn at 156, 106.
        painter.drawImage(iconWidth - badge.width() - 4, iconHeight - badge.height() - 4, badge);
    } else {
        // The badge is part of the icon's pixels, so taking it off means making the thumbnail anew
        // from the file.
        const QImage thumbnail = OpenImageFile(iconWidth, iconHeight).loadThumbnail(filePath(k));
        // An unreadable file keeps the icon it has.
        if (thumbnail.isNull())
            return;
        pixmap = QPixmap::fromImage(thumbnail);
    }
    item->setIcon(QIcon(pixmap));
}

// ---- choosing a file ----

void Preview::itemSingleClick(QListWidgetItem *item)
{
    if (!item || item->flags() != LoadedFlags)
        return;
    openRow(carousel->row(item));
}

// The row may lie outside the strip, even below zero, since filePath checks it against the whole
// folder. Past either end of the folder nothing is emitted.
void Preview::openRow(int row)
{
    const QString path = filePath(firstIndex + row);
    if (!path.isEmpty())
        emit emitCurrPathChanged(path);
}

void Preview::setNextCurrentItem()
{
    // The removed file's successor sits at the gap itself. When B goes from A B C D, the gap is 1
    // in A C D: next opens index 1, C, and back opens index 0, A.
    if (shownGap >= 0) {
        openRow(shownGap - firstIndex);
        return;
    }
    if (carousel->count() == 0 || !carousel->currentItem())
        return;
    const int row = carousel->currentRow();
    if (row < carousel->count() - 1)
        carousel->setCurrentRow(row + 1);
    // The current item and row are read afresh here, because setCurrentRow can run updateItem,
    // which may move the window and renumber the rows. Stepping to row 19 of a window of 20 can
    // bring in five files and leave the same file at row 14.
    carousel->scrollToItem(carousel->currentItem(), QAbstractItemView::EnsureVisible);
    // The arrows open the file they step to, whether or not its thumbnail has arrived.
    openRow(carousel->currentRow());
}

void Preview::setBackCurrentItem()
{
    // The file before the gap kept its index, hence the minus one. With the gap at 0 this asks for
    // index -1 and nothing opens.
    if (shownGap >= 0) {
        openRow(shownGap - 1 - firstIndex);
        return;
    }
    if (carousel->count() == 0 || !carousel->currentItem())
        return;
    const int row = carousel->currentRow();
    if (row > 0)
        carousel->setCurrentRow(row - 1);
    carousel->scrollToItem(carousel->currentItem(), QAbstractItemView::EnsureVisible);
    // The arrows open the file they step to, whether or not its thumbnail has arrived.
    openRow(carousel->currentRow());
}

void Preview::setCurrentFile(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    const QString name = path.mid(slash + 1);
    shownFile = path;
    // A file is open again, so the arrows step from the current row and no longer from a removed
    // file's place.
    shownGap = -1;
    if (files.isEmpty() && path.left(slash + 1) == currentPath) {
        // The listing has not arrived yet: the file is selected when it does.
        pendingCurrentFile = path;
        return;
    }
    const int k = files.indexOf(name);
    if (k < 0) {
        // A file the listing has not seen, added to the folder since it was listed: the folder
        // is listed again, once for that file.
        const QString folder = path.left(slash + 1);
        if (folder == currentPath && relistedFor != path) {
            // getNameFiles calls back into this method when the new listing arrives. If that
            // listing lacks the file too, for instance because its suffix is not among the
            // filters, this memory stops the folder from being listed over and over.
            relistedFor = path;
            // setPath returns at once for the folder already shown, so the old path has to go
            // first.
            currentPath.clear();
            setPath(folder);
            // Set after setPath, which clears both.
            shownFile = pendingCurrentFile = path;
        }
        return;
    }
    // Moves far enough to show the file with a few more beyond it. With a window of 20 from index
    // 0 and k = 27, n is 27 - 0 - 20 + 5 = 12: the window then starts at 12 and the file is in row
    // 15, provided the folder has files enough.
    if (k >= firstIndex + windowSize)
        moveWindowForward(k - firstIndex - windowSize + WindowStep);
    else if (k < firstIndex)
        moveWindowBack(firstIndex - k + WindowStep);
    // Uses firstIndex as the move left it, so the row has to be worked out after the window has
    // moved.
    carousel->setCurrentRow(k - firstIndex);
    if (QListWidgetItem *item = carousel->currentItem())
        carousel->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

// ---- the moving window ----

void Preview::updateItem()
{
    // While rows are being added or removed they do not yet match firstIndex and windowEnd, and
    // acting on such a change would start another move inside the first.
    if (moving)
        return;
    if (!sliderPressed && carousel->currentItem())
        carousel->scrollToItem(carousel->currentItem(), QAbstractItemView::EnsureVisible);
    if (wholeFolder || carousel->count() >= totalFiles)
        return;
    // Reaching the last or first row brings in the files beyond it. At the folder's own ends the
    // move functions cap the step to 0 and do nothing.
    const int row = carousel->currentRow();
    if (row + 1 == windowSize)
        moveWindowForward(WindowStep);
    else if (row == 0)
        moveWindowBack(WindowStep);
}

void Preview::updateItemForScroll(int position)
{
    if (wholeFolder || carousel->count() >= totalFiles)
        return;
    QScrollBar *bar = carousel->horizontalScrollBar();
    if (position == bar->minimum()) {
        // Steps one pixel off the end, as the list scrolls per pixel, so that the slider can reach
        // the end again and ask for more files.
        bar->setValue(1);
        moveWindowBack(WindowStep);
    } else if (position == bar->maximum()) {
        bar->setValue(bar->maximum() - 1);
        moveWindowForward(WindowStep);
    }
}

void Preview::moveWindowForward(int n)
{
    // Stops at the folder's last file: with 23 files and windowEnd at 20, a step of 5 becomes 3.
    n = qMin(n, totalFiles - windowEnd);
    if (n <= 0)
        return;
    moving = true;
    for (int i = 0; i < n; ++i)
        delete carousel->takeItem(0);
    addPlaceholders(dummyIconPath, n);
    moving = false;
    windowEnd += n;
    firstIndex += n;
    // Sent after the indices have changed, because the loaders are given the new window start.
    emit emitAddFilesForLoading(n, firstIndex);
    if (!loadersWorking())
        startLoader(n);
}

void Preview::moveWindowBack(int n)
{
    // Stops at the folder's first file: with firstIndex at 3, a step of 5 becomes 3.
    n = qMin(n, firstIndex);
    if (n <= 0)
        return;
    firstIndex -= n;
    windowEnd -= n;
    moving = true;
    for (int i = 0; i < n; ++i)
        delete carousel->takeItem(carousel->count() - 1);
    const QIcon icon = makeIcon(dummyIconPath);
    for (int i = 0; i < n; ++i) {
        auto *item = new QListWidgetItem(icon, QString());
        item->setFlags(Qt::ItemIsEnabled);
        carousel->insertItem(0, item);
    }
    moving = false;
    emit emitAddFilesForBackLoading(-n, firstIndex);
    if (!loadersWorking())
        startLoader(-n);
}

// ---- context menu ----

void Preview::showContextMenu(QPoint pos)
{
    if (carousel->count() == 0)
        return;
    QListWidgetItem *item = carousel->itemAt(pos);
    if (!item) {
        if (QListWidgetItem *current = carousel->currentItem())
            current->setSelected(false);
        return;
    }
    if (item->flags() != LoadedFlags)
        return;
    QMenu menu;
    menu.setFont(QApplication::font());
    menu.addAction(tr("Show in catalog"), this, &Preview::showInCatalog);
    menu.addAction(tr("Remove from disk"), this, &Preview::removeFromDisk);
    // Returns once the menu has closed and the chosen action has run. If that action removed the
    // open file, shownIndex gives -1 below and no row is made current.
    menu.exec(carousel->viewport()->mapToGlobal(pos));
    // The right-click made its item current; the open file is current again.
    if (shownIndex() >= 0)
        setCurrentFile(shownFile);
}

void Preview::showInCatalog()
{
    const QString path = filePath(firstIndex + carousel->currentRow());
    if (path.isEmpty() || showInFolder(path))
        return;
    TLOG_ERROR << "cannot show" << path << "in the file manager";
    // The listing may be older than the disk, so a file that has since vanished gets its own
    // message.
    tellFailure(tr("Show in catalog"), QFileInfo::exists(path)
                                           ? tr("The file manager could not be started for:\n%1")
                                           : tr("The file is no longer on disk:\n%1"),
                path);
}

void Preview::tellFailure(const QString &title, const QString &text, const QString &path)
{
    YesNoDialog failure(window());
    failure.setModal(true);
    failure.setOkOnly();
    failure.setWindowTitle(title);
    failure.setText(text.arg(QDir::toNativeSeparators(path)));
    failure.exec();
}

void Preview::removeFromDisk()
{
    QListWidgetItem *item = carousel->currentItem();
    const int r = item ? carousel->row(item) : -1;
    const int i = firstIndex + r;
    const QString path = filePath(i);
    if (!item || path.isEmpty())
        return;

    YesNoDialog question(window());
    question.setModal(true);
    question.setWindowTitle(tr("Remove from disk"));
    question.setText(tr("Move \"%1\" to the trash?").arg(files[i]));
    question.setYesText(tr("Yes"));
    question.setNoText(tr("No"));
    question.exec();
    if (question.answer != 1)
        return;
    // The list is touched only after the file has left its folder; a failure leaves the strip as
    // it was.
    if (!moveToRecycleBin(path)) {
        TLOG_ERROR << "cannot move" << path << "to the trash";
        tellFailure(tr("Remove from disk"), tr("The file could not be moved to the trash:\n%1"), path);
        return;
    }

    // Asked before the name leaves files, since shownIndex looks it up there.
    const bool wasShown = shownIndex() == i;
    moving = true;
    delete carousel->takeItem(r);
    files.removeAt(i);
    // An earlier gap moves down with the files behind the removed one: a gap of 5 becomes 4 when
    // index 2 goes. Removing the file at the gap itself leaves the number alone, as the next file
    // falls into place.
    if (wasShown)
        shownGap = i;
    else if (shownGap > i)
        --shownGap;
    totalFiles = files.size();
    // Thumbnails made before the removal name the old indices.
    ++generation;
    int shift = 0;
    // totalFiles is already one less. With 30 files and a window of 0 to 20, 19 < 29 holds: old
    // file 20 is now index 19 and fills the free row, so the window's bounds stay. With 20 files,
    // 19 < 19 fails and nothing follows.
    if (windowEnd - 1 < totalFiles) {
        // A file follows the window: it moves in at the end.
        addPlaceholders(dummyIconPath, 1);
        shift = 1;
    } else if (firstIndex > 0) {
        // The window reaches the folder's end: the file before it moves in at the front.
        --windowEnd;
        --firstIndex;
        auto *placeholder = new QListWidgetItem(makeIcon(dummyIconPath), QString());
        placeholder->setFlags(Qt::ItemIsEnabled);
        carousel->insertItem(0, placeholder);
        shift = -1;
    } else {
        --windowEnd;
    }
    moving = false;
    emit emitRemoveItem(i, firstIndex, shift == 0 ? windowSize - 1 : -1);
    // Comes after generation was raised, so this loader's thumbnails carry the new number and
    // updateWidget accepts them.
    if (shift != 0 && !loadersWorking())
        startLoader(shift);
    carousel->clearSelection();
    // The open file is gone from the list: no tile stands for it.
    if (shownGap >= 0)
        carousel->setCurrentItem(nullptr);
    // Emitted last, when files, window and gap have their new values, because a listener may well
    // ask hasNext and hasPrevious.
    emit listChanged();
}
