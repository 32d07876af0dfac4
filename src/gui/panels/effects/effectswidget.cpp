/*
 * Keeps a catalogue of effects grouped by category key, shows one category as a grid and writes
 * the clicked effect into the current document. Entries arrive complete through setEffects or
 * addNewEffect, or in two steps: prepareDummy makes blank ones and addEffect later fills each by
 * its path. The category box drives the view: its slot empties the list and builds fresh widgets
 * from m_entries. A click prepares effectPreset and baseEffectPreset, which strengthChanged blends
 * into the document for each slider value. List items belong to m_items and serve as keys for the
 * widgets and strengths, so a deleted item has to leave those maps too.
 */
#include "gui/panels/effects/effectswidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "core/logging.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/effectblend.h"
#include "services/usagetracker.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/hintpopups.h"
#include "gui/panels/historycommit.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/panels/strengthpopup.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/promotionbox.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/yesnodialog.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>

#include <cmath>
#include <new>

namespace {

// One pair for the whole program, not one per panel: the static setters store here, and
// deleteCurrentEffect falls back on its own dialogs while they are empty.
EffectsWidget::DeleteQuestion g_deleteQuestion;
EffectsWidget::DeleteFailure g_deleteFailure;

// Untranslated keys, as used in m_entries and chosenCategory. The category box shows their
// translations, so a key must go through translateName before it is compared with box text.
const QString FavoriteKey = QStringLiteral("Favorite");
const QString UserKey = QStringLiteral("My effects");
const QString OtherKey = QStringLiteral("Other");
// 16 MiB, or 16777216 bytes; readFavorite refuses a larger file before loading it into memory.
constexpr qint64 MaxFavoriteBytes = qint64(16) << 20;

QString favoritePath() { return Engine::instance()->dataPath() + QStringLiteral("effects/favorite.dat"); }
QString userEffectsFolder() { return Engine::instance()->dataPath() + QStringLiteral("effects"); }

// Turns a preview side in image pixels into an item side in screen units, plus 4 units of margin:
// 300 pixels at a scale factor of 2 give 150 + 4 = 154.
int scaledSide(int side)
{
    return int(std::lround(side / screenScaleFactor())) + 4;
}

// The offset goes the other way and grows with the scale factor, because it is counted in pixels:
// 2 at factor 1, 3 at 1.5 and 4 at 2. That is half of the margin added by scaledSide.
QPoint previewOffset()
{
    const int o = int(std::lround(2 * screenScaleFactor()));
    return QPoint(o, o);
}

// Whether path names a regular file inside folder (links resolved).
bool insideFolder(const QString &path, const QString &folder)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder gives
    // false. The slash added to root keeps a sibling such as "effects2" from matching "effects" by
    // prefix.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))
           && QFileInfo(canonical).isFile();
}

} // namespace

// ---- list entry widget

EffectItemWidget::EffectItemWidget(QWidget *parent)
    : DrawWidget(parent)
{
    drawAsPixmap = true;
    favorButton = new QPushButton(this);
    favorButton->setObjectName(QStringLiteral("favorButton"));
    favorButton->setCheckable(true);
    updateFavorTooltip();
    // The star sits at the top right of the preview: with a 200 pixel thumbnail at factor 2 it
    // starts at 100 - 28 = 72 and ends at 92, leaving 8 units to the edge.
    favorButton->setGeometry(int(previewThumbnailWidth() / screenScaleFactor() - 28), 5, 20, 20);
    favorButton->hide();
    connect(favorButton, &QPushButton::toggled, this, &EffectItemWidget::innerFavorChecked);
    // Without this attribute Qt sends no HoverEnter and HoverLeave, and event() would never show
    // the star.
    setAttribute(Qt::WA_Hover);
}

void EffectItemWidget::setFavorite(bool value)
{
    // The blocked toggled signal keeps innerFavorChecked from running, so a star set by the
    // program is not taken for a click. The tooltip therefore has to be refreshed by hand below.
    const QSignalBlocker blocker(favorButton);
    favorButton->setChecked(value);
    updateFavorTooltip();
}

void EffectItemWidget::updateFavorTooltip()
{
    favorButton->setToolTip(favorButton->isChecked()
                                ? QCoreApplication::translate("EffectItemWidget", "Remove from Favorite")
                                : QCoreApplication::translate("EffectItemWidget", "Add to Favorite"));
}

