#pragma once
// The entry page of the text-and-frames group: "Text and stickers" and "Frame".
// While it shows, the histogram is hidden and the tool header reads "TEXT AND FRAMES".
#include "gui/panels/toolpanel.h"

class CommandLinkButton;
class QGridLayout;
class QScrollArea;

class DecorWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit DecorWidget(QWidget *parent = nullptr);
    ~DecorWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        CommandLinkButton *labelButton = nullptr;
        CommandLinkButton *frameButton = nullptr;
        void setupUi(QWidget *page);
    };
    const Form &form() const { return *ui; }

    // The program's version as the page compares it ("major.minor").
    static QString versionText();

signals:
    void labelButtonClicked();
    void frameButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Form *ui = nullptr;
};
