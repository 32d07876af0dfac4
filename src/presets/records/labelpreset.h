#pragma once
// Style and content of one text label or sticker on the photograph.
#include "gui/widgets/rgb8.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QVector>

class QFont;

struct LabelPreset {
    LabelPreset();

    QString text;
    rgb8 color{255, 255, 255};
    QString font = QStringLiteral("Arial");
    bool left = true;
    bool right = false;
    bool center = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int opacity = 100;
    float size = 28.0f;
    float angle = 0.0f;
    QPointF pos;
    int outline = 0;
    rgb8 outlineColor{0, 0, 0};
    int shadowOpacity = 0;
    int shadowSoftness = 30;
    rgb8 shadowColor{0, 0, 0};
    float shadowAngle = 135.0f;
    int shadowShift = 10;
    QString styleName; // where the style came from; neither compared nor stored
    QString sticker;   // empty for a text label
    int stickerOpacity = 100;
    float stickerAngle = 0.0f;
    QPointF stickerPos;
    QPointF stickerSize; // x = width, y = height
    int stack = 0;       // stacking position among picture layers and labels; higher lies above

    // Every field but styleName; angles within 0.15, points with Qt's fuzzy equality.
    bool isEqual(const LabelPreset &other) const;
    // Weight, italic, underline and strike-out from the flags; nothing else of the font.
    void applyFontStyle(QFont &font) const;

    // The style keys (colours, font, outline, shadow) as flat keys of obj.
    static void toJson(QJsonObject &obj, const LabelPreset &label);
    // Reads a style written by toJson. An object without "font" holds no style; a missing
    // key keeps the label's value. Returns false, with the label unchanged, when there is
    // no style or a key is malformed.
    static bool jsonToEffect(const QJsonObject &obj, LabelPreset &label);

    // The label list in the document key map: prefix + "labelPresets.size" and the keys of
    // every entry under prefix + "labelPresets[N]".
    static void toMap(QVariantMap &map, const QVector<LabelPreset> &labels, const QString &prefix = QString());
    // Without the size key the list is left as it is. Otherwise the list takes the stored
    // count (new entries with the defaults) and every key present; a missing key keeps the
    // entry's value, the stacking position is clamped to 0..DecorStack::MaxPosition. A
    // malformed count or value leaves the list unchanged and returns false.
    static bool fromMap(const QVariantMap &map, QVector<LabelPreset> &labels, const QString &prefix = QString());

    static constexpr int MaxCount = 10000;
};
