#pragma once
// The complete edit state of one open photograph. A plain value type: the lists
// and images are implicitly shared, so copies are cheap.
#include "presets/records/autoimprovecbpreset.h"
#include "presets/records/autoimprovepreset.h"
#include "presets/records/clipartpreset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/curvepreset.h"
#include "presets/records/denoisepreset.h"
#include "presets/records/detailpresets.h"
#include "presets/records/fgextractpreset.h"
#include "presets/records/glamourpreset.h"
#include "presets/records/grainpreset.h"
#include "presets/records/labelpreset.h"
#include "presets/records/lutpreset.h"
#include "presets/records/redeyespreset.h"
#include "presets/records/regionpreset.h"
#include "presets/records/sunrayspreset.h"
#include "presets/records/tonepreset.h"
#include "presets/records/tonepresets.h"

#include <QIODevice>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVector>

class PresetDocument;

// Histogram of the rendered image, filled by the histogram panel before it draws.
struct HistogramData {
    int bins[4][256] = {}; // 0 brightness, 1 red, 2 green, 3 blue
    int channel = 0;       // 0 red, green and blue together, 1 red, 2 green, 3 blue, 4 brightness
};

// Patch-based inpainting of the healing brush. The first nine fields are the
// arguments of the inpainting command, in this order.
struct InpaintParams {
    int patchSize = 12;
    int lookupSize = 16;
    float lookupFactor = 1.9f;
    int lookupIncrement = 1;
    int blendSize = 12;
    float blendThreshold = 0.0f;
    float blendDecay = 0.05f;
    int blendScales = 10;
    int isBlendOuter = 1;
    int radius = 99999; // margin around the stroke's bounding rectangle, pixels
};

struct Preset {
    HistogramData histogram;
    int gpuSharpness = 30;       // tuning: zoomed-out smoothing footprint, percent
    RegionPreset regionSettings; // current settings of the region tools
    RegionPreset coloringRegion; // brush of the colouring tool (not stored)
    LabelPreset labelSettings;   // current text and style of the text panel
    InpaintParams inpaintParams; // tuning
    bool rasterized = false;     // the edits have been rendered into originImg
    bool croped = false;
    bool denoiseUsed = false;
    bool fgExtractUsed = false;
    int state = 0; // 0 colour, 1 black and white, 2 negative
    int mode = 0;  // tool mode of the engine when the state was taken
    HslPreset hsl[HslPreset::BandCount];
    BwPreset bw;
    ContrastPreset contrast;
    ExposurePreset exposure;
    PartExpPreset partExp[PartExpPreset::RangeCount];
    SaturationPreset saturation;
    VibrancePreset vibrance;
    TemperaturePreset temp;
    BlurPreset blur;
    UnsharpMaskPreset unsharpMask;
    CropPreset cropPreset;
    GeometryPreset geometryPreset;
    VignettingPreset vignettingPreset;
    QVector<RegionPreset> spotRemovalPreset;
    QVector<RegionPreset> spotAdjustmentPreset;
    QVector<RegionPreset> graduatedPreset;
    QVector<RegionPreset> radialPreset;
    QVector<RegionPreset> healingBrushPreset;
    QVector<RegionPreset> patchPreset;
    TonePreset tonePreset;
    TintPreset tintPreset;
    QVector<LabelPreset> labelPresets;
    AutoImprovePreset autoImprove;
    AutoImproveCbPreset autoImproveCb;
    ColorBalancePreset colorBalancePreset;
    GrainPreset grainPreset;
    CurvePreset curvePreset;
    ClarityPreset clarityPreset;
    QVector<GlamourPreset> glamourPresets;
    RedEyesPreset redEyesPreset;
    FgExtractPreset fgExtractPreset;
    DenoisePreset denoisePreset;
    LutPreset lutPreset;
    QVector<ClipartPreset> clipartPresets;
    bool clipartsOverLabels = false; // at equal stacking positions, picture layers lie over labels
    SunraysPreset sunraysPreset;
    QImage croppedFileImg; // retouch base: originImg, or the last flattened render
    QImage mainFileImg;    // originImg after the crop tool
    QImage originImg;      // the photograph as opened, or the flattened result
    QImage renderImg;      // the CPU renderer's input at render size
    QImage coloringImg;    // colour layer of the manual colouring tool
    QImage mainImg;        // working image after crop and geometry

    // True when both states are equal in every compared member. mode and the four
    // source images are compared only on request; with log the first difference is
    // written to the debug log.
    bool isEqual(const Preset &other, bool compareMode, bool compareImages, bool log) const;

    // Recomputes the derived tables: exposure, temperature reference colour,
    // colour-balance ranges and those of the adjustment-brush, graduated and radial regions.
    void updateTables();
    // Gives each list (regions, labels, faces, pictures) storage of its own, so a
    // copy handed to another thread shares none with the preset it was copied from.
    void detachLists();

    // Effect form: colour and tone settings and the gradient regions, whose
    // coordinates are stored relative to imageSize. Keys already in json are replaced.
    void toJson(QJsonObject &json, const QSize &imageSize) const;
    // Reads the members json has keys for; a record whose value is refused keeps
    // its value (and its reader logs why). Call updateTables afterwards.
    void jsonToEffect(const QJsonObject &json, const QSize &imageSize);

    // Document preset file "preset" in folder, written atomically. Returns false
    // (after logging) when it could not be written.
    bool toFile(const QString &folder, const PresetDocument &document) const;
    // Restores the state from the file in folder. A missing, damaged or refused
    // file leaves this Preset and the document unchanged and returns false.
    bool fromFile(const QString &folder, PresetDocument &document);

    static const QString FileName;     // "preset"
    static const QString VersionKey;   // file format version entry
    static constexpr int FileVersion = 1;
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;
    static constexpr int MaxFileEntries = 4 * 1024 * 1024;
    static constexpr qint64 MaxImagePixels = qint64(1) << 28;
    static constexpr int MaxImageSide = 65535;
    static constexpr float MaxViewScale = 10000.0f;

    // The flat key map of the document file. toMap returns false when an image could
    // not be encoded. fromMap reads every key present (an absent key keeps the member's
    // value) and changes nothing, returning false, when a value is refused.
    bool toMap(QVariantMap &map, const PresetDocument &document) const;
    bool fromMap(const QVariantMap &map, PresetDocument &document);
    // The stream form of the map. readMap accepts only the value types the file uses
    // and returns false, leaving map alone, for a damaged or truncated stream.
    static bool writeMap(QIODevice &device, const QVariantMap &map);
    static bool readMap(QIODevice &device, QVariantMap &map);
};
