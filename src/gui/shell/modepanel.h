#pragma once
#include "gui/widgets/hintpopups.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

// The strip of mode tabs, Save, Print and Scan across the top of the main
// window. A tab click first asks to leave the open tool; only then does the
// tab's signal go out, otherwise the check returns to the current mode's tab.
class ModePanel : public QWidget
{
    Q_OBJECT
public:
    explicit ModePanel(QWidget *parent = nullptr);
    ~ModePanel() override;

    // Asked with confirm = true before a tab's signal is emitted; false keeps the
    // open tool. Without a handler leaving is always allowed.
    using LeaveToolHandler = std::function<bool(bool confirm)>;
    static void setLeaveToolHandler(LeaveToolHandler handler);

    // Clicks as the user would: the check moves to the tab, then its handling runs.
    void clickImprovementsButton();
    void clickCompositionButton();
    void clickRetouchButton();
    void clickEffectsButton();
    void clickDecorButton();

    // The six tabs and Save and Print; Colorize, batch and Scan stay as they are.
    void setButtonsEnabled(bool enabled);

    // In the bar's own coordinates.
    QRect modeButtonsRect() const;
    QRect compositionButtonRect() const;
    QRect retouchButtonRect() const;

signals:
    void improvementsButtonClicked();
    void compositionButtonClicked();
    void retouchButtonClicked();
    void effectsButtonClicked();
    void decorButtonClicked();
    void printButtonClicked();
    void scanButtonClicked();
    void colorizeButtonClicked();
    void saveButtonClicked();
    void pluginButtonToggled();

public slots:
    void onShowNewPlugin();
    void hideNewPlugin();

private slots:
    void on_improvementsButton_clicked();
    void on_compositionButton_clicked();
    void on_retouchButton_clicked();
    void on_effectsButton_clicked();
    void on_decorButton_clicked();
    void on_pluginButton_clicked();
    void on_colorizeButton_clicked();

private:
    struct Form;
    // Emits signal when the open tool may be left, else restores the check.
    void leaveAndEmit(void (ModePanel::*signal)());
    void restoreCheckedButton();

    Form *ui;
    QString leftStyleSheet;
    QString middleStyleSheet;
    QString rightStyleSheet;
    NewSticker newPluginBadge;
};
