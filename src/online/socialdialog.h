#pragma once
// The invitation to the maker's social network group and video channel. Its two
// buttons open pages of the maker's site and leave it open; it is moved by
// dragging it anywhere on its background.
#include "online/windowdrag.h"

#include <QDialog>
#include <QImage>

class ClickableLabel;
class DrawWidget;
class QPushButton;

class SocialDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SocialDialog(QWidget *parent = nullptr);
    ~SocialDialog() override;

    static constexpr int Width = 603;
    static constexpr int Height = 479;

    static QString groupUrl();
    static QString channelUrl();

    QPushButton *vkButton() const { return m_vkButton; }
    QPushButton *ytButton() const { return m_ytButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    ClickableLabel *noButton() const { return m_noButton; }
    const QImage &picture() const { return m_picture; }

public slots:
    void on_socCloseButton_clicked();
    void on_socVkButton_clicked();
    void on_socYtButton_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    DrawWidget *m_widget = nullptr;
    QPushButton *m_vkButton = nullptr;
    QPushButton *m_ytButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    ClickableLabel *m_noButton = nullptr;
    WindowDrag m_drag;
};
