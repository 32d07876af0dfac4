/*
 * Builds the window that shows installed extensions on the left and purchasable ones in two
 * columns on the right. startCatalogue() sets the look, fills in defaults and starts the
 * connection check. The answer reaches updateStateConnection(), which runs a Parser in a thread of
 * its own, online or from the cache, or shows a failure text. The Parser's signals arrive as
 * queued calls in the window's thread and add tiles there; the tile counters drive headings and
 * paging. Clicks come back through signal mappers that carry a page number, a program path or an
 * order link.
 */
#include "online/pluginwidget.h"

#include "gui/shell/urlopener.h"
#include "online/checkconnection.h"
#include "online/onlinefetch.h"
#include "platform/apppaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalMapper>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

const QString TileStyle = QStringLiteral("background-color:rgb(49, 51, 55);border-radius: 5px;");
const QString Rouble = QStringLiteral(" ") + QChar(0x20BD);

QFont arial(int pixelSize, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// W cannot be deduced from the arguments and must be named in the call. The parent owns the
// widget; the object name lets findChild() and style sheets address it.
template <class W> W *named(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

template <class L> L *makeLayout(const char *name, int spacing, const QMargins &margins = QMargins())
{
    auto *l = new L;
    l->setObjectName(QLatin1String(name));
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

// A list that only displays: no scroll bars, no selection, no focus. Together with eventFilter(),
// which blocks the wheel, this leaves the page, Next and Back buttons to move it. Per-item
// scrolling makes each stop land on a whole tile.
QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *w = named<QListWidget>(parent, name);
    w->setFocusPolicy(Qt::NoFocus);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setSelectionMode(QAbstractItemView::NoSelection);
    w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    w->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    QFont font = w->font();
    font.setKerning(false);
    w->setFont(font);
    return w;
}

// Names, descriptions and prices come from record and list files. Plain text shows any markup in
// them literally, where the default format would detect and render it.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The grey gradient buttons (Open, "Extension directory").
QString greyButtonStyle(const QString &extra)
{
    // The extra text goes inside the first rule, so it must consist of complete declarations
    // ending in a semicolon, as in "text-align:left;padding-left:11px;".
    return QStringLiteral(
               "QPushButton{%1color:white;border-radius:3px;border:none;"
               "background-color:qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgb(75, 82, 94), stop:1 rgb(111, 122, 139));}"
               "QPushButton:pressed{padding-top:5px;}"
               "QPushButton:hover{background-color:qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgb(95, 104, 119), "
               "stop:1 rgb(87, 95, 108));}")
        .arg(extra);
}

// One-sided padding on press shifts the picture the way the arrow points: padding-top pushes it
// down, padding-bottom up. The 21 pixel radius is half of the 42 pixel button, which makes it
// round.
QString arrowStyle(bool down)
{
    return QStringLiteral("QPushButton{border-radius:21px;border:none;border-image:none;background-color:rgb(68, 70, 78);}"
                          "QPushButton:hover{background-color:rgb(106, 117, 138);}"
                          "QPushButton:disabled{background-color:rgb(38, 40, 48);}"
                          "QPushButton:pressed{%1:6px;}")
        .arg(down ? QStringLiteral("padding-top") : QStringLiteral("padding-bottom"));
}

} // namespace

// Holds pointers only: setupUi() creates the widgets with the dialog as parent, so deleting the
// Form leaves them to the dialog. The pointers are unset until setupUi() has run.
struct PluginWidget::Form
{
    QVBoxLayout *verticalLayout_5;
    QHBoxLayout *horizontalLayout_5;
    QVBoxLayout *verticalLayout_2;
    QLabel *pwLabelYourExtensions;
    QVBoxLayout *verticalLayout;
    QListWidget *pwListWidgetYourExtensions;
    QHBoxLayout *horizontalLayout_3;
    QLabel *label;
    QFrame *line;
    QVBoxLayout *verticalLayout_3;
    QHBoxLayout *horizontalLayout_4;
    QLabel *pwLabelAccessToBuy;
    QHBoxLayout *horizontalLayout;
    QListWidget *pwListWidgetAccessToBuyCol1;
    QListWidget *pwListWidgetAccessToBuyCol2;
    QHBoxLayout *horizontalLayout_2;
    QLabel *pwLabelIndex;
    QPushButton *pwButtonBack;
    QPushButton *pwButtonNext;
    QLabel *label_2;
    QVBoxLayout *verticalLayout_4;
    QLabel *label_3;
    QPushButton *pwButtonSite;

    void setupUi(QDialog *dialog)
    {
        dialog->setObjectName(QStringLiteral("PluginWidget"));
        dialog->resize(1030, 555);
        dialog->setWindowTitle(PluginWidget::tr("PluginWidget"));
        verticalLayout_5 = makeLayout<QVBoxLayout>("verticalLayout_5", 0);
        dialog->setLayout(verticalLayout_5);
        horizontalLayout_5 = makeLayout<QHBoxLayout>("horizontalLayout_5", 22, QMargins(17, 30, 29, 9));
        verticalLayout_5->addLayout(horizontalLayout_5);

        verticalLayout_2 = makeLayout<QVBoxLayout>("verticalLayout_2", 0);
        pwLabelYourExtensions = named<QLabel>(dialog, "pwLabelYourExtensions");
        pwLabelYourExtensions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pwLabelYourExtensions->setTextFormat(Qt::PlainText);
        verticalLayout_2->addWidget(pwLabelYourExtensions);
        verticalLayout = makeLayout<QVBoxLayout>("verticalLayout", 0, QMargins(0, 17, 0, 0));
        pwListWidgetYourExtensions = makeList(dialog, "pwListWidgetYourExtensions");
        verticalLayout->addWidget(pwListWidgetYourExtensions);
        horizontalLayout_3 = makeLayout<QHBoxLayout>("horizontalLayout_3", 5, QMargins(0, 10, 0, 10));
        label = named<QLabel>(dialog, "label");
        horizontalLayout_3->addWidget(label);
        verticalLayout->addLayout(horizontalLayout_3);
        verticalLayout_2->addLayout(verticalLayout);
        horizontalLayout_5->addLayout(verticalLayout_2);

        line = named<QFrame>(dialog, "line");
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setMaximumWidth(1);
        horizontalLayout_5->addWidget(line);

        verticalLayout_3 = makeLayout<QVBoxLayout>("verticalLayout_3", 0);
        horizontalLayout_4 = makeLayout<QHBoxLayout>("horizontalLayout_4", 0);
        pwLabelAccessToBuy = named<QLabel>(dialog, "pwLabelAccessToBuy");
        pwLabelAccessToBuy->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pwLabelAccessToBuy->setTextFormat(Qt::PlainText);
        horizontalLayout_4->addWidget(pwLabelAccessToBuy);
        verticalLayout_3->addLayout(horizontalLayout_4);
        horizontalLayout = makeLayout<QHBoxLayout>("horizontalLayout", 21, QMargins(0, 17, 0, 19));
        pwListWidgetAccessToBuyCol1 = makeList(dialog, "pwListWidgetAccessToBuyCol1");
        pwListWidgetAccessToBuyCol2 = makeList(dialog, "pwListWidgetAccessToBuyCol2");
        horizontalLayout->addWidget(pwListWidgetAccessToBuyCol1);
        horizontalLayout->addWidget(pwListWidgetAccessToBuyCol2);
        verticalLayout_3->addLayout(horizontalLayout);
        horizontalLayout_2 = makeLayout<QHBoxLayout>("horizontalLayout_2", 5);
        pwLabelIndex = named<QLabel>(dialog, "pwLabelIndex");
        pwButtonBack = named<QPushButton>(dialog, "pwButtonBack");
        pwButtonNext = named<QPushButton>(dialog, "pwButtonNext");
        label_2 = named<QLabel>(dialog, "label_2");
        // Keeps the row at the height of the 42 pixel arrow buttons while those are still hidden.
        label_2->setMinimumHeight(42);
        for (QWidget *w : {static_cast<QWidget *>(pwLabelIndex), static_cast<QWidget *>(pwButtonBack),
                           static_cast<QWidget *>(pwButtonNext), static_cast<QWidget *>(label_2)})
            horizontalLayout_2->addWidget(w);
        verticalLayout_3->addLayout(horizontalLayout_2);
        horizontalLayout_5->addLayout(verticalLayout_3);

        verticalLayout_4 = makeLayout<QVBoxLayout>("verticalLayout_4", 0);
        label_3 = named<QLabel>(dialog, "label_3");
        label_3->setAlignment(Qt::AlignCenter);
        label_3->setWordWrap(true);
        label_3->setTextFormat(Qt::PlainText);
        verticalLayout_4->addWidget(label_3);
        pwButtonSite = named<QPushButton>(dialog, "pwButtonSite");
        pwButtonSite->setContextMenuPolicy(Qt::NoContextMenu);
        verticalLayout_4->addWidget(pwButtonSite);
        verticalLayout_5->addLayout(verticalLayout_4);
    }

    QList<QListWidget *> lists() const
    {
        return {pwListWidgetYourExtensions, pwListWidgetAccessToBuyCol1, pwListWidgetAccessToBuyCol2};
    }
};

PluginWidget::PluginWidget(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), ui(new Form)
{
    // The Parser's signals cross threads, and a queued call can only copy an itemModel that the
    // meta-type system knows.
    qRegisterMetaType<itemModel>();
    ui->setupUi(this);
    // Made with the window so tiles can arrive before any reading starts.
    pageMapper = new QSignalMapper(this);
    startMapper = new QSignalMapper(this);
    linkMapper = new QSignalMapper(this);
    connect(linkMapper, &QSignalMapper::mappedString, this, &PluginWidget::openLink);
    connect(startMapper, &QSignalMapper::mappedString, this, &PluginWidget::startApplication);
    connect(pageMapper, &QSignalMapper::mappedInt, this, &PluginWidget::scrollingExtensionsMenu);
    connect(ui->pwButtonNext, &QPushButton::clicked, this, &PluginWidget::setNextCurrent);
    connect(ui->pwButtonBack, &QPushButton::clicked, this, &PluginWidget::setBackCurrent);
}

PluginWidget::~PluginWidget()
{
    stopWorker();
    delete ui;
}

// The flag comes first. quit() ends event loops, including the one a fetch waits in, but a running
// Parser slot leaves its entry loop only by checking the flag. In the other order the slot could
// take the cut-off fetch for an ordinary failure and go on to report the entry.
void PluginWidget::stopWorker()
{
    stopFlag->store(true);
    for (QThread *thread : {checkThread.data(), workerThread.data()}) {
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }
}

QString PluginWidget::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/extensions");
}

