#pragma once
// A frameless pop-up with the sticker catalogue: a click on a sticker puts it on the
// photo through the text panel and closes the pop-up; a click outside closes it too.
#include <QDialog>

class ListWidget;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;

class StickerWidget : public QDialog
{
    Q_OBJECT
public:
    explicit StickerWidget(QWidget *parent = nullptr);
    ~StickerWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        QWidget *widget = nullptr;
        QPushButton *autoCloseButton = nullptr;
        QFrame *line_2 = nullptr;
        QLabel *autoLabel = nullptr;
        ListWidget *previewStickerWidget = nullptr;
        void setupUi(QDialog *dialog);
    };
    // The list the owner fills; each item must be in the text panel's sticker map.
    ListWidget *listWidget() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void closeStickerWidget();

public slots:
    void on_autoCloseButton_clicked();
    void on_previewStickerWidget_itemClicked(QListWidgetItem *item);

private:
    Form *ui = nullptr;
};
