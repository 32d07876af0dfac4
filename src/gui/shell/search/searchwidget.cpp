/*
 * Runs the search line: it loads the phrase map, offers matches while the user types, and shows
 * one of several boxes below the line. fillPopup turns the map into completer rows, list item
 * templates and actions, and a pick in the completer or the recent box runs such an action. Text
 * changes, focus changes and clicks on the line decide which box is visible. Much of this is
 * deferred with zero timers, so that the line and its completer finish with an event first. The
 * recent phrases live in QSettings, shared by rememberSearch, eventFilter and showRecentBox.
 */
#include "gui/shell/search/searchwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/widgets/combobox.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/search/searchboxes.h"
#include "gui/shell/search/searchmap.h"
#include "gui/widgets/shellhooks.h"
#include "gui/panels/toolpanel.h"
#include "services/usagetracker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <QSettings>
#include <QStandardItemModel>

namespace {
const char *const LastSearchKey = "lastSearch";

// Both texts are translated at each call, so a later call follows the language then in use.
QString tooltipText() { return SearchWidget::tr("Enter text to find the function you need"); }
QString placeholderText() { return SearchWidget::tr("What do you want to do?"); }
}

// ---- LineEditIcon ----

LineEditIcon::LineEditIcon(QWidget *parent)
    : QLineEdit(parent)
{
}

LineEditIcon::~LineEditIcon() = default;

void LineEditIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    // The icon is painted from x 3 to 19, so a margin of 20 keeps the text clear of it.
    setTextMargins(icon.isNull() ? 0 : 20, 0, 0, 0);
}

void LineEditIcon::paintEvent(QPaintEvent *event)
{
    // The base class paints first, since its background would otherwise cover the icon.
    QLineEdit::paintEvent(event);
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(3, 3, m_icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
}

// ---- SearchWidget ----

SearchWidget::SearchWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SearchWidget"));
    resize(LineWidth, 22);
    setMinimumSize(LineWidth, 0);
    setMaximumSize(LineWidth, 16777215);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_line = new LineEditIcon(this);
    m_line->setObjectName(QStringLiteral("searchLineEdit"));
    m_line->setToolTip(tooltipText());
    m_line->setPlaceholderText(placeholderText());
    grid->addWidget(m_line, 0, 0);
    // Connects on_searchLineEdit_textChanged by name, so the line must be created and named before
    // this call.
    QMetaObject::connectSlotsByName(this);

    // The boxes are children of the window rather than of this widget, whose area is too low to
    // show them below the line.
    QWidget *boxes = boxParent();
    m_notFoundBox = new SearchWidgetDummy(boxes);
    m_recentBox = new SearchDummy(boxes);
    m_recentBox->setObjectName(QStringLiteral("recentBox"));
    m_firstMatchBox = new SearchDummy(boxes);
    m_firstMatchBox->setObjectName(QStringLiteral("firstMatchBox"));
    // Child widgets appear together with their parent unless they are hidden explicitly.
    for (QWidget *box : {static_cast<QWidget *>(m_notFoundBox), static_cast<QWidget *>(m_recentBox),
                         static_cast<QWidget *>(m_firstMatchBox)})
        box->hide();

    connect(&m_recentTimer, &QTimer::timeout, this, &SearchWidget::showRecentBox);
    // showRecentBox empties the tooltip, and both ways of closing the dialog bring it back.
    connect(m_recentBox, &QDialog::accepted, this, &SearchWidget::restoreTooltip);
    connect(m_recentBox, &QDialog::rejected, this, &SearchWidget::restoreTooltip);

    m_line->setIcon(QIcon(QStringLiteral("://resources/icons/16/search.png")));
    m_line->installEventFilter(this);
    fillPopup();
}

// The boxes belong to the main window (or this widget's window).
SearchWidget::~SearchWidget() { qDeleteAll(m_entryItems); }

QWidget *SearchWidget::boxParent() const
{
    // Without a main window the top-level widget is used, which is this widget itself when it has
    // no parent.
    if (MainWindow *window = MainWindow::instance())
        return window;
    return window();
}

QSize SearchWidget::sizeHint() const { return QSize(LineWidth, QWidget::sizeHint().height()); }

