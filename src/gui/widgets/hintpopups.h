#pragma once
#include <QBasicTimer>
#include <QFrame>
#include <QPointer>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;

// A hint box at the bottom right of its parent. Hiding it with "Don't show
// again" ticked remembers the text, and showOnce then keeps it hidden.
class PopupWidget : public QFrame
{
    Q_OBJECT
public:
    explicit PopupWidget(QWidget *parent = nullptr);
    ~PopupWidget() override;

    void setText(const QString &text);
    void setShowBoxVisible(bool visible);
    void reposition();
    void showOnce();
    void rememberDismissal();
    void hideAfter(int ms);

    QLabel *label() const;
    QPushButton *closeButton() const;
    QCheckBox *showBox() const;
    const QTimer &hideTimer() const { return timer; }

public slots:
    void innerHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;
    Form *ui;
    QTimer timer;
};

// A hint box whose arrow points at a target from the left. Each text is shown once.
class PopupWidgetArrow : public QFrame
{
    Q_OBJECT
public:
    explicit PopupWidgetArrow(QWidget *parent = nullptr);
    ~PopupWidgetArrow() override;

    void setText(const QString &text);
    void showFor(QWidget *target, int offset);
    void reposition();
    void rememberShown();
    void hideAfter(int ms);

    QLabel *label() const;
    const QTimer &hideTimer() const { return timer; }

public slots:
    void innerHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Form;
    Form *ui;
    QPointer<QWidget> target;
    int offset = 0;
    QTimer timer;
};

// A "new" badge on a button's top-right corner, gone for good after the third use.
class NewSticker : public QFrame
{
    Q_OBJECT
public:
    explicit NewSticker(QWidget *parent = nullptr);

    void attachTo(QWidget *target, const QString &key);
    void reposition();
    QWidget *targetWidget() const { return target; }

public slots:
    void markUsed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> target;
    QString key;
};

// The single orange frame that outlines one or two controls: it fades in,
// holds, fades out and hides itself.
class FrameOutline : public QFrame
{
    Q_OBJECT
public:
    static void highlight(QWidget *first, QWidget *second, int margin);
    static void hideHighlight();
    // The frame, or null before the first highlight.
    static FrameOutline *instance();

    void reposition();
    // One 16 ms step of the animation (the timer calls it).
    void advance();
    bool isAnimating() const { return animation.isActive(); }
    QWidget *firstWidget() const { return first; }
    QWidget *secondWidget() const { return second; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    explicit FrameOutline(QWidget *parent);
    static FrameOutline *ensure();

    QPointer<QWidget> first;
    QPointer<QWidget> second;
    QBasicTimer animation;
    int margin = 0;
    float elapsed = 0.0f;
};
