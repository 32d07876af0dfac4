#pragma once
// The effects page: large buttons that lead into the effect tools. Toning,
// grain and sun rays return here when they are completed.
#include "gui/panels/toolpanel.h"

class CommandLinkButton;
class QFrame;
class QGridLayout;
class QScrollArea;

class EffectsMenuWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit EffectsMenuWidget(QWidget *parent = nullptr);
    ~EffectsMenuWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        CommandLinkButton *effectsButton = nullptr;
        QFrame *line = nullptr;
        CommandLinkButton *sunraysButton = nullptr;
        CommandLinkButton *toneButton = nullptr;
        CommandLinkButton *grainButton = nullptr;
        void setupUi(QWidget *page);
    };
    const Form &form() const { return *ui; }

signals:
    void effectsButtonClicked();
    void toneButtonClicked();
    void grainButtonClicked();
    void sunraysButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Form *ui = nullptr;
};
