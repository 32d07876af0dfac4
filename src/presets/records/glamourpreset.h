#pragma once
// Retouch values of one detected face: glamour values, skin tone, the face itself and the
// face-reshaping values.
#include "gui/widgets/rgb8.h"
#include "tools/face.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QVector>

struct GlamourPreset {
    struct UiCoord {
        float x = -1.0f;
        float y = -1.0f;
        float z = -1.0f;
    };

    int eyesContrast = 0;
    int eyesSharpness = 0;
    int eyesShadow = 0;
    int browsContrast = 0;
    int browsSharpness = 0;
    int lipsContrast = 0;
    int lipsHue = 0;
    int lipsSaturation = 0;
    int lipsSharpness = 0;
    int lipsLightness = 0;
    int lipsGlare = 0;
    int teethWhiteness = 0;
    int skinSmooth = 0;
    int wrinkles = 0;
    int skinTone = 0;
    int skinRedness = 0;
    int skinGlare = 0;
    int skinLighting = 0;

    rgb8 skinToneColor{0, 0, 0};
    bool skinToneAuto = true;  // skinToneColor unused while set
    UiCoord skinToneUICoord;   // -1 = picker not placed

    Face face;

    int plasticFace = 0;
    int plasticChin = 0;
    int plasticChinHeight = 0;
    int plasticEye = 0;
    int plasticEyeAngle = 0;
    int plasticEyeDistance = 0;
    int plasticNoseWidth = 0;
    int plasticNoseHeight = 0;
    int plasticLipsSize = 0;
    int plasticLipsWidth = 0;
    int plasticLipsSmile = 0;
    int plasticLipsHeight = 0;
    int plasticBrowsWidth = 0;
    int plasticBrowsHeight = 0;
    int plasticBrowsDistance = 0;
    int plasticBrowsCurve = 0;

    // The 18 glamour values; with withSkinTone also colour, flag and picker coordinates
    // (exact, NaN never equal); unless ignorePlastic also isSameFace. face is never compared.
    bool isEqual(const GlamourPreset &other, bool withSkinTone, bool ignorePlastic) const;
    // The 16 face-reshaping values are equal.
    bool isSameFace(const GlamourPreset &other) const;
    // Sets the 16 face-reshaping values to 0.
    void clearFace();

    // The first record's glamour and skin-tone values under prefix + "glamourJson"; an
    // empty list writes nothing.
    static void toJson(QJsonObject &obj, const QVector<GlamourPreset> &list, const QString &prefix = QString());
    // Applies the object under prefix + "glamourJson" to every record (an empty list first
    // gets one default record). A missing key keeps each record's value. Returns false,
    // with the list unchanged, when the key is absent or a value is malformed.
    static bool jsonToEffect(const QJsonObject &obj, QVector<GlamourPreset> &list, const QString &prefix = QString());

    static constexpr int MaxCount = 1000;
};

// For each index below the smallest of the three lengths, sets the glamour and reshaping
// values of out[i] to (1 - t) a[i] + t b[i], truncated toward zero; skin tone and face stay.
void blendGlamourPresets(const QVector<GlamourPreset> &a, const QVector<GlamourPreset> &b,
                         QVector<GlamourPreset> &out, float t);

// Document key map: prefix + "glamourPresets.size" and 41 keys per record.
void writeGlamourToMap(QVariantMap &map, const QVector<GlamourPreset> &list, const QString &prefix = QString());
// Without the size key nothing changes. Otherwise the list becomes a copy of documentFaces
// (the open document's records, which carry the detected faces; null when no document is
// open) and the stored values are applied only when the stored count equals its length and
// is above 0; a missing key keeps the record's value. A malformed count or value leaves the
// list unchanged and returns false.
bool readGlamourFromMap(const QVariantMap &map, QVector<GlamourPreset> &list, const QString &prefix,
                        const QVector<GlamourPreset> *documentFaces);
