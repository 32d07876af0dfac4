#pragma once
// The function search in the menu bar: the user types what they want to do
// and picks one of the editor's functions from a popup of phrases read from
// the search map.
#include <QIcon>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>

class QCompleter;
class QListWidgetItem;
class QStandardItemModel;
class SearchDummy;
class SearchWidgetDummy;
struct Preset;

// A line edit with a small icon at its left end.
class LineEditIcon : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditIcon(QWidget *parent = nullptr);
    ~LineEditIcon() override;

    void setIcon(const QIcon &icon);
    QIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

class SearchWidget : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit SearchWidget(QWidget *parent = nullptr);
    ~SearchWidget() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

    // Reads the search map; called once by the constructor.
    void fillPopup();

    // Puts phrase in front of "lastSearch" (three at most, newest first).
    static void rememberSearch(const QString &phrase);
    // Hides the "Not found..." and first-match boxes and empties the line.
    void resetSearch();
    // Puts text into the line and shows the first phrase beginning with it.
    void showFirstMatch(const QString &text);
    LineEditIcon *lineEdit() const { return m_line; }
    void hideRecentBoxIfClickedOutside();
    bool isNotFoundBoxVisible() const;
    bool suppressesNotFoundEvent() const { return false; }

    // Fills and shows the recent-search box (the timer's timeout).
    void showRecentBox();
    // Shows or hides the "Not found..." box after a text change.
    void updateNotFoundBox();

    // The parts the boxes and tests look at.
    QCompleter *completer() const { return m_completer; }
    QStandardItemModel *model() const { return m_model; }
    SearchWidgetDummy *notFoundBox() const { return m_notFoundBox; }
    SearchDummy *recentBox() const { return m_recentBox; }
    SearchDummy *firstMatchBox() const { return m_firstMatchBox; }
    QTimer &recentTimer() { return m_recentTimer; }
    const QVector<QListWidgetItem *> &entryItems() const { return m_entryItems; }
    const QVector<Action> &entryActions() const { return m_entryActions; }

    static constexpr int LineWidth = 350;
    static constexpr int RecentLimit = 3;
    static constexpr int SuggestionDelay = 1000; // ms without recent searches

public slots:
    void activated(const QString &text);
    void on_searchLineEdit_textChanged(const QString &text);

private:
    // Runs an entry: leave the tool, ask for the key's tool, remember the
    // phrase and, with a photo, give the value or name to the tool.
    void runEntry(int key, const QString &phrase, double value, const QString &name);
    Action makeAction(int key, const QString &phrase, double value, const QString &name);
    void placeBox(QWidget *box, int height) const;
    void restoreTooltip();
    QWidget *boxParent() const;

    QMap<QString, Action> phraseActions;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_model = nullptr;
    SearchWidgetDummy *m_notFoundBox = nullptr;
    SearchDummy *m_recentBox = nullptr;
    SearchDummy *m_firstMatchBox = nullptr;
    QTimer m_recentTimer;
    QVector<QListWidgetItem *> m_entryItems;
    QVector<Action> m_entryActions;
    bool justActivated = false;
    QString lastTypedText;
    LineEditIcon *m_line = nullptr;
};

namespace SearchActions {
// What a value key writes into preset before its panel is told: the number
// truncated toward zero into an int member, rounded into a float one; a flip
// inverts its flag; the crop angle adds and wraps into -180..180. False when
// the key writes nothing itself.
bool applyValue(int key, double value, Preset &preset);
// Whether value is 90 (or -90 with sign -1) within the relative tolerance 1e-12.
bool isQuarterTurn(double value, int sign);
}
