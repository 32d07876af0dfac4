#pragma once
// The prompt that asks for a rating or a feature suggestion. Both big buttons
// open a page of the maker's site and keep the prompt from coming back, as
// does "Don't show again".
#include <QDialog>
#include <QImage>

class DrawWidget;
class QCheckBox;
class QCommandLinkButton;
class QPushButton;

class FeedbackDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FeedbackDialog(QWidget *parent = nullptr);
    ~FeedbackDialog() override;

    static constexpr int Width = 520;
    static constexpr int Height = 393;

    static QString testimonialUrl();
    static QString featureUrl();

    QCommandLinkButton *feedbackButton() const { return m_feedbackButton; }
    QCommandLinkButton *futureButton() const { return m_futureButton; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *closeButton() const { return m_closeButton; }
    const QImage &topPicture() const { return m_top; }
    const QImage &iconPicture() const { return m_icon; }

public slots:
    void on_feedbackButton_clicked();
    void on_futureButton_clicked();
    void on_checkBox_toggled(bool checked);
    void on_closeButton_clicked();

private:
    void sendAndClose(const QString &address);

    QImage m_top;
    QImage m_icon;
    DrawWidget *m_topWidget = nullptr;
    DrawWidget *m_iconWidget = nullptr;
    QCommandLinkButton *m_feedbackButton = nullptr;
    QCommandLinkButton *m_futureButton = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QPushButton *m_closeButton = nullptr;
};