void EffectItemWidget::innerFavorChecked(bool value)
{
    updateFavorTooltip();
    emit favorChecked(value);
}

bool EffectItemWidget::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter)
        favorButton->show();
    else if (event->type() == QEvent::HoverLeave)
        favorButton->hide();
    // Hover events are passed on as well, so the base class still sees everything.
    return DrawWidget::event(event);
}

// ---- form

void EffectsWidget::Form::setupUi(QWidget *panel)
{
    panel->resize(344, 523);
    auto *grid = new QGridLayout(panel);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    // Grid row 0 stays empty; the header, promotion box, catalogue and button row take rows 1 to
    // 4.
    grid->addWidget(header, 1, 0);

    widget = new QWidget(panel);
    widget->setObjectName(QStringLiteral("widget"));
    // The ignored size hint lets a long promotion text be squeezed instead of widening the panel;
    // the height is fixed separately.
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    widget->setFixedHeight(62);
    auto *promo = new QGridLayout(widget);
    promo->setSpacing(6);
    promo->setContentsMargins(10, 0, 10, 0);
    auto *extensions = new QWidget(widget);
    extensions->setObjectName(QStringLiteral("widgetExtensions"));
    extensions->setFixedHeight(60);
    promo->addWidget(extensions, 0, 0);
    // The row's widgets are kept in the form so that the constructor can connect the two buttons.
    const PromotionRow row = buildPromotionRow(
        extensions, QCoreApplication::translate("EffectsWidget", "Film grain and vignetting effects!"),
        QCoreApplication::translate("EffectsWidget", "Get"));
    row.grid->setColumnStretch(1, 2);
    label = row.label;
    getButton = row.getButton;
    extensionsCloseButton = row.closeButton;
    grid->addWidget(widget, 2, 0);

    widget_2 = new QWidget(panel);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto *catalogue = new QGridLayout(widget_2);
    catalogue->setObjectName(QStringLiteral("gridLayout_7"));
    categoryBox = new ComboBox(widget_2);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setFixedHeight(34);
    catalogue->addWidget(categoryBox, 0, 0);
    catalogue->setColumnStretch(0, 1);
    addButton = new QPushButton(QStringLiteral("+"), widget_2);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setFixedSize(34, 34);
    addButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }")); // room for its large sign
    catalogue->addWidget(addButton, 0, 1);
    listWidget = new ListWidget(widget_2);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setViewMode(QListView::IconMode);
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setDragEnabled(false);
    listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setAutoScroll(false);
    catalogue->addWidget(listWidget, 1, 0, 1, 2);
    grid->addWidget(widget_2, 3, 0);

    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    buttons->setHorizontalSpacing(0);
    cancelButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")),
                                   QCoreApplication::translate("EffectsWidget", "Cancel"), panel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setMinimumHeight(37);
    completeButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")),
                                     QCoreApplication::translate("EffectsWidget", "Apply"), panel);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setMinimumHeight(37);
    buttons->addWidget(cancelButton, 0, 0);
    buttons->addWidget(completeButton, 0, 1);
    grid->addLayout(buttons, 4, 0);
    panel->setWindowTitle(QCoreApplication::translate("EffectsWidget", "Form"));
}

// ---- panel

void EffectsWidget::setDeleteQuestion(DeleteQuestion question) { g_deleteQuestion = std::move(question); }
void EffectsWidget::setDeleteFailure(DeleteFailure report) { g_deleteFailure = std::move(report); }

// Looks the name up at run time in the "EffectsWidget" context. A name without a translation comes
// back unchanged, so unknown categories still show their key.
QString EffectsWidget::translateName(const QString &name)
{
    return QCoreApplication::translate("EffectsWidget", name.toUtf8().constData());
}