// Styles the widgets, then hides all but label_3, the status line; later steps show the parts they
// need. It also connects the site button, so a second call would make one click open the page
// twice: run it once per window.
void PluginWidget::initLook()
{
    setStyleSheet(QStringLiteral("background-color:rgb(27, 29, 31);"));
    for (QLabel *label : {ui->pwLabelAccessToBuy, ui->pwLabelIndex, ui->pwLabelYourExtensions})
        label->setFont(arial(14));
    ui->pwLabelAccessToBuy->setStyleSheet(QStringLiteral("color: rgb(100, 104, 108);padding-left: 2px;"));
    ui->pwLabelIndex->setStyleSheet(QStringLiteral("color: rgb(100, 104, 108);"));
    ui->pwLabelYourExtensions->setStyleSheet(QStringLiteral("color: rgb(100, 104, 108);"));
    ui->pwLabelYourExtensions->setContentsMargins(0, 3, 0, 0);
    ui->pwLabelIndex->setContentsMargins(30, 0, 0, 0);

    for (QListWidget *column : {ui->pwListWidgetAccessToBuyCol1, ui->pwListWidgetAccessToBuyCol2}) {
        // Two rows show at a time: with a row every 216 pixels and tiles 197 high, the second ends
        // at 216 + 197 = 413, inside 418. setNextCurrent() counts on these two rows.
        column->setFixedSize(341, 418);
        column->setIconSize(QSize(68, 80));
        column->setGridSize(QSize(0, 216));
        column->setSpacing(0);
    }
    // Exactly four tiles fit: 3 * 103 + 97 = 406. The paging code uses the same 4, so height,
    // grid, tile size and page size must change together.
    ui->pwListWidgetYourExtensions->setFixedSize(239, 406);
    ui->pwListWidgetYourExtensions->setGridSize(QSize(0, 103));
    ui->pwListWidgetYourExtensions->setAutoScrollMargin(16);
    ui->line->setStyleSheet(QStringLiteral("background-color: rgb(6, 6, 6);"));
    const QString listStyle = QStringLiteral(
        "QListWidget{border:none;outline:none;border-image:none;background:transparent;}"
        "QListWidget::item, QListWidget::item:selected, QListWidget::item:selected:!active,"
        "QListWidget::item:active, QListWidget::item:!active, QListWidget::item:hover{background:transparent;}"
        "QPushButton{border-color:transparent;}");
    for (QListWidget *l : ui->lists())
        l->setStyleSheet(listStyle);

    for (QWidget *w : {static_cast<QWidget *>(ui->pwLabelAccessToBuy), static_cast<QWidget *>(ui->pwLabelYourExtensions),
                       static_cast<QWidget *>(ui->pwListWidgetYourExtensions), static_cast<QWidget *>(ui->label),
                       static_cast<QWidget *>(ui->pwListWidgetAccessToBuyCol1),
                       static_cast<QWidget *>(ui->pwListWidgetAccessToBuyCol2), static_cast<QWidget *>(ui->pwLabelIndex),
                       static_cast<QWidget *>(ui->pwButtonBack), static_cast<QWidget *>(ui->pwButtonNext),
                       static_cast<QWidget *>(ui->label_2), static_cast<QWidget *>(ui->pwButtonSite),
                       static_cast<QWidget *>(ui->line)})
        w->hide();
    ui->label_3->show();

    const struct
    {
        QPushButton *button;
        const char *picture;
        bool down;
    } arrows[] = {{ui->pwButtonNext, ":/resources/PluginWidget/arrowNext.png", true},
                  {ui->pwButtonBack, ":/resources/PluginWidget/arrowBack.png", false}};
    for (const auto &a : arrows) {
        a.button->setFixedSize(42, 42);
        a.button->setIconSize(QSize(42, 42));
        a.button->setFocusPolicy(Qt::NoFocus);
        a.button->setIcon(QIcon(QLatin1String(a.picture)));
        a.button->setStyleSheet(arrowStyle(a.down));
    }
    ui->pwButtonBack->setEnabled(false);

    ui->label_3->setStyleSheet(QStringLiteral("color: rgb(100, 104, 108);"));
    ui->label_3->setContentsMargins(0, 0, 0, 50);
    ui->label_3->setFont(arial(20, QFont::Bold));

    ui->pwButtonSite->setText(tr("Extension directory"));
    ui->pwButtonSite->setFont(arial(14));
    ui->pwButtonSite->setFixedSize(151, 33);
    ui->pwButtonSite->setStyleSheet(greyButtonStyle(QString()));
    ui->verticalLayout_4->setAlignment(ui->pwButtonSite, Qt::AlignCenter);
    connect(ui->pwButtonSite, &QPushButton::clicked, this, &PluginWidget::goToWebsite);
}