// A failure before the model is built leaves the line usable but without a completer, which is why
// other methods test m_completer first.
void SearchWidget::fillPopup()
{
    const QString path = SearchMap::filePath(Engine::languageCode());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << tr("Can't open search map") << file.errorString();
        return;
    }
    if (file.size() > SearchMap::MaxFileBytes) {
        TLOG_ERROR << tr("Can't open search map") << "file too large:" << path;
        return;
    }
    // Asks for one byte more than allowed, so a file that grew after the size test is still
    // recognised as too large and rejected.
    const QByteArray bytes = file.read(SearchMap::MaxFileBytes + 1);
    file.close();
    QVector<SearchMap::Entry> entries;
    QString error;
    if (bytes.size() > SearchMap::MaxFileBytes
        || SearchMap::parse(bytes, entries, &error) != SearchMap::Result::Ok) {
        TLOG_ERROR << tr("Json is empty (search map)") << error;
        return;
    }

    m_model = new QStandardItemModel(0, 1, this);
    // The item templates belong to no list widget, so they have to be deleted here before the list
    // is refilled.
    qDeleteAll(m_entryItems);
    m_entryItems.clear();
    m_entryActions.clear();
    phraseActions.clear();
    const MainWindow *window = MainWindow::instance();
    const QFont font = QApplication::font();
    QHash<int, QIcon> icons;
    for (const SearchMap::Entry &entry : entries) {
        const SearchMap::Key &key = SearchMap::keys()[entry.key];
        // Only the entries of tools this editor has are offered.
        if (window && key.mode != SearchMap::ResizeAndSave && !window->toolAvailable(key.mode))
            continue;
        // Entries of one key share an icon, so each resource is wrapped once per key rather than
        // once per phrase.
        if (!icons.contains(entry.key))
            icons.insert(entry.key, QIcon(QLatin1String(key.icon)));
        const QIcon icon = icons.value(entry.key);
        auto *row = new QStandardItem(entry.phrase);
        row->setData(font, Qt::FontRole);
        row->setData(icon, Qt::DecorationRole);
        m_model->appendRow(row);
        // This item is a template that the boxes copy from. m_entryItems and m_entryActions grow
        // together, because showRecentBox uses one index for both.
        auto *item = new QListWidgetItem(entry.phrase);
        item->setFont(font);
        item->setIcon(icon);
        m_entryItems.append(item);
        const Action action = makeAction(entry.key, entry.phrase, entry.value, entry.name);
        m_entryActions.append(action);
        // The completer reports a pick by its text, so actions are also stored by phrase. For a
        // repeated phrase the later entry's action is the one found.
        phraseActions.insert(entry.phrase, action);
    }

    m_completer = new QCompleter(this);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setModel(m_model);
    m_completer->popup()->setObjectName(QStringLiteral("searchPopupView"));
    // A view does not take ownership of its delegate, so the popup is passed as the parent to have
    // it deleted.
    m_completer->popup()->setItemDelegate(new ComboBoxPopupItemDelegate(m_completer->popup()));
    m_line->setCompleter(m_completer);
    m_recentBox->listWidget()->setItemDelegate(new ComboBoxPopupItemDelegate(m_recentBox->listWidget()));
    connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this, &SearchWidget::activated);
}

// Runs the action for a phrase picked in the completer. A text without an action is ignored and
// leaves the line as it is.
void SearchWidget::activated(const QString &text)
{
    const auto found = phraseActions.constFind(text);
    if (found == phraseActions.constEnd())
        return;
    // Clearing the line below leads to updateNotFoundBox without focus, which would otherwise
    // count this successful search as Not_Found.
    justActivated = true;
    const QString typed = m_line->text().trimmed();
    if (!ShellHooks::tutorialActive() && !m_line->text().isEmpty())
        UsageTracker::instance()->sendEvent(QStringLiteral("Search"), QStringLiteral("Found"), typed);
    // The copy keeps the action alive even if the table is refilled while it runs.
    const Action action = found.value();
    action();
    // The line edit writes the chosen completion into itself on the same signal, so clearing at
    // once could be overwritten.
    QTimer::singleShot(0, this, [this] {
        m_line->clear();
        m_line->clearFocus();
        m_line->setPlaceholderText(placeholderText());
    });
    // Drops the mark if no updateNotFoundBox call has used it up, so that it does not hide a later
    // failed search.
    QTimer::singleShot(100, this, [this] { justActivated = false; });
}

