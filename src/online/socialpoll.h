#pragma once
// The five-star poll offered when the main window closes. Any star opens the
// survey page and ends the poll for good; "Remind me later" closes it for now;
// the close button (or Escape) refuses, which the caller counts.
#include "online/windowdrag.h"

#include <QDialog>
#include <QImage>
#include <QList>

class ClickableLabel;
class DrawWidget;
class QPushButton;

class SocialPoll : public QDialog
{
    Q_OBJECT
public:
    explicit SocialPoll(QWidget *parent = nullptr);
    ~SocialPoll() override;

    static constexpr int Width = 566;
    static constexpr int Height = 222;

    static QString surveyUrl();

    const QList<DrawWidget *> &stars() const { return m_stars; }
    // Whether a star shows the lit picture.
    bool isLit(int index) const;
    ClickableLabel *remindButton() const { return m_remindButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    DrawWidget *background() const { return m_bgWidget; }

public slots:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void on_spCloseButton_clicked();

public:
    void starClicked();

private:
    // The star's place in the poll's coordinates.
    QRect starRect(const DrawWidget *star) const;

    QImage m_background;
    QImage m_starOn;
    QImage m_starOff;
    QList<DrawWidget *> m_stars;
    DrawWidget *m_bgWidget = nullptr;
    ClickableLabel *m_remindButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    WindowDrag m_drag;
};