EffectsWidget::EffectsWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    ui->header->setTitle(tr("Choose effect"));
    QFont font = ui->addButton->font();
    font.setPixelSize(20);
    ui->addButton->setFont(font);
    ui->listWidget->setResizeMode(QListView::Adjust);
    ui->listWidget->setItemDelegate(new PreviewDelegate(ui->listWidget));
    ui->widget_2->setStyleSheet(QStringLiteral("QWidget#widget_2 {   background-color: rgb(61, 63, 69);}"));

    // The strength popup is hosted by the top-level window the panel sits in at this moment; a
    // panel built without a parent hosts it itself.
    QWidget *host = parent ? parent->window() : this;
    m_strength = new StrengthPopup(host, QStringLiteral("effectsStrengthButton"), tr("Effect strength"), this);
    connect(m_strength, &StrengthPopup::valueChanged, this, &EffectsWidget::strengthChanged);
    connect(ui->completeButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    // The header arrow leaves the panel in the same way as Apply, keeping the effect.
    connect(ui->header, &Header::arrowButtonClicked, this, &ToolPanel::completeButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &EffectsWidget::on_cancelButton_clicked);
    connect(ui->addButton, &QPushButton::clicked, this, &EffectsWidget::addButtonClicked);
    connect(ui->categoryBox, &ComboBox::clicked, this, [this] {
        if (categoryPopup)
            categoryPopup->hideAfter(0);
    });
    connect(this, &EffectsWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &EffectsWidget::on_listWidget_itemClicked);
    // The signal carries an index while the slot wants the text, so the text is read from the box.
    // It also fires when code changes the index, which setCategory relies on.
    connect(ui->categoryBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { on_categoryBox_currentIndexChanged(ui->categoryBox->currentText()); });
    connect(ui->extensionsCloseButton, &QPushButton::clicked, this, &EffectsWidget::on_extensionsCloseButton_clicked);
    connect(ui->getButton, &QPushButton::clicked, this, &EffectsWidget::on_getButton_clicked);

    ui->categoryBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(ui->categoryBox));

    // Each line of the file is one category key, and their order is the order in the box. At most
    // 1 MiB is read.
    QFile order(AppPaths::dataRoot() + QStringLiteral("/effects/order.dat"));
    if (order.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(order.read(qint64(1) << 20)).split(QLatin1Char('\n'));
        // The first item added to an empty box becomes current, which would run the category slot
        // before there are any effects to show.
        const QSignalBlocker blocker(ui->categoryBox);
        for (const QString &line : lines) {
            m_categoryOrder.append(line.trimmed());
            ui->categoryBox->addItem(translateName(line.trimmed()));
        }
    } else {
        // The panel still works without the file: the box starts empty and addCategoryItem adds
        // categories as effects are filed.
        TLOG_ERROR << "cant open order.dat";
    }
    // The favourites have to be known before effects arrive, since the stars and the Favorite
    // category are settled from m_favorites while entries are filed and shown.
    readFavorite();
    ui->widget->hide();
}

EffectsWidget::~EffectsWidget()
{
    // Taking the items out first hands them back from the list, so that qDeleteAll is the only
    // place that deletes them. The form holds just pointers; its widgets go with their Qt parents.
    takeAllItems();
    qDeleteAll(m_items);
    delete ui;
}

ComboBox *EffectsWidget::categoryBox() const { return ui->categoryBox; }

bool EffectsWidget::isEmpty() const { return ui->listWidget->count() == 0; }

void EffectsWidget::setCategory(const QString &text)
{
    // MatchFixedString ignores case here, so "film" finds "Film". A text that is not in the box
    // leaves the selection alone.
    const int index = ui->categoryBox->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        ui->categoryBox->setCurrentIndex(index);
}

bool EffectsWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &)
{
    const QString key = value.toString();
    // Only a plain, non-empty key counts as a category entry. The result says that the entry was
    // taken, not that the box has such a category.
    if (!suffix.isEmpty() || key.isEmpty())
        return false;
    setCategory(translateName(key));
    return true;
}

QStringList EffectsWidget::categoryNames() const
{
    QStringList names;
    // The user's own category is left out of the names; Favorite is included while the box has it.
    const QString user = translateName(UserKey);
    for (int i = 0; i < ui->categoryBox->count(); ++i)
        if (ui->categoryBox->itemText(i) != user)
            names.append(ui->categoryBox->itemText(i));
    return names;
}

EffectsSlider *EffectsWidget::strengthSlider() const { return m_strength->slider(); }
QPushButton *EffectsWidget::strengthButton() const { return m_strength->button(); }

void EffectsWidget::placeStrengthSlider() { m_strength->place(); }

void EffectsWidget::hideStrengthSlider() { m_strength->hide(); }

// ---- favourites