void SearchWidget::on_searchLineEdit_textChanged(const QString &text)
{
    if (!isEnabled())
        return;
    // Empty text is not stored, because the line is already cleared when updateNotFoundBox reports
    // what was typed.
    if (!text.isEmpty())
        lastTypedText = text;
    m_recentTimer.stop();
    m_recentBox->hide();
    m_line->setToolTip(tooltipText());
    // The completer opens or closes its popup after the text has changed, so its visibility is
    // tested one event loop turn later.
    QTimer::singleShot(0, this, &SearchWidget::updateNotFoundBox);
}

void SearchWidget::updateNotFoundBox()
{
    const bool popupShown = m_completer && m_completer->popup()->isVisible();
    // Without a search map nothing can match.
    if (!m_line->text().isEmpty() && !popupShown) {
        placeBox(m_notFoundBox, m_notFoundBox->height());
        m_notFoundBox->show();
        m_notFoundBox->raise();
    } else {
        m_notFoundBox->hide();
        // Leaving the line gets here by way of FocusOut: the line is cleared, the text change
        // defers this call, and the focus is gone. The last typed text is then reported, unless an
        // entry was just picked or the tutorial runs.
        if (!m_line->hasFocus()) {
            if (justActivated)
                justActivated = false;
            else if (!ShellHooks::tutorialActive() && !lastTypedText.isEmpty())
                UsageTracker::instance()->sendEvent(QStringLiteral("Search"), QStringLiteral("Not_Found"),
                                                    lastTypedText.trimmed());
        }
    }
    // While text is left, the focus goes back to the line so that typing can continue.
    if (!m_line->text().isEmpty())
        m_line->setFocus(Qt::OtherFocusReason);
}

