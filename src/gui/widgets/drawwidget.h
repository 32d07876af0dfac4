#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

// Shows an image (not copied; owned only with ownsImage) over a background colour,
// optionally scaled and with a "Before" caption at the top right.
class DrawWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DrawWidget(QWidget *parent = nullptr);
    ~DrawWidget() override;

    void setImage(QImage *image, QPoint offset = QPoint(0, 0), bool repaintNow = true);
    void setBackgroundColor(const QColor &color) { backgroundColor = color; }
    void setBeforeCaptionVisible(bool visible);
    void setSizeHint(const QSize &size) { hintSize = size; }

    QSize sizeHint() const override;

    // Where the image's top-left corner lands for the current offset and screen scale.
    QPoint imagePosition() const;

    bool drawAsPixmap = false;
    bool scaleToFill = false;
    bool scaleToFit = false;
    bool ownsImage = false;
    QImage *image = nullptr;
    QColor backgroundColor;
    QPoint offset;
    bool beforeCaptionVisible = false;
    QSize hintSize = QSize(-1, -1);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The "Before" / "After" caption: a translucent dark box with the text centred.
    static void paintCaption(QPainter &painter, const QRect &box, const QString &text);
};