void EffectsWidget::readFavorite()
{
    // A file written by writeFavorite wins over the one under the data root, which serves only
    // until the user's own exists. With neither, m_favorites stays as it is.
    QString path = favoritePath();
    if (!QFileInfo::exists(path))
        path = AppPaths::dataRoot() + QStringLiteral("/effects/favorite.dat");
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFavoriteBytes) {
        TLOG_ERROR << "cant open favorite.dat";
        return;
    }
    const QByteArray bytes = file.readAll();
    QDataStream stream(bytes);
    // Reader and writer must name the same stream version, or strings written by one may not be
    // understood by the other.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 count = 0;
    // The count is checked before the loop relies on it: a 24-byte file has 20 bytes after the
    // count, room for at most 5 strings. A file shorter than four bytes already fails the status
    // test, so the subtraction is not reached with a negative result.
    stream >> count;
    // Every string takes at least its four length bytes.
    if (stream.status() != QDataStream::Ok || count > quint32((bytes.size() - 4) / 4)) {
        TLOG_ERROR << "cant read favorite.dat";
        return;
    }
    QStringList list;
    for (quint32 i = 0; i < count; ++i) {
        QString entry;
        stream >> entry;
        if (stream.status() != QDataStream::Ok) {
            TLOG_ERROR << "cant read favorite.dat";
            return;
        }
        list.append(entry);
    }
    // The list is replaced only after every entry was read, so a file cut off halfway does not
    // leave half of the favourites.
    m_favorites = list;
}

bool EffectsWidget::writeFavorite()
{
    QDir().mkpath(userEffectsFolder());
    // QSaveFile writes to a temporary file and replaces the real one in commit(). If opening or
    // streaming fails, commit is not reached and the previous favourites file survives.
    QSaveFile file(favoritePath());
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QDataStream stream(&file);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << quint32(m_favorites.size());
        for (const QString &path : qAsConst(m_favorites))
            stream << path;
        ok = stream.status() == QDataStream::Ok && file.commit();
    }
    if (!ok)
        TLOG_ERROR << "cant write favorite.dat";
    return ok;
}

void EffectsWidget::addFavorite(const QString &path)
{
    // refreshCategories rebuilds the list and scrolls it to the top, so the position is kept here
    // and put back at the end. Otherwise the grid would jump at each click on a star.
    const int scroll = ui->listWidget->verticalScrollBar()->value();
    m_favorites.append(path);
    // categoryChanged is sent only when Favorite is new in the box, that is, for the first star.
    if (!hasCategoryText(translateName(FavoriteKey))) {
        ui->categoryBox->addItem(translateName(FavoriteKey));
        emitCategories();
    }
    refreshCategories();
    writeFavorite();
    ui->listWidget->verticalScrollBar()->setValue(scroll);
}

void EffectsWidget::removeFavorite(const QString &path)
{
    const int scroll = ui->listWidget->verticalScrollBar()->value();
    m_favorites.removeAll(path);
    const QString favorite = translateName(FavoriteKey);
    const bool favoriteShown = ui->categoryBox->currentText() == favorite;
    // While Favorite is on display, the list is rebuilt at once from the shortened m_favorites.
    if (favoriteShown)
        on_categoryBox_currentIndexChanged(favorite);
    const int index = ui->categoryBox->findText(favorite, Qt::MatchFixedString);
    if (m_favorites.isEmpty() && index >= 0) {
        // With the last star gone, the box moves off Favorite before that line is removed. The
        // slot is called directly because setCurrentIndex sends no signal when the index is
        // already 0.
        if (favoriteShown) {
            ui->categoryBox->setCurrentIndex(0);
            on_categoryBox_currentIndexChanged(ui->categoryBox->currentText());
        }
        ui->categoryBox->removeItem(ui->categoryBox->findText(favorite, Qt::MatchFixedString));
        emitCategories();
    }
    refreshCategories();
    writeFavorite();
    ui->listWidget->verticalScrollBar()->setValue(scroll);
}

// ---- categories

bool EffectsWidget::hasCategoryText(const QString &text) const
{
    return ui->categoryBox->findText(text, Qt::MatchFixedString) >= 0;
}

// Adds the category at the end unless its translated text is already there, so it can be called
// for each effect.
void EffectsWidget::addCategoryItem(const QString &key)
{
    if (!hasCategoryText(translateName(key)))
        ui->categoryBox->addItem(translateName(key));
}

