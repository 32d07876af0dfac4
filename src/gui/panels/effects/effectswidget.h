#pragma once
// The effects panel: the effect library as a grid of previews on the open photo,
// one category at a time. A click applies an effect, a popup sets its strength,
// stars mark favourites, "+" saves the settings as the user's own effect and
// Delete removes one of those.
#include "gui/panels/toolpanel.h"
#include "gui/widgets/drawwidget.h"
#include "presets/effect.h"
#include "presets/preset.h"

#include <QMap>
#include <QStringList>
#include <QVector>

class ComboBox;
class EffectsSlider;
class Header;
class ListWidget;
class PopupWidgetArrow;
class StrengthPopup;
class QLabel;
class QListWidgetItem;
class QPushButton;

// One list entry: the preview with a favourite star shown while hovered.
class EffectItemWidget : public DrawWidget
{
    Q_OBJECT
public:
    explicit EffectItemWidget(QWidget *parent = nullptr);

    // Sets the star without emitting favorChecked.
    void setFavorite(bool value);
    void updateFavorTooltip();
    QPushButton *favorButton = nullptr;

signals:
    void favorChecked(bool value);

public slots:
    void innerFavorChecked(bool value);

protected:
    bool event(QEvent *event) override;
};

class EffectsWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit EffectsWidget(QWidget *parent = nullptr);
    ~EffectsWidget() override;

    struct Form {
        Header *header = nullptr;
        QWidget *widget = nullptr; // promotion box
        QLabel *label = nullptr;
        QPushButton *getButton = nullptr;
        QPushButton *extensionsCloseButton = nullptr;
        QWidget *widget_2 = nullptr; // catalogue area
        ComboBox *categoryBox = nullptr;
        QPushButton *addButton = nullptr;
        ListWidget *listWidget = nullptr;
        QPushButton *cancelButton = nullptr;
        QPushButton *completeButton = nullptr;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    Preset openedPreset;
    // The document the previews were last made from.
    quint64 previewDocument = 0;
    Preset effectPreset;
    Preset baseEffectPreset;
    QString chosenCategory;
    QString chosenEffect;

    void onShow();
    ComboBox *categoryBox() const;
    void setCategoryPopup(PopupWidgetArrow *popup) { categoryPopup = popup; }
    void setCategory(const QString &text);
    // A search entry that names a category (by its key) shows that category.
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    bool isEmpty() const;
    void placeStrengthSlider();
    void updateSliderPosition() { placeStrengthSlider(); }
    void hideStrengthSlider();
    QStringList categoryNames() const;
    static QString translateName(const QString &name);

    void readFavorite();
    bool writeFavorite();
    void refreshCategories();
    void addFavorite(const QString &path);
    void removeFavorite(const QString &path);

    // The whole catalogue by category key, the favourites and the order file's lines.
    const QMap<QString, QVector<EffectEntry>> &entries() const { return m_entries; }
    const QStringList &favorites() const { return m_favorites; }
    const QStringList &categoryOrder() const { return m_categoryOrder; }
    EffectsSlider *strengthSlider() const;
    QPushButton *strengthButton() const;
    // The strength remembered for an item since the panel was shown (-1: none).
    int strengthFor(QListWidgetItem *item) const { return m_strengths.value(item, -1); }
    EffectItemWidget *itemWidget(QListWidgetItem *item) const { return m_itemWidgets.value(item); }

    // The tool frame: Cancel is the panel's Cancel button.
    void cancel() override;
    QString usageName() const override { return QStringLiteral("Effects"); }

    // Seam: answers the delete question (true: Yes); empty asks with the question box.
    using DeleteQuestion = std::function<bool(QWidget *)>;
    static void setDeleteQuestion(DeleteQuestion question);
    // Seam: tells the user a file could not be removed; empty shows a warning box.
    using DeleteFailure = std::function<void(QWidget *, const QString &)>;
    static void setDeleteFailure(DeleteFailure report);

signals:
    // Cancel pressed; the main window restores the opened state.
    void cancelClicked();
    // A new document state with the chosen effect at the chosen strength.
    void presetChanged(Preset &preset);
    void addButtonClicked();
    void categoryChanged(QStringList category);
    void setQuestionLink(QString link);

public slots:
    void setEffects(QVector<Effect> &effects);
    void prepareDummy(const EffectList &effects, const QSize &size);
    void addEffect(const Effect &effect);
    void addNewEffect(const Effect &effect);

private slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_categoryBox_currentIndexChanged(const QString &text);
    void strengthChanged();
    void on_cancelButton_clicked();
    void on_extensionsCloseButton_clicked();
    void on_getButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QString keyOf(const Effect &effect);
    QString displayNameOf(const Effect &effect) const;
    void showEntry(EffectEntry &entry);
    void emitCategories();
    void addCategoryItem(const QString &key);
    bool hasCategoryText(const QString &text) const;
    QListWidgetItem *newItem(const QSize &previewSize);
    void fileEffect(const Effect &effect);
    void setItemPreview(EffectItemWidget *widget, const QImage &preview);
    EffectEntry *entryOf(QListWidgetItem *item, QString *key = nullptr);
    void takeAllItems();
    void deleteCurrentEffect();

    Form *ui = nullptr;
    QMap<QString, QVector<EffectEntry>> m_entries;
    QMap<QListWidgetItem *, EffectItemWidget *> m_itemWidgets;
    QMap<QListWidgetItem *, int> m_strengths;
    PopupWidgetArrow *categoryPopup = nullptr;
    QStringList m_favorites;
    QStringList m_categoryOrder;
    StrengthPopup *m_strength = nullptr;
    // Every list item the panel made; owned here, the list only shows them.
    QList<QListWidgetItem *> m_items;
};
