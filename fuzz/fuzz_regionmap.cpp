// Damages a sound document key map, driven by the input bytes, and feeds it to
// the region, colour-balance, grain and auto-improve map readers. Each 6-byte
// step picks a key of the map and sets it to an int, a float or bytes from the
// input, or removes it.
#include "presets/records/autoimprovecbpreset.h"
#include "presets/records/autoimprovepreset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/grainpreset.h"
#include "presets/records/regionpreset.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstring>

namespace {

QVariantMap soundMap()
{
    RegionPreset stroke;
    stroke.brushPreset.size = 6.0f;
    stroke.path.moveTo(2, 2);
    stroke.path.lineTo(30, 8);
    stroke.path.lineTo(12, 40);
    stroke.pathCopy = stroke.path.translated(5, 5);
    stroke.updateStrokes();
    RegionPreset heal = stroke;
    heal.heal = QImage(3, 3, QImage::Format_RGB888);
    heal.heal.fill(Qt::green);
    AutoImproveCbPreset cb;
    cb.rgbOld = {QPointF(0, 0), QPointF(1, 1)};
    QVariantMap map;
    writeRegionListToMap(map, {stroke, RegionPreset()}, QStringLiteral("spotRemovalPreset"));
    writeRegionListToMap(map, {heal}, QStringLiteral("healingBrushPreset"));
    AutoImproveCbPreset::toMap(map, cb);
    AutoImprovePreset::toMap(map, AutoImprovePreset());
    ColorBalancePreset::toMap(map, ColorBalancePreset());
    GrainPreset::toMap(map, GrainPreset());
    return map;
}

} // namespace

// Fontconfig keeps a pattern of its first font match for the process: not our memory.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Images and painters want a GUI application, as in the editor.
    static int argc = 1;
    static char name[] = "fuzz_regionmap";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static const QVariantMap base = soundMap();
    static const QStringList keys = base.keys();

    QVariantMap map = base;
    size_t at = 0;
    while (at + 6 <= size) {
        const QString &key = keys.at(data[at] % keys.size());
        int32_t v;
        std::memcpy(&v, data + at + 2, 4);
        switch (data[at + 1] % 4) {
        case 0: map.insert(key, v); break;
        case 1: map.remove(key); break;
        case 2: {
            float f;
            std::memcpy(&f, &v, 4);
            map.insert(key, f);
            break;
        }
        default: // the rest of the input as bytes, e.g. a damaged image
            map.insert(key, QByteArray(reinterpret_cast<const char *>(data + at + 2), int(size - at - 2)));
            at = size;
            continue;
        }
        at += 6;
    }

    TemperaturePreset temp;
    ExposurePreset exposure;
    PartExpPreset partExp[PartExpPreset::RangeCount];
    for (const char *list : {"spotRemovalPreset", "healingBrushPreset"}) {
        QVector<RegionPreset> regions;
        readRegionListFromMap(map, temp, exposure, partExp, regions, QLatin1String(list));
    }
    AutoImproveCbPreset cb;
    AutoImproveCbPreset::fromMap(map, cb);
    AutoImprovePreset ai;
    AutoImprovePreset::fromMap(map, ai);
    QVector<GlamourPreset> faces(2);
    CurvePreset curves;
    int exposureValue = 0, contrastValue = 0, vibranceValue = 0;
    ai.apply(faces, curves, exposureValue, contrastValue, vibranceValue);
    ColorBalancePreset balance;
    ColorBalancePreset::fromMap(map, balance);
    GrainPreset grain;
    GrainPreset::fromMap(map, grain);
    return 0;
}