void EffectsWidget::refreshCategories()
{
    // The selection is remembered by text, since positions can shift when lines come or go. If the
    // text has disappeared, the box stays on its first line.
    const QString current = ui->categoryBox->currentText();
    {
        // clear() and the first addItem both change the current index, and each change would
        // rebuild the list.
        const QSignalBlocker blocker(ui->categoryBox);
        ui->categoryBox->clear();
        for (const QString &line : qAsConst(m_categoryOrder))
            ui->categoryBox->addItem(translateName(line));
        // value() gives an empty list for a missing key without inserting it, unlike operator[].
        // My effects and Favorite are listed only while they hold something, after the lines of
        // the order file.
        if (!m_entries.value(UserKey).isEmpty())
            ui->categoryBox->addItem(translateName(UserKey));
        if (!m_favorites.isEmpty())
            ui->categoryBox->addItem(translateName(FavoriteKey));
    }
    const int index = ui->categoryBox->findText(current, Qt::MatchFixedString);
    if (index >= 0)
        ui->categoryBox->setCurrentIndex(index);
    // The list follows the box: with the signals held above, show its text again.
    on_categoryBox_currentIndexChanged(ui->categoryBox->currentText());
}

void EffectsWidget::emitCategories()
{
    QStringList texts;
    for (int i = 0; i < ui->categoryBox->count(); ++i)
        texts.append(ui->categoryBox->itemText(i));
    emit categoryChanged(texts);
}

// Empties the view without deleting the items, which m_items still owns and showEntry can add
// again. The widgets on the rows do not survive this, so their map is cleared and new ones are
// made on the next showing.
void EffectsWidget::takeAllItems()
{
    QListWidget *list = ui->listWidget;
    while (list->count() > 0)
        list->takeItem(list->count() - 1);
    m_itemWidgets.clear();
}

void EffectsWidget::on_categoryBox_currentIndexChanged(const QString &text)
{
    if (categoryPopup)
        categoryPopup->hideAfter(0);
    takeAllItems();
    if (text == translateName(FavoriteKey)) {
        // Favourites appear in the order they were starred, not in catalogue order. Each path
        // shows its first matching entry, and a path without an entry is skipped but stays in
        // m_favorites.
        for (const QString &path : qAsConst(m_favorites)) {
            bool shown = false;
            for (auto it = m_entries.begin(); it != m_entries.end() && !shown; ++it)
                for (EffectEntry &entry : it.value())
                    if (entry.path == path) {
                        showEntry(entry);
                        shown = true;
                        break;
                    }
        }
    } else {
        // The box text is a translation, so each key is translated for the comparison instead of
        // being looked up in the map.
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (translateName(it.key()) == text) {
                for (EffectEntry &entry : it.value())
                    showEntry(entry);
                break;
            }
    }
    ui->listWidget->scrollToTop();
}

void EffectsWidget::showEntry(EffectEntry &entry)
{
    if (!entry.item)
        return;
    ui->listWidget->addItem(entry.item);
    auto *widget = new EffectItemWidget;
    widget->setFavorite(m_favorites.contains(entry.path));
    setItemPreview(widget, entry.preview);
    m_itemWidgets.insert(entry.item, widget);
    if (entry.marked)
        widget->setToolTip(entry.title);
    // The lambda holds its own copy of the path, because the entry can move in memory when its
    // vector grows.
    const QString path = entry.path;
    connect(widget, &EffectItemWidget::favorChecked, this, [this, path](bool on) {
        if (on)
            addFavorite(path);
        else
            removeFavorite(path);
    });
    ui->listWidget->setItemWidget(entry.item, widget);
}

void EffectsWidget::setItemPreview(EffectItemWidget *widget, const QImage &preview)
{
    // The widget gets a separate QImage object and is marked as its owner. The pixels are shared
    // until one side changes, so the copy costs little.
    widget->ownsImage = true;
    widget->setImage(new QImage(preview), previewOffset(), false);
    widget->update();
}

// ---- filing effects

QString EffectsWidget::keyOf(const Effect &effect)
{
    // Effects without a category are filed under Other, so no key in the map is empty.
    return effect.category.isEmpty() ? OtherKey : effect.category;
}

QString EffectsWidget::displayNameOf(const Effect &effect) const
{
    // The user's own names are shown as typed. Translating them could change them: an own effect
    // called "Cancel" would turn into the translated button text.
    return effect.category == UserKey ? effect.name : translateName(effect.name);
}

