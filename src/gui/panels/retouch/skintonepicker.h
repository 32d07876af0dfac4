#pragma once
// The skin-tone picker of the portrait panel: a strip of skin colours picks a
// base tone, a field of its variations (hue across, lightness up and down)
// picks the final colour. Both marker positions persist in the settings.
#include "gui/widgets/rgb8.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

class QLabel;
class QMouseEvent;

class SkinToneWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SkinToneWidget(QWidget *parent = nullptr);

    // The strip pixel under the marker; black without the strip picture.
    rgb8 color() const;
    float position() const { return m_position; }
    // Stores, repaints and saves the position; no signal.
    void setPosition(float position);
    void savePosition() const;
    void loadPosition();

signals:
    void colorChanged(rgb8 color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pick(QMouseEvent *event, bool save);
    void scaleStrip();

    QImage m_source;
    QImage m_display;
    float m_position = 0.35f;
};

class SkinLightningWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SkinLightningWidget(QWidget *parent = nullptr);

    // The field pixel under the marker; black without a field.
    rgb8 color() const;
    QPointF position() const { return m_position; }
    void setPosition(const QPointF &position);
    void savePosition() const;
    void loadPosition();
    rgb8 skinTone() const { return m_tone; }
    const QImage &field() const { return m_field; }

    // The variations of tone at size (hue +-15 degrees across, lighter above,
    // darker below), before the blur.
    static QImage variations(rgb8 tone, const QSize &size);

signals:
    void colorChanged(rgb8 color);

public slots:
    // Rebuilds the field around tone, repaints and reports the new colour.
    void setSkinTone(rgb8 tone);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pick(QMouseEvent *event, bool save);
    void buildField();

    QPointF m_position{0.5, 0.5};
    rgb8 m_tone{223, 161, 133};
    QImage m_field;
};

class SkinTonePickerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SkinTonePickerWidget(QWidget *parent = nullptr);

    struct Coord {
        float x = -1.0f; // strip position
        float y = -1.0f; // field y
        float z = -1.0f; // field x
    };

    rgb8 color() const;
    Coord coord() const;
    // Places both markers; nothing when x < 0. No signal; the field keeps its tone.
    void setCoord(float x, float y, float z);

    SkinToneWidget *skinToneWidget() const { return m_strip; }
    SkinLightningWidget *skinLightningWidget() const { return m_field; }

signals:
    void valueChanged();

private:
    SkinToneWidget *m_strip = nullptr;
    QLabel *m_label = nullptr;
    SkinLightningWidget *m_field = nullptr;
};