// Returns at once; the rest follows from the answer of the connection check. Empty arguments take
// the defaults, so the Parser never gets an empty folder from here. Call it once, as initLook()
// requires.
void PluginWidget::startCatalogue(const QString &folder, const QString &baseAddress, const QString &recordName,
                                  const QString &iconName)
{
    initLook();
    dataFolder = folder.isEmpty() ? defaultDataFolder() : folder;
    catalogueUrl = baseAddress.isEmpty() ? AppPaths::siteAddress() + QStringLiteral("/plugins") : baseAddress;
    recordFileName = recordName.isEmpty() ? QStringLiteral("test.txt") : recordName;
    iconFileName = iconName.isEmpty() ? QStringLiteral("news1.png") : iconName;
    QDir().mkpath(dataFolder);

    ui->pwButtonSite->hide();
    ui->label_3->setText(tr("Checking connection"));
    progressTimer = new QTimer(this);
    progressTimer->setInterval(1000);
    connect(progressTimer, &QTimer::timeout, this, &PluginWidget::updateProgressBar);
    progressTimer->start();
    // SLOT() passes the name as text, so renaming updateStateConnection or changing its parameter
    // still compiles and breaks the call only at run time.
    checkThread = CheckConnection::start(this, SLOT(updateStateConnection(bool)));
}

