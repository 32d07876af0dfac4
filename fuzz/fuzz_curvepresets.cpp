// A curve preset file in the user's preset folder, read by the curve panel's preset list;
// each curve read must stay as the panel keeps curves, and its table is built as the
// renderer builds it.
#define FUZZ_WIDGETS
// Qt's JSON parser loses memory on an object with a repeated key whose value is an array
// or object ({"a":[1],"a":[2]}), with none of our code involved.
#define FUZZ_LEAK_SUPPRESSIONS "leak:libQt5Core.so.5\n"
#include "fuzzfile.h"

#include "gui/panels/composition/curvewidget.h"
#include "presets/records/curvepreset.h"

namespace {
void checkCurve(const QVector<QPointF> &curve)
{
    for (int i = 0; i < curve.size(); ++i) {
        const QPointF &p = curve.at(i);
        if (!(p.x() >= 0.0 && p.x() <= 1.0 && p.y() >= 0.0 && p.y() <= 1.0)
            || (i > 0 && !(float(curve.at(i - 1).x()) < float(p.x()))))
            __builtin_trap();
    }
    QByteArray lut;
    buildCurveLut(curve, lut, 256);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir(CurveWidget::userFolder()).filePath(QStringLiteral("1.json"));
    if (!FuzzFile::writeTo(path, data, size))
        return 0;
    static CurveWidget *panel = new CurveWidget;
    panel->loadPresets();
    for (const CurvePreset &preset : panel->presets())
        for (const QVector<QPointF> *curve : {&preset.rgb, &preset.r, &preset.g, &preset.b})
            checkCurve(*curve);
    return 0;
}
