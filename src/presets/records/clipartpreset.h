#pragma once
// One clipart layer of a document: a picture placed, sized, rotated and shadowed.
#include <QMap>
#include <QMetaType>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>

struct ClipartPreset
{
    QString image;           // picture path, also the picture-cache key
    QPointF pos;             // centre, working-image pixels
    QSizeF size{0, 0};       // (0, 0) = not sized yet
    float angle = 0;         // degrees, clockwise
    int opacity = 100;       // percent, picture and shadow together
    int shadowOpacity = 0;   // percent; 0 = no shadow
    int shadowSoftness = 30; // blur radius, picture pixels
    float shadowAngle = 135.0f; // degrees clockwise from straight up
    int shadowShift = 10;    // the shadow moves by twice this many picture pixels
    int stack = 0;           // stacking position among picture layers and labels; higher lies above

    // Positions and sizes within 1e-12, angles within 0.15 degrees, the rest exactly;
    // with log, names the first differing field.
    bool isEqual(const ClipartPreset &other, bool log) const;

    // Writes "clipartPreset.size" and ten keys per layer.
    static void toVariantMap(QMap<QString, QVariant> &map, const QVector<ClipartPreset> &cliparts);
    // Reads the layers back when "clipartPreset.size" is present. The count must not exceed
    // the layers whose keys are present, a missing key keeps the layer's default, integers
    // are clamped to 0..100 (the stacking position to 0..DecorStack::MaxPosition); an unusable count or value leaves the list unchanged and
    // returns false.
    static bool fromVariantMap(const QMap<QString, QVariant> &map, QVector<ClipartPreset> &cliparts);

    // Registers the type under the name "ClipartPreset" for queued signals; safe to repeat.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(ClipartPreset)