QListWidgetItem *EffectsWidget::newItem(const QSize &previewSize)
{
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(scaledSide(previewSize.width()), scaledSide(previewSize.height())));
    // Each item is registered for deletion here, even if its category is never shown.
    m_items.append(item);
    return item;
}

// Builds placeholder entries with a path, a preview and an item but no title.
// on_listWidget_itemClicked ignores them while the title is null; addEffect completes them.
void EffectsWidget::prepareDummy(const EffectList &effects, const QSize &size)
{
    takeAllItems();
    m_entries.clear();
    // Strengths are keyed by item address and must go along with the items, since a new item could
    // get the address of a deleted one.
    m_strengths.clear();
    qDeleteAll(m_items);
    m_items.clear();
    ui->listWidget->setDragEnabled(false);
    for (const Effect &effect : effects) {
        const QString key = keyOf(effect);
        EffectEntry entry;
        entry.path = effect.path;
        entry.preview = effect.preview;
        entry.item = newItem(size);
        QVector<EffectEntry> &list = m_entries[key];
        list.append(entry);
        addCategoryItem(key);
        const QString current = ui->categoryBox->currentText();
        if (m_favorites.contains(effect.path)) {
            addCategoryItem(FavoriteKey);
            if (current == translateName(FavoriteKey))
                showEntry(list.last());
        }
        if (current == translateName(key))
            showEntry(list.last());
    }
}

void EffectsWidget::setEffects(QVector<Effect> &effects)
{
    takeAllItems();
    m_entries.clear();
    m_strengths.clear();
    qDeleteAll(m_items);
    m_items.clear();
    // An empty set leaves an empty catalogue and the box as it was; the icon size below needs at
    // least one effect.
    if (effects.isEmpty())
        return;
    ui->listWidget->setIconSize(effects.first().preview.size());
    for (const Effect &effect : qAsConst(effects))
        fileEffect(effect);
    ui->listWidget->setDragEnabled(false);
    if (ui->categoryBox->count() > 0) {
        if (!m_favorites.isEmpty())
            addCategoryItem(FavoriteKey);
        ui->categoryBox->setCurrentIndex(0);
        // Called directly because index 0 may already have been current, in which case no signal
        // comes. The slot empties the list first, so a second run does not double the entries.
        on_categoryBox_currentIndexChanged(ui->categoryBox->currentText());
        emitCategories();
    }
}

void EffectsWidget::fileEffect(const Effect &effect)
{
    const QString key = keyOf(effect);
    EffectEntry entry;
    entry.item = newItem(effect.preview.size());
    entry.item->setText(effect.name);
    entry.path = effect.path;
    entry.preview = effect.preview;
    entry.preset = effect.preset;
    entry.name = effect.name;
    entry.marked = effect.marked;
    entry.title = displayNameOf(effect);
    m_entries[key].append(entry);
    addCategoryItem(key);
}

// Fills in an entry that already exists, found by category and path, and logs an error if there is
// none. It does not create entries; fileEffect does that.
void EffectsWidget::addEffect(const Effect &effect)
{
    const QString key = keyOf(effect);
    QVector<EffectEntry> &list = m_entries[key];
    EffectEntry *entry = nullptr;
    for (EffectEntry &e : list)
        if (e.path == effect.path) {
            entry = &e;
            break;
        }
    if (!entry) {
        // operator[] above inserted an empty list for an unknown key, which is taken out again so
        // that no empty category stays in the map.
        if (list.isEmpty())
            m_entries.remove(key);
        TLOG_ERROR << "i = -1";
        return;
    }
    if (!entry->item) {
        TLOG_ERROR << "item == nullptr";
        return;
    }
    entry->preview = effect.preview;
    entry->preset = effect.preset;
    entry->name = effect.name;
    entry->marked = effect.marked;
    entry->title = displayNameOf(effect);
    // Null when the entry's category is not on display. The new preview then waits in the entry
    // until showEntry builds a widget for it.
    EffectItemWidget *widget = m_itemWidgets.value(entry->item);
    if (effect.marked && widget)
        widget->setToolTip(effect.name);
    addCategoryItem(key);
    if (m_favorites.contains(effect.path))
        addCategoryItem(FavoriteKey);
    if (widget)
        setItemPreview(widget, effect.preview);
}