void PluginWidget::updateProgressBar()
{
    ++progressTicks;
    // Shows 1, 2, 3 and then 0 dots in turn, one step a second: tick 5 gives 5 % 4 = 1 dot.
    ui->label_3->setText(tr("Checking connection") + QString(progressTicks % 4, QLatin1Char('.')));
}

// Chooses the source. Online, the catalogue is downloaded and the old cache entries are cleared on
// the way; offline, the cache is read. Only an offline start without a single numbered entry
// folder ends in the failure text.
void PluginWidget::updateStateConnection(bool state)
{
    if (progressTimer)
        progressTimer->stop();
    const QString folder = QDir(dataFolder).absolutePath();
    if (!state && Parser::cachedEntries(folder).isEmpty()) {
        showLoadFailure();
        return;
    }

    // Neither object gets a parent: moveToThread() refuses an object that has one, and both are
    // released through the deleteLater connections below.
    auto *thread = new QThread;
    auto *parser = new Parser(folder, catalogueUrl, recordFileName, iconFileName);
    parser->setStopFlag(stopFlag);
    parser->moveToThread(thread);
    connect(thread, &QThread::started, parser, state ? &Parser::readCatalogue : &Parser::readCachedCatalogue);
    workerThread = thread;

    ui->pwButtonSite->hide();
    ui->label_3->hide();
    for (QWidget *w : {static_cast<QWidget *>(ui->pwLabelAccessToBuy),
                       static_cast<QWidget *>(ui->pwListWidgetAccessToBuyCol1),
                       static_cast<QWidget *>(ui->pwListWidgetAccessToBuyCol2), static_cast<QWidget *>(ui->pwLabelIndex),
                       static_cast<QWidget *>(ui->label_2)})
        w->show();
    // The filter sits on the viewports because a list's wheel events are delivered there.
    for (QListWidget *l : ui->lists())
        l->viewport()->installEventFilter(this);

    // The end runs in steps: the Parser's finished() quits the thread's loop and schedules the
    // Parser's deletion in that thread, then the thread's own finished() releases the thread
    // object. The thread is started last, after all connections are made, so that no early signal
    // is lost.
    connect(parser, &Parser::finished, thread, &QThread::quit);
    connect(parser, &Parser::finished, parser, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Queued with a copy: the reading never waits on the window, which may close meanwhile.
    connect(parser, &Parser::sendItemForBuyMenu, this, &PluginWidget::setItemForBuyMenu, Qt::QueuedConnection);
    connect(parser, &Parser::sendItemForExtensionsMenu, this, &PluginWidget::setItemForExtensionsMenu);
    thread->start(QThread::InheritPriority);
}

void PluginWidget::showLoadFailure()
{
    ui->label_3->setText(
        tr("Failed to load program extension data. To view available extensions, go to the site."));
    ui->label_3->show();
    ui->pwButtonSite->show();
}

void PluginWidget::goToWebsite()
{
    UrlOpener::open(QUrl(AppPaths::siteAddress() + QStringLiteral("/addons/list-addons.php")));
}

void PluginWidget::openLink(const QString &link)
{
    // Only https pages open; the opener refuses anything else.
    UrlOpener::open(QUrl(link, QUrl::TolerantMode));
}

// Checks the path again at the click, since the program may have gone after the tile was made. A
// relative path is refused because it would depend on the current directory. The program starts
// detached and without arguments, so it can outlive this window.
void PluginWidget::startApplication(const QString &path)
{
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isAbsolute() || !program.isFile() || !program.isExecutable()) {
        qDebug() << OnlineFetch::Tag << "not a program:" << path;
        return;
    }
    if (!QProcess::startDetached(program.absoluteFilePath(), QStringList()))
        qDebug() << OnlineFetch::Tag << "could not start" << path;
}

