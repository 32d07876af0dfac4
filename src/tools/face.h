#pragma once
// One detected face: 68 landmarks as fractions of the image, their outlines and the part
// masks built for one image size.
#include "gui/widgets/rgb8.h"
#include "presets/records/colorbalancepreset.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

// One part mask: 8-bit grey image (255 inside, 0 outside) placed at pos in image pixels.
struct FacePartMask {
    QImage image;
    QPointF pos;
};

struct Face {
    static constexpr int LandmarkCount = 68;
    static constexpr int PartMaskCount = 15;

    Face() = default;
    Face(const Face &) = default;
    Face &operator=(const Face &) = default;
    // Takes over the polygons and images and leaves the source with empty polygons and null
    // images; colours and measured values are copied.
    Face(Face &&) noexcept = default;
    Face &operator=(Face &&) noexcept = default;
    ~Face() = default;

    QPolygonF landmarks; // fractions of the detection image, not clamped
    QRectF rect;         // bounding rectangle of landmarks

    QPolygonF jaw;        // 0-16
    QPolygonF rightBrow;  // 17-21
    QPolygonF leftBrow;   // 22-26
    QPolygonF noseBridge; // 27-30
    QPolygonF noseBase;   // 31-35
    QPolygonF rightEye;   // 36-41
    QPolygonF leftEye;    // 42-47
    QPolygonF outerLips;  // 48-59
    QPolygonF innerLips;  // 60-67

    FacePartMask faceMask;          // 0
    FacePartMask skinMask;          // 1
    FacePartMask rightBrowMask;     // 2
    FacePartMask leftBrowMask;      // 3
    FacePartMask rightEyeAreaMask;  // 4
    FacePartMask leftEyeAreaMask;   // 5
    FacePartMask rightUnderEyeMask; // 6
    FacePartMask leftUnderEyeMask;  // 7
    FacePartMask lipsMask;          // 8
    FacePartMask rednessMask;       // 9
    FacePartMask glareMask;         // 10
    FacePartMask shadowMask;        // 11
    FacePartMask rightEyeMask;      // 12
    FacePartMask leftEyeMask;       // 13
    FacePartMask teethMask;         // 14
    QImage wrinklesMask;            // 15: size and position of faceMask

    rgb8 faceColor;
    rgb8 leftCheekColor;
    rgb8 rightCheekColor;
    ColorBalancePreset skinColorBalance; // light and dark colours of the face area

    int smoothAThreshold = 255;
    int smoothBThreshold = 255;
    int eyesMean = 127;
    int browsMean = 127;
    int lipsMean = 127;

    // Part mask by its index 0..14; null for any other index.
    FacePartMask *partMask(int index);
    const FacePartMask *partMask(int index) const;

    // Recomputes rect and the nine outlines from the landmarks. Without exactly 68
    // landmarks it logs and changes nothing.
    bool updateParts();
    // Empties the landmarks and outlines and resets masks 0..14 to null at (0, 0); rect,
    // wrinklesMask, colours and measured values stay.
    void clear();
    // Builds the part masks, colours and measured values for image (any format; taken
    // as RGB). Stops and clears the face when the Engine's face-mask abort is raised.
    // Without exactly 68 landmarks it logs and changes nothing.
    void createMasks(const QImage &image);
};
