#pragma once
// The small boxes under the function search line: "Not found..." with its
// feature-request link, and the list box that shows recent searches,
// suggestions or the tour's first match.
#include <QDialog>
#include <QHash>

#include <functional>

class ClickableLabel;
class QLabel;
class QListWidget;
class QListWidgetItem;

class SearchWidgetDummy : public QDialog
{
    Q_OBJECT
public:
    explicit SearchWidgetDummy(QWidget *parent = nullptr);
    ~SearchWidgetDummy() override;

    ClickableLabel *newFeatureButton() const { return m_newFeatureButton; }
    // The feature-request page on the maker's site.
    static QString featurePageAddress();

private:
    QLabel *m_notFoundLabel = nullptr;
    ClickableLabel *m_newFeatureButton = nullptr;
};

class SearchDummy : public QDialog
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit SearchDummy(QWidget *parent = nullptr);
    ~SearchDummy() override;

    QListWidget *listWidget() const { return m_list; }
    QLabel *label() const { return m_label; }
    void setLabelText(const QString &text);
    void setLabelVisible(bool visible);

    // Empties the list and its actions.
    void clearItems();
    // Appends a copy of item (phrase, font, icon); action may be empty.
    QListWidgetItem *addItem(const QListWidgetItem &item, Action action);

public slots:
    void on_sdListWidget_itemActivated(QListWidgetItem *item);
    void on_sdListWidget_itemClicked(QListWidgetItem *item);

private:
    QHash<QListWidgetItem *, Action> itemActions;
    QLabel *m_label = nullptr;
    QListWidget *m_list = nullptr;
};