void EffectsWidget::addNewEffect(const Effect &effect)
{
    fileEffect(effect);
    setCategory(translateName(keyOf(effect)));
    // If the box already stood on this category, setCategory caused no signal and the new effect
    // would not appear without this call.
    on_categoryBox_currentIndexChanged(ui->categoryBox->currentText());
    ui->listWidget->setDragEnabled(false);
    emitCategories();
}

// Searches the whole catalogue by item address. The pointer returned leads into a vector in
// m_entries and holds only until that vector or the map changes.
EffectEntry *EffectsWidget::entryOf(QListWidgetItem *item, QString *key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        for (EffectEntry &entry : it.value())
            if (entry.item == item) {
                if (key)
                    *key = it.key();
                return &entry;
            }
    return nullptr;
}

// ---- applying

void EffectsWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !item)
        return;
    const QString current = ui->categoryBox->currentText();
    QString key;
    EffectEntry *entry = entryOf(item, &key);
    if (!entry || entry->title.isNull())
        return;
    if (translateName(key) == current)
        chosenCategory = key;
    // What is needed later is copied out of the entry, which is only a pointer into m_entries.
    const Preset chosen = entry->preset;
    chosenEffect = entry->name;
    // An effect picked from the favourites is recorded under Favorite and not under its own
    // category.
    if (current == translateName(FavoriteKey))
        chosenCategory = FavoriteKey;

    // Brings back the strength this item was last given since the panel was shown, or 100 for a
    // first click.
    m_strength->slider()->setValue(m_strengths.value(item, 100));
    m_strength->open();
    ui->cancelButton->setEnabled(true);
    ui->completeButton->setEnabled(true);

    // The effect is turned into JSON for this image size and read into two copies, one of the
    // document's present preset and one of its base preset. strengthChanged needs both for its
    // blend.
    const QSize size = doc->images[0].size();
    QJsonObject json;
    chosen.toJson(json, size);
    effectPreset = doc->preset;
    effectPreset.jsonToEffect(json, size);
    baseEffectPreset = doc->basePreset;
    baseEffectPreset.jsonToEffect(json, size);

    scaleSharpening(effectPreset, size);

    if (effectPreset.autoImprove.value != 0) {
        // Auto improve takes three steps in a fixed order: correction values are filled in once
        // the renderer has been waited for, the base preset is stored as the old state, and only
        // then is the correction applied.
        engine->waitRenderer();
        Engine::fillAutoCorrection(effectPreset, 768, 768, QImage());
        effectPreset.autoImprove.storeOld(Preset(doc->basePreset));
        effectPreset.autoImprove.apply(effectPreset);
    }
    effectPreset.updateTables();
    // Run by hand now that both presets are ready; the slider was set before they were.
    strengthChanged();
    // The commit comes after strengthChanged has put the result into the document. Later slider
    // moves run strengthChanged alone, without a commit here.
    HistoryCommit::commit();
}

void EffectsWidget::strengthChanged()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    const int value = m_strength->slider()->value();
    // Remembers the value for this item so that a later click on it starts from there.
    if (QListWidgetItem *item = ui->listWidget->currentItem())
        m_strengths[item] = value;
    // The slider's percentage becomes a fraction: 40 is passed on as 0.4.
    Preset next = blendEffect(effectPreset, baseEffectPreset, float(value) / 100.0f);
    // Must be compared before the assignment below, after which both names would be equal and the
    // texture would not be updated.
    const bool textureChanged = doc->preset.tonePreset.imgName != next.tonePreset.imgName;
    doc->preset = next;
    doc->preset.updateTables();
    const TonePreset &tone = doc->preset.tonePreset;
    if (tone.opacity != 0 && tone.mode == 1 && textureChanged)
        engine->toneTextureUpdate(false);
    // Receivers get the local copy by reference, so a change they make to it does not reach
    // doc->preset.
    emit presetChanged(next);
}

// ---- leaving

void EffectsWidget::on_cancelButton_clicked()
{
    // The choice is cleared before the signal goes out, so that hideEvent reports no usage for a
    // cancelled effect.
    chosenCategory.clear();
    chosenEffect.clear();
    hideStrengthSlider();
    emit cancelClicked();
}

void EffectsWidget::cancel() { on_cancelButton_clicked(); }

