#pragma once
// Text labels and stickers of a document: painting them over a finished picture
// (every painting context owns one Label and so its own sticker cache), and the
// canvas tool of the text mode that places, moves, scales, rotates and deletes them.
#include "engine/canvastool.h"
#include "engine/overlayshapes.h"
#include "presets/records/labelpreset.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

#include <memory>

class QFont;
class QPainter;
struct Preset;

class Label : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    explicit Label(QObject *parent = nullptr);
    ~Label() override;

    // ---- painting ----
    // Paints the stickers, then the text labels, of preset: those listed in indices in that
    // order, or all of them in list order. With labels present the painter is ended and begun
    // again on its device (its state is gone afterwards). offset: added to every anchor; clip:
    // used when both sides are above 0; toDisplay: coordinates are view pixels drawn under a
    // scale of 1 / screen scale.
    void draw(QPainter &painter, const Preset *preset, const QTransform &transform, const QPointF &offset,
              const QRectF &clip, bool toDisplay, const QVector<int> *indices = nullptr);
    // Brings the sticker cache in line with the stickers of preset.
    void updateStickers(const Preset &preset);
    const QMap<QString, QImage> &stickerCache() const { return stickers; }
    // How many sticker files this object has read (tests).
    int stickerReads() const { return m_reads; }

    // The text measured with flags inside a huge square, at (0, 0).
    static QRectF textBox(const QString &text, const QFont &font, int flags, QPainter &painter);
    // Word wrap plus the label's alignment.
    static int alignFlags(const LabelPreset &label);
    // Font family, pixel size and style of a label.
    static QFont labelFont(const LabelPreset &label, int pixelSize);

    // Sticker files are read only from the shipped "stickers/" and the user's "Stickers/"
    // folders, as regular files of at most MaxStickerBytes. The canonical path, or empty.
    static QString resolveSticker(const QString &path);
    // The sticker image, null when refused or unreadable (images above MaxStickerPixels too).
    static QImage loadSticker(const QString &path);
    // Extra sticker roots (tests); the standard ones always count.
    static void setExtraStickerRoots(const QStringList &roots);
    static constexpr qint64 MaxStickerBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaxStickerPixels = qint64(1) << 28;

    // ---- canvas tool ----
    int selectedIndex() const { return m_selected; }
    LabelPreset *selectedLabel();
    LabelPreset *appendLabel(const LabelPreset &label);
    // Copies the panel style (the document's labelSettings) into the selected label.
    void updateSelectedLabel(Document *doc);
    void copyStyle(LabelPreset *target, Document *doc);
    // The label's box in view pixels, centred on its anchor, unrotated.
    QRectF labelRect(const LabelPreset *label, Document *doc) const;
    // A view point in the label's own unrotated frame, origin at its anchor.
    QPointF mapToLabel(const QPointF &p, const LabelPreset *label, Document *doc) const;
    // The label under a widget point: the topmost text, else the topmost sticker; -1.
    int labelAt(const QPoint &point, bool closedHand);
    int grabbedHandle() const { return m_handle; }

    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void keyPressEvent(QKeyEvent *event, Document *doc) override;
    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override;
    bool isDragging() const override { return m_pressed && m_handle != FrameHandles::None; }
    bool objectAt(const QPoint &point, Document *doc) override;
    int stackRankAt(const QPoint &point, Document *doc) override;
    void reset() override;
    void resetSelection() override;

signals:
    void updateGui(LabelPreset preset);
    void checkLabelButtons();
    void setEnableControl(bool value);
    void stickerMode();
    void labelMode();

public slots:
    void addLabel();
    void addSticker();
    void deleteLabel();
    bool selected();

private:
    QPointF anchorOf(const LabelPreset *label, Document *doc) const;
    static QPoint viewPoint(const QMouseEvent *event);
    QPointF visibleCentre(Document *doc) const;
    void emitChanged(LabelPreset *label);

    int m_selected = -1;
    bool m_pressed = false;
    float m_savedAngle = 0.0f;
    float m_savedSize = 0.0f;
    QPointF m_savedStickerSize;
    QPoint m_pressPoint;
    QPointF m_savedPos;
    // Made on first use by the canvas tool (GUI thread): painting-only instances on
    // worker threads never load its cursor and marker pictures.
    std::unique_ptr<FrameHandles> m_frame;
    FrameHandles &frame();
    QPointer<QWidget> m_view;
    int m_handle = FrameHandles::None;
    QMap<QString, QImage> stickers;
    int m_reads = 0;
};