// Watches the line without consuming its events: after the switch they go to the base class, and
// the line still handles them.
bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_line)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // buttons() must equal the left button alone, so a press with a second button held does
        // not open the box.
        if (m_completer && m_line->text().isEmpty() && isEnabled() && mouse->buttons() == Qt::LeftButton) {
            const QStringList recent = QSettings().value(QLatin1String(LastSearchKey)).toStringList();
            // With stored phrases the box comes up as soon as the press is handled, otherwise
            // after SuggestionDelay. Typing in the meantime stops the timer in the textChanged
            // slot.
            m_recentTimer.start(recent.isEmpty() ? SuggestionDelay : 0);
        }
        break;
    }
    case QEvent::FocusIn:
        if (m_line->isEnabled()) {
            m_line->setPlaceholderText(QString());
            justActivated = false;
        }
        break;
    case QEvent::FocusOut:
        // Deferred so that the focus change is complete. Clearing a line with text triggers
        // textChanged, which leads on to updateNotFoundBox.
        if (m_line->isEnabled())
            QTimer::singleShot(0, this, [this] {
                m_line->setPlaceholderText(placeholderText());
                m_line->clear();
            });
        break;
    case QEvent::KeyPress:
        if (m_recentBox->isVisible() && isEnabled()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Moves the keyboard into the list at its first row, from where the list handles the
            // keys itself.
            if (key == Qt::Key_Down) {
                m_recentBox->listWidget()->setFocus(Qt::OtherFocusReason);
                m_recentBox->listWidget()->setCurrentRow(0);
            } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_recentBox->reject();
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps the newest phrase first and without duplicates: picking B from A, B, C stores B, A, C. The
// loop drops the oldest ones above RecentLimit, also when the stored list was longer.
void SearchWidget::rememberSearch(const QString &phrase)
{
    QSettings settings;
    QStringList list = settings.value(QLatin1String(LastSearchKey)).toStringList();
    list.removeAll(phrase);
    list.prepend(phrase);
    while (list.size() > RecentLimit)
        list.removeLast();
    settings.setValue(QLatin1String(LastSearchKey), list);
}

void SearchWidget::resetSearch()
{
    m_notFoundBox->hide();
    m_firstMatchBox->hide();
    m_line->clear();
    // Gives up a keyboard grab if the line holds one; without a grab the call has no effect.
    m_line->releaseKeyboard();
    m_line->setPlaceholderText(placeholderText());
}

// Shows text in the line and, below it, the first entry that starts with it. This is stricter than
// the popup, which matches anywhere in the phrase. Without a match the box stays as it was, and an
// empty text matches the first entry.
void SearchWidget::showFirstMatch(const QString &text)
{
    {
        // With signals blocked the text does not count as typed, so no box is hidden or shown by
        // the textChanged slot.
        const QSignalBlocker blocker(m_line);
        m_line->setText(text);
    }
    for (const QListWidgetItem *item : qAsConst(m_entryItems)) {
        if (!item->text().startsWith(text, Qt::CaseInsensitive))
            continue;
        m_firstMatchBox->clearItems();
        // The empty action makes the row a display: picking it neither closes the box nor opens a
        // tool.
        m_firstMatchBox->addItem(*item, Action());
        placeBox(m_firstMatchBox, 40);
        m_firstMatchBox->setLabelVisible(false);
        m_firstMatchBox->show();
        m_firstMatchBox->raise();
        return;
    }
}

// Tests where the pointer is at the time of the call, so it has to be called while the click is
// being handled.
void SearchWidget::hideRecentBoxIfClickedOutside()
{
    if (!m_recentBox->isVisible())
        return;
    const QPoint local = m_recentBox->mapFromGlobal(QCursor::pos());
    if (!QRect(0, 0, m_recentBox->width(), m_recentBox->height()).contains(local)) {
        m_recentBox->hide();
        // hide emits neither accepted nor rejected, so the tooltip must be restored by hand.
        restoreTooltip();
    }
}

bool SearchWidget::isNotFoundBoxVisible() const { return m_notFoundBox && m_notFoundBox->isVisible(); }

void SearchWidget::placeBox(QWidget *box, int height) const
{
    QWidget *parent = box->parentWidget();
    // mapTo requires an ancestor. In a parent where this widget sits at 300, 5 with a height of
    // 22, the box goes to 300, 27. If the parent is this widget itself, the box goes directly
    // below the line.
    const QPoint corner = parent && parent->isAncestorOf(this) ? mapTo(parent, QPoint(0, this->height()))
                                                               : QPoint(0, this->height());
    box->setGeometry(corner.x(), corner.y(), width(), height);
}

void SearchWidget::restoreTooltip() { m_line->setToolTip(tooltipText()); }

// Refills the box each time it opens, from the stored phrases or, when there are none, from a
// random choice of entries.
void SearchWidget::showRecentBox()
{
    if (m_recentBox->isVisible())
        return;
    placeBox(m_recentBox, m_recentBox->height());
    m_recentTimer.stop();
    m_recentBox->clearItems();
    const QStringList recent = QSettings().value(QLatin1String(LastSearchKey)).toStringList();
    if (recent.isEmpty()) {
        m_recentBox->setLabelText(tr("Try"));
        QRandomGenerator random{quint32(QDateTime::currentMSecsSinceEpoch())};
        // Holds the indices of the entries still to draw from, so an entry that is removed cannot
        // come up twice.
        QVector<int> left(m_entryItems.size());
        for (int i = 0; i < left.size(); ++i)
            left[i] = i;
        // Three different suggestions, or every entry when there are fewer; a phrase that
        // stands for several keys is offered once.
        for (int n = 0; n < RecentLimit && !left.isEmpty(); ++n) {
            // The upper bound is exclusive, so t is a valid position; the loop condition rules out
            // an empty list.
            const int t = int(random.bounded(quint32(left.size())));
            const int entry = left.at(t);
            const QString text = m_entryItems.at(entry)->text();
            m_recentBox->addItem(*m_entryItems.at(entry), m_entryActions.at(entry));
            // Removes the drawn entry and those with the same phrase. With the phrases A, A, B,
            // drawing the first A leaves index 2 alone, so B follows and the loop ends early.
            left.erase(std::remove_if(left.begin(), left.end(),
                                      [&](int i) { return m_entryItems.at(i)->text() == text; }),
                       left.end());
        }
    } else {
        m_recentBox->setLabelText(tr("Last search"));
        // The order follows the stored list, newest first. A phrase without an entry, for example
        // after a change of language, adds no row, and one shared by several entries adds a row
        // for each.
        for (const QString &phrase : recent)
            for (int i = 0; i < m_entryItems.size(); ++i)
                if (m_entryItems.at(i)->text() == phrase)
                    m_recentBox->addItem(*m_entryItems.at(i), m_entryActions.at(i));
    }
    m_recentBox->setLabelVisible(true);
    m_recentBox->show();
    m_recentBox->raise();
    // An empty tooltip cannot open over the box; restoreTooltip sets it again when the box closes.
    m_line->setToolTip(QString());
}