void EffectsWidget::on_extensionsCloseButton_clicked()
{
    ui->widget->hide();
    QSettings settings;
    settings.beginGroup(QStringLiteral("ExtensionAds"));
    // onShow asks only whether this setting exists; its value plays no part, and storing true
    // would keep the box hidden as well.
    settings.setValue(QStringLiteral("enabledEffectsExtension"), false);
}

void EffectsWidget::on_getButton_clicked()
{
    UrlOpener::open(QUrl(AppPaths::siteAddress() + tr("/effects")));
}

void EffectsWidget::onShow()
{
    ui->listWidget->scrollToTop();
    // Placed first and hidden afterwards, so the popup has its position when the first click opens
    // it.
    placeStrengthSlider();
    hideStrengthSlider();
    chosenCategory.clear();
    chosenEffect.clear();
    QSettings settings;
    settings.beginGroup(QStringLiteral("ExtensionAds"));
    ui->widget->setVisible(!settings.contains(QStringLiteral("enabledEffectsExtension")));
}

void EffectsWidget::showEvent(QShowEvent *event)
{
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
    ToolPanel::showEvent(event);
}

void EffectsWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    // Spontaneous means that the window system hid the window, for example by minimising it. The
    // panel is still in use then, so the choice and the strengths are kept.
    if (event->spontaneous())
        return;
    if (!chosenCategory.isEmpty())
        UsageTracker::instance()->sendEvent(QStringLiteral("Effects_Category"), chosenCategory, chosenEffect);
    m_strengths.clear();
    hideStrengthSlider();
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
}

// ---- deleting an own effect

void EffectsWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete) {
        // Other keys are left to the parent widget.
        event->ignore();
        return;
    }
    deleteCurrentEffect();
}

void EffectsWidget::deleteCurrentEffect()
{
    QListWidgetItem *item = ui->listWidget->currentItem();
    // Deleting works only in the My effects view; an own effect seen among the favourites is not
    // removed from there.
    if (ui->categoryBox->currentText() != translateName(UserKey) || !item)
        return;
    bool yes = false;
    if (g_deleteQuestion) {
        yes = g_deleteQuestion(this);
    } else {
        YesNoDialog question(this);
        question.setModal(true);
        question.setWindowTitle(tr("Remove effect"));
        question.setText(tr("Are you sure you want to remove this effect?"));
        question.exec();
        yes = question.answer == 1;
    }
    if (!yes)
        return;
    // The entry is looked up after the answer, because exec() runs an event loop in which the
    // catalogue may be rebuilt. entryOf compares the item's address without reading through it.
    QString key;
    EffectEntry *entry = entryOf(item, &key);
    // An entry still blank after the run is a file that could not be read: it may go too.
    if (!entry || (entry->title.isNull() && (!Engine::instance()->effectsLoader || Engine::instance()->effectsLoader->isRunning())))
        return;
    // Only the user's own files go; a library file keeps its entry.
    const QString path = entry->path;
    // The folder test stands first, so remove is not tried on a path outside the user's folder. On
    // either failure the entry stays and the user is told.
    if (!insideFolder(path, userEffectsFolder()) || !QFile::remove(path)) {
        TLOG_ERROR << "cant remove effect" << path;
        const QString text = tr("The effect file could not be removed:\n%1").arg(path);
        if (g_deleteFailure)
            g_deleteFailure(this, text);
        else
            MainWindow::showWarningBox(this, tr("Warning"), text);
        return;
    }
    // Removing from this vector invalidates entry, which is why the path was copied beforehand.
    QVector<EffectEntry> &list = m_entries[key];
    for (int i = 0; i < list.size(); ++i)
        if (list[i].item == item) {
            list.remove(i);
            break;
        }
    if (list.isEmpty())
        m_entries.remove(key);
    // The row is -1 when the item is not on display. An item on display is taken out of the list,
    // and every container forgets its address, before it is deleted.
    const int row = ui->listWidget->row(item);
    if (row >= 0)
        ui->listWidget->takeItem(row);
    m_itemWidgets.remove(item);
    m_strengths.remove(item);
    m_items.removeAll(item);
    delete item;
    ui->listWidget->update();
    // Once the last own effect is gone, refreshCategories drops My effects from the box, which
    // falls back to its first line.
    if (ui->listWidget->count() == 0)
        refreshCategories();
    // The file number is free for the next saved effect, which must not inherit the star.
    if (m_favorites.contains(path))
        removeFavorite(path);
}