// Swallows the wheel over the lists so that they move only in the steps of the buttons and the two
// purchase columns are not scrolled separately. Other events pass through.
bool PluginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        for (QListWidget *l : ui->lists()) {
            if (watched == l->viewport())
                return true;
        }
    }
    return false;
}

// Decides whether a name calls for the notice of a new extension. A stored true means seen. The
// first sighting stores false and emits the signal, and a false entry emits it again on later
// calls until hideNewLabel() sets the stored names to true. From then on newLabelsHidden also
// marks names that arrive later as seen.
void PluginWidget::checkNewExtension(const QString &name)
{
    if (name.isEmpty())
        return;
    // A name from the network is one key, never a path of groups.
    QString key = name;
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    QSettings settings;
    settings.beginGroup(QLatin1String(SeenGroup));
    // Compared as text because a stored bool may come back from the settings file as the string
    // "true".
    if (settings.value(key).toString() == QLatin1String("true") || newLabelsHidden) {
        settings.setValue(key, true);
        return;
    }
    if (!settings.contains(key))
        settings.setValue(key, false);
    emit onShowNewPlugin();
}

void PluginWidget::hideNewLabel()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SeenGroup));
    for (const QString &key : settings.allKeys())
        settings.setValue(key, true);
    newLabelsHidden = true;
}

// ---- tiles and paging ----

QPoint PluginWidget::badgeTextOrigin(const QString &discount)
{
    // A single digit is narrower, so it starts 4 pixels further along, at 25 instead of 21, to
    // keep the text near the same middle.
    return discount.size() == 1 ? QPoint(25, -9) : QPoint(21, -9);
}

int PluginWidget::saleDiscount(const QString &discount)
{
    bool ok = false;
    const int value = discount.trimmed().toInt(&ok);
    // 0 means no sale: "15" and " 15 " give 15, while "15%", "-5" and "101" give 0 and the tile
    // shows the normal price. 100 is accepted and leads to a sale price of 0.
    return ok && value > 0 && value <= 100 ? value : 0;
}

// Rounds to a whole number, halves away from zero: 1990 at 25 percent is 1492.5 and becomes 1493.
// The bound of 2^40 keeps value times 100 far below 2^53, so the product is exact in a double.
// Text that is not a whole number, such as "1 990", gives 0.
qint64 PluginWidget::discountedPrice(const QString &price, int discount)
{
    const qint64 value = price.trimmed().toLongLong();
    if (value <= 0 || value > (qint64(1) << 40))
        return 0;
    return std::llround(double(value) * (100 - discount) / 100.0);
}

// Appends a tile and keeps the list a whole number of pages by padding it with empty fillers. With
// 5 extensions there are 3 fillers in rows 5 to 7; the sixth call removes them, puts its tile in
// row 5 and adds 2 fillers. Without them scrollToItem() could not bring the first tile of a short
// last page to the top.
void PluginWidget::setItemForExtensionsMenu(const QString &pathToExe, const QString &name)
{
    QListWidget *list = ui->pwListWidgetYourExtensions;
    if (extensionCount == 0) {
        ui->pwLabelYourExtensions->show();
        list->show();
        ui->line->show();
        ui->horizontalLayout_3->setContentsMargins(100, 35, 100, 25);
    }
    checkNewExtension(name);
    // extensionCount is still the old count here, which is also the row of the first filler; each
    // removal moves the next one into that row. takeItem() hands the item over, hence the delete.
    // A full page has no fillers, and without this test the loop would run four times.
    if (extensionCount % 4 != 0) {
        for (int i = 0; i < 4 - extensionCount % 4; ++i)
            delete list->takeItem(extensionCount);
    }
    ++extensionCount;
    ui->pwLabelYourExtensions->setText(tr("Your extensions") + QStringLiteral(" (") +
                                       QString::number(extensionCount) + QLatin1Char(')'));
    if (extensionCount > 4) {
        if (ui->label->isVisibleTo(this))
            ui->label->hide();
        // Rounded up: 5 tiles need (5 + 3) / 4 = 2 pages, 8 still 2, and 9 need 3. The fifth tile
        // creates the first two buttons together, as pageButtonCount is still 0.
        const int pages = (extensionCount + 3) / 4;
        for (int index = pageButtonCount; index < pages; ++index)
            addPageButton(index);
    }
    addExtensionTile(list, name, pathToExe);
    if (extensionCount % 4 != 0) {
        for (int i = 0; i < 4 - extensionCount % 4; ++i)
            addFillerTile(list);
    }
}

