#pragma once
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <QWidget>

class DrawWidget;
class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class SubSlider;

// The title row of a tool panel: back arrow, title and a help button that
// opens the panel's help page when it has one.
class Header : public QWidget
{
    Q_OBJECT
public:
    explicit Header(QWidget *parent = nullptr);
    ~Header() override;

    void setTitle(const QString &title);
    void hideArrowButton();
    QString questionLink() const { return m_questionLink; }

    struct Form
    {
        QGridLayout *gridLayout = nullptr;
        QPushButton *headerArrowButton = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr; // between arrow and title
        QLabel *headerLabel = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;   // between title and help button
        QPushButton *headerQuestionButton = nullptr;

        void setupUi(QWidget *header);
    };
    const Form &form() const { return *ui; }

signals:
    void arrowButtonClicked();

public slots:
    void setQuestionLink(QString link);
    void questionButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form *ui;
    QString m_questionLink;
};

// The banner of a tool-group menu: a picture with the group's name over it.
class ToolHeader : public QWidget
{
    Q_OBJECT
public:
    explicit ToolHeader(QWidget *parent = nullptr);
    ~ToolHeader() override;

    void setType(int type);

    DrawWidget *pictureWidget() const { return widget; }
    QLabel *label() const { return m_label; }

private:
    DrawWidget *widget = nullptr;
    QLabel *m_label = nullptr;
    QImage pictures[4];
};

// The floating strength popup of the effect panels: a slider between
// "Original" and "Effect" that slides and fades in and out.
class EffectsSlider : public QFrame
{
    Q_OBJECT
public:
    explicit EffectsSlider(QWidget *parent = nullptr);
    ~EffectsSlider() override;

    int value() const;
    void setValue(int value);
    void setDefaultValue(int value);
    void resetToDefault();
    void setLabels(const QString &left, const QString &right);
    void setRightLabelVisible(bool visible);

    void slideOut();
    void slideIn();
    void setShown(bool shown);
    void shiftWhenHidden();

    qreal opacity() const;
    bool isAnimating() const { return animationTimer.isActive(); }
    SubSlider *slider() const { return strengthSlider; }
    QLabel *leftLabel() const { return label; }
    QLabel *rightLabel() const { return label_2; }
    QPushButton *hideButton() const { return pushButton; }

signals:
    void valueChanged();
    void hiden();

public slots:
    void on_pushButton_clicked();
    void animationTimeout();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *label = nullptr;
    SubSlider *strengthSlider = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pushButton = nullptr;
    int targetX = 0;
    QTimer animationTimer;
    int animationState = 0;
    QGraphicsOpacityEffect *opacityEffect = nullptr;
};