void PluginWidget::addPageButton(int index)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("pageButton%1").arg(index));
    button->setFixedSize(10, 10);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-color:transparent;border-image:url(:/resources/PluginWidget/page.png);}"
        "QPushButton:hover, QPushButton:focus{border-image:url(:/resources/PluginWidget/pageHover.png);}"));
    ui->horizontalLayout_3->addWidget(button);
    // The mapped index is the page number that scrollingExtensionsMenu() multiplies by 4.
    // qOverload<> below picks the map() without arguments from its overloads.
    pageMapper->setMapping(button, index);
    connect(button, &QPushButton::clicked, pageMapper, qOverload<>(&QSignalMapper::map));
    ++pageButtonCount;
    // Focus selects the highlighted picture, so the first page starts out marked as current.
    if (index == 0)
        button->setFocus(Qt::OtherFocusReason);
}

// Button 2 brings row 8 to the top. An index past the last page finds no item, and the list stays
// where it is.
void PluginWidget::scrollingExtensionsMenu(int indexButton)
{
    QListWidget *list = ui->pwListWidgetYourExtensions;
    if (QListWidgetItem *item = list->item(indexButton * 4))
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void PluginWidget::addExtensionTile(QListWidget *list, const QString &name, const QString &pathToExe)
{
    auto *tile = new QWidget;
    tile->resize(239, 97);
    tile->setStyleSheet(TileStyle);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(22, 3, 0, 13);

    QLabel *title = plainLabel(name);
    title->setObjectName(QStringLiteral("extensionName"));
    title->setWordWrap(true);
    title->setContentsMargins(0, 0, 0, 0);
    title->setFixedWidth(195);
    title->setFont(arial(16, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color:rgb(227, 227, 227);"));
    column->addWidget(title);

    auto *open = new QPushButton(tr("      Open"));
    open->setObjectName(QStringLiteral("openButton"));
    open->setFont(arial(14));
    open->setFixedSize(131, 33);
    open->setFocusPolicy(Qt::NoFocus);
    open->setStyleSheet(greyButtonStyle(QStringLiteral("text-align:left;padding-left:11px;")));
    open->setIcon(QIcon(QStringLiteral(":/resources/PluginWidget/open.png")));
    // Without a usable program there is nothing to open.
    open->setEnabled(!pathToExe.isEmpty());
    startMapper->setMapping(open, pathToExe);
    connect(open, &QPushButton::clicked, startMapper, qOverload<>(&QSignalMapper::map));
    column->addWidget(open);

    // The constructor appends the item to the list, which then owns it and, through
    // setItemWidget(), the tile. The size hint gives the row its 97 pixels, since the item has no
    // text of its own to size it.
    auto *item = new QListWidgetItem(list);
    item->setSizeHint(QSize(239, 97));
    list->setItemWidget(item, tile);
}

void PluginWidget::addFillerTile(QListWidget *list)
{
    auto *tile = new QWidget;
    tile->resize(239, 97);
    // Must have the size of a real tile, or the last page would not fill four rows.
    auto *item = new QListWidgetItem(list);
    item->setSizeHint(QSize(239, 97));
    list->setItemWidget(item, tile);
}

// Deals items out in order of arrival: the 1st, 3rd and 5th go to the first column, the 2nd and
// 4th to the second, judged by buyCount before it is increased. The first column is therefore as
// long as the second or one longer, which is why paging counts its rows. An item without a title,
// as from a record that did not arrive, is dropped and not counted.
void PluginWidget::setItemForBuyMenu(const itemModel &item)
{
    if (item.title.isEmpty())
        return;
    QListWidget *col1 = ui->pwListWidgetAccessToBuyCol1;
    if (col1->count() == 3)
        col1->setCurrentRow(0);
    checkNewExtension(item.title);
    if (buyCount % 2 == 1) {
        addPurchaseTile(ui->pwListWidgetAccessToBuyCol2, item.icon, item.title, item.description, item.price,
                        item.order, item.discount, item.isNew);
    } else {
        ui->pwButtonNext->setEnabled(true);
        addPurchaseTile(col1, item.icon, item.title, item.description, item.price, item.order, item.discount,
                        item.isNew);
    }
    // Two rows fit, so the arrows appear with the third row of the first column, that is with the
    // fifth item.
    if (col1->count() > 2) {
        ui->pwButtonNext->show();
        ui->pwButtonBack->show();
    }
    ++buyCount;
    ui->pwLabelAccessToBuy->setText(tr("Available for purchase") + QStringLiteral(" (") + QString::number(buyCount) +
                                    QLatin1Char(')'));
}

// Moves both columns one row on, taking the first column's current row as the top one shown. As
// two rows fit, the last useful top row is n - 2. With n = 5 and r = 2 the button is disabled (2
// >= 5 - 3) and the step to row 3 still happens; from row 3 nothing moves.
void PluginWidget::setNextCurrent()
{
    QListWidget *col1 = ui->pwListWidgetAccessToBuyCol1;
    const int n = col1->count();
    // currentRow() is -1 until a row has been made current.
    int r = qMax(0, col1->currentRow());
    ui->pwButtonBack->setEnabled(true);
    if (r >= n - 3)
        ui->pwButtonNext->setEnabled(false);
    if (r >= n - 2)
        return;
    ++r;
    for (QListWidget *column : {col1, ui->pwListWidgetAccessToBuyCol2}) {
        column->setCurrentRow(r);
        if (QListWidgetItem *row = column->item(r))
            column->scrollToItem(row, QAbstractItemView::PositionAtTop);
    }
}

void PluginWidget::setBackCurrent()
{
    QListWidget *col1 = ui->pwListWidgetAccessToBuyCol1;
    int r = col1->currentRow();
    ui->pwButtonNext->setEnabled(true);
    // From row 1 the button is disabled and the step to row 0 still happens; at row 0, or at -1
    // when no row is current, there is nothing left to do.
    if (r < 2) {
        ui->pwButtonBack->setEnabled(false);
        if (r <= 0)
            return;
    }
    --r;
    for (QListWidget *column : {col1, ui->pwListWidgetAccessToBuyCol2}) {
        column->setCurrentRow(r);
        if (QListWidgetItem *row = column->item(r))
            column->scrollToItem(row, QAbstractItemView::PositionAtTop);
    }
}

// Builds one card: the icon on the left; on the right the title with an optional sale badge, the
// description, and the buy button with the prices. The card sits in a group box whose title is the
// novelty mark, and that box becomes the widget of a new list row. Widgets made here without a
// parent get one from the layout they join, so the list ends up owning the whole tile.
void PluginWidget::addPurchaseTile(QListWidget *list, const QImage &icon, const QString &title,
                                   const QString &description, const QString &price, const QString &order,
                                   const QString &discountText, bool isNew)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("purchaseCard"));
    card->resize(337, 192);
    card->setStyleSheet(TileStyle + QStringLiteral("border-image: none;"));
    auto *form = new QFormLayout(card);
    form->setVerticalSpacing(0);
    form->setContentsMargins(0, 0, 0, 0);

    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("purchaseIcon"));
    if (!icon.isNull())
        picture->setPixmap(QPixmap::fromImage(icon.scaled(68, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->setAlignment(Qt::AlignTop);
    // 19 pixels of left margin + 68 of icon = 87. The width is fixed, so the texts line up even
    // when there is no icon.
    picture->setFixedWidth(87);
    picture->setContentsMargins(19, 30, 0, 0);
    picture->setStyleSheet(QStringLiteral("background-color:none;"));

    auto *text = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    QLabel *titleLabel = plainLabel(title);
    titleLabel->setObjectName(QStringLiteral("purchaseTitle"));
    titleLabel->setWordWrap(true);
    titleLabel->setFixedSize(190, 54);
    titleLabel->setContentsMargins(24, 5, 0, 0);
    titleLabel->setAlignment(Qt::AlignVCenter);
    QFont font = arial(16, QFont::Bold);
    titleLabel->setFont(font);
    titleLabel->setStyleSheet(QStringLiteral("color:rgb(227, 227, 227);background-color:none;"));
    titleRow->addWidget(titleLabel, 0, Qt::AlignLeft);

    const int discount = saleDiscount(discountText);
    if (discount > 0) {
        const QString badgeText = QString::number(discount);
        QImage badge = QImage(QStringLiteral(":/resources/PluginWidget/sale.png"))
                           .scaled(54, 54, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Turns the whole coordinate system, so badgeTextOrigin() gives a point measured along the
        // turned axes.
        painter.rotate(48);
        painter.setPen(QColor(228, 228, 228));
        // Reuses the title's bold font; the title label holds its own copy and stays at 16 pixels.
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::PreferAntialias);
        painter.setFont(font);
        painter.drawText(badgeTextOrigin(badgeText), badgeText + QStringLiteral(" %"));
        painter.end();
        auto *badgeLabel = new QLabel;
        badgeLabel->setObjectName(QStringLiteral("saleBadge"));
        badgeLabel->setPixmap(QPixmap::fromImage(badge));
        // The number exists only as pixels in the badge, so the accessible name carries it as
        // text.
        badgeLabel->setAccessibleName(badgeText + QStringLiteral(" %"));
        badgeLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        badgeLabel->setContentsMargins(0, 0, 0, 0);
        badgeLabel->setStyleSheet(QStringLiteral("background-color:none;padding-right: -1px;"));
        titleRow->addWidget(badgeLabel);
    }
    text->addLayout(titleRow);

    QLabel *descriptionLabel = plainLabel(description);
    descriptionLabel->setObjectName(QStringLiteral("purchaseDescription"));
    descriptionLabel->setFixedSize(250, 164);
    descriptionLabel->setContentsMargins(22, 5, 25, 0);
    descriptionLabel->setAlignment(Qt::AlignTop);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setFont(arial(12));
    descriptionLabel->setStyleSheet(QStringLiteral("color:rgb(193, 193, 193);background-color:none;"));
    text->addWidget(descriptionLabel);

    auto *orderRow = new QHBoxLayout;
    orderRow->setSpacing(30);
    orderRow->setContentsMargins(21, 21, 0, 14);
    auto *buy = new QPushButton(tr("      Buy"));
    buy->setObjectName(QStringLiteral("buyButton"));
    // Starts afresh: font is still bold here, and has been altered if a badge was painted.
    font = arial(14);
    buy->setFont(font);
    buy->setFixedSize(131, 34);
    buy->setFocusPolicy(Qt::NoFocus);
    buy->setIcon(QIcon(QStringLiteral(":/resources/PluginWidget/iconBuy.png")));
    buy->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:none;text-align:left;color:white;padding-left:11px;padding-right:0px;"
        "padding-top:8px;padding-bottom:8px;border-radius:3px;border:none;"
        "background-color:qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgb(45, 104, 31), stop:1 rgb(85, 158, 81));}"
        "QPushButton:pressed{padding-top:10px;padding-bottom:6px;"
        "background-color:qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgb(102, 183, 108), stop:1 rgb(54, 135, 54));}"
        "QPushButton:hover{background-color:qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgb(74, 147, 74), "
        "stop:1 rgb(95, 177, 101));}"));
    // The order text is stored as the mapped string and reaches openLink() on a click.
    linkMapper->setMapping(buy, order);
    connect(buy, &QPushButton::clicked, linkMapper, qOverload<>(&QSignalMapper::map));
    orderRow->addWidget(buy);

    auto *prices = new QVBoxLayout;
    prices->setSpacing(0);
    // The price is shown as the record wrote it, without a numeric check; only the sale price
    // further down is computed.
    QLabel *priceLabel = plainLabel(price + Rouble);
    priceLabel->setObjectName(QStringLiteral("purchasePrice"));
    priceLabel->setContentsMargins(0, 0, 0, 0);
    // Without a sale the price stands alone in large type. With one it is struck out and the
    // reduced price follows below it: 1990 at 25 percent shows 1990 struck out and then 1493.
    if (discount < 1) {
        priceLabel->setFont(arial(18));
        priceLabel->setStyleSheet(QStringLiteral("color:rgb(227, 227, 227);background-color:none;"));
        prices->addWidget(priceLabel);
    } else {
        QFont struck = arial(14);
        struck.setStrikeOut(true);
        priceLabel->setFont(struck);
        priceLabel->setStyleSheet(
            QStringLiteral("color:rgb(144, 145, 147);text-decoration: line-through;background-color:none;"));
        prices->addWidget(priceLabel);
        QLabel *newPrice = plainLabel(QString::number(discountedPrice(price, discount)) + Rouble);
        newPrice->setObjectName(QStringLiteral("purchaseSalePrice"));
        newPrice->setContentsMargins(0, 0, 0, 0);
        newPrice->setFont(arial(18));
        newPrice->setStyleSheet(QStringLiteral("color:rgb(204, 78, 78);background-color:none;"));
        prices->addWidget(newPrice);
    }
    orderRow->addLayout(prices);
    text->addLayout(orderRow);
    form->addRow(picture, text);

    auto *frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("purchaseFrame"));
    const QString frameStyle = QStringLiteral(
        "QGroupBox{border-style:solid;background-color:rgb(49, 51, 55);font:bold 12px \"Arial\";border-radius:5px;"
        "margin-top:5px;}");
    if (isNew) {
        frame->setTitle(tr("Novelty"));
        frame->setStyleSheet(frameStyle + QStringLiteral(
            "QGroupBox::title{background-color:rgb(255, 255, 0);color:rgb(49, 51, 55);subcontrol-origin:margin;"
            "border-radius:3px;left:14px;padding:1px 5px 3px 5px;}"));
    } else {
        frame->setStyleSheet(frameStyle);
    }
    auto *frameLayout = new QHBoxLayout(frame);
    // The card is opaque: below the title, or it would cover it.
    frameLayout->setContentsMargins(0, isNew ? 14 : 0, 0, 0);
    frameLayout->addWidget(card);

    auto *row = new QListWidgetItem(list);
    // The 197 here is the tile height on which the two visible rows set up in initLook() are
    // based.
    row->setSizeHint(QSize(337, 197));
    list->setItemWidget(row, frame);
}
