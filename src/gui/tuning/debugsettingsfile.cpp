/*
 * Carries tuning values between the running program and a binary settings file. capture flattens a
 * Preset and TuningValues into one record, write streams it, read parses it back through Reader,
 * and applyTo spreads it over the same two structures. The stream holds no field names, so write
 * and read must handle the same fields in the same order and width, just as capture and applyTo
 * must agree on every array index. load and save add the file handling.
 */
#include "gui/tuning/debugsettingsfile.h"

#include "core/logging.h"
#include "platform/apppaths.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <cmath>

const QString DebugSettings::FileName = QStringLiteral("settings.conf");

namespace {

// The values 1 to 12 are missing, so a range check alone cannot validate a mode.
constexpr int BlendModes[] = {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// Both directions need the same settings. From stream version Qt_4_6 on, a float is written as 8
// bytes by default, while Qt_4_0 keeps it at 4; a file written one way cannot be read the other.
void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_0);
    stream.setByteOrder(QDataStream::BigEndian);
}

// The four-byte count comes first, so an empty list is just a zero. A curve of 3 points takes 4 +
// 3 * 16 = 52 bytes, each point being two doubles.
template<typename T>
void writeList(QDataStream &out, const QVector<T> &list)
{
    out << quint32(list.size());
    for (const T &v : list)
        out << v;
}

// Reads the fields in order and checks each against the panel's bounds; the
// first fault is kept in why and stops every later read.
class Reader
{
public:
    explicit Reader(QDataStream &in)
        : in(in)
    {
    }

    bool ok() const { return why.isEmpty(); }
    QString why;

    // A value out of range is still stored after fail. That is why read fills a local record and
    // drops it once ok() is false.
    void integer(int &v, int lo, int hi, const char *name)
    {
        qint32 x = 0;
        if (!get(x, name))
            return;
        if (x < lo || x > hi)
            fail(QStringLiteral("%1 out of range: %2").arg(QLatin1String(name)).arg(x));
        v = x;
    }
    // NaN is neither below nor above a bound, hence the finite test. The bounds are narrowed to
    // float because the file stores floats: 0.01 as a float is about 0.0099999998, which a double
    // bound of 0.01 would refuse.
    void real(float &v, double lo, double hi, const char *name)
    {
        float x = 0;
        if (!get(x, name))
            return;
        if (!std::isfinite(x) || x < float(lo) || x > float(hi))
            fail(QStringLiteral("%1 out of range: %2").arg(QLatin1String(name)).arg(double(x)));
        v = x;
    }
    // A bool takes one byte in the stream, and any value but zero counts as true.
    void boolean(bool &v, const char *name)
    {
        qint8 x = 0;
        if (get(x, name))
            v = x != 0;
    }
    // Checks the range first and the list second: 24 fails the range, while 5 passes it and is
    // refused because BlendModes does not hold it.
    void blendMode(int &v, const char *name)
    {
        int x = 0;
        integer(x, 0, 23, name);
        if (!ok())
            return;
        if (std::find(std::begin(BlendModes), std::end(BlendModes), x) == std::end(BlendModes))
            fail(QStringLiteral("%1 is no blend mode: %2").arg(QLatin1String(name)).arg(x));
        v = x;
    }
    void points(QVector<QPointF> &list, const char *name)
    {
        quint32 n = 0;
        if (!get(n, name))
            return;
        // The count is checked before the vector is made, so a damaged count such as 4000000000 is
        // refused without asking for that much memory. Zero is allowed and gives an empty curve.
        if (n > quint32(DebugSettings::MaxCurvePoints)) {
            fail(QStringLiteral("%1 has %2 points").arg(QLatin1String(name)).arg(n));
            return;
        }
        QVector<QPointF> out(static_cast<int>(n));
        // Each point is read as x, then y, the order in which QPointF is streamed. The points
        // collect in a local vector, so list changes only when all of them are good.
        for (QPointF &p : out) {
            double x = 0, y = 0;
            if (!get(x, name) || !get(y, name))
                return;
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
                fail(QStringLiteral("%1 has a point out of range").arg(QLatin1String(name)));
                return;
            }
            p = QPointF(x, y);
        }
        list = out;
    }
    // A table is either empty or complete: a count of 0 or exactly TableSize passes, anything
    // between is refused. Entries must lie within -1 to 1.
    void table(QVector<float> &list, const char *name)
    {
        quint32 n = 0;
        if (!get(n, name))
            return;
        if (n != 0 && n != quint32(DebugSettings::TableSize)) {
            fail(QStringLiteral("%1 has %2 entries").arg(QLatin1String(name)).arg(n));
            return;
        }
        QVector<float> out(static_cast<int>(n));
        for (float &v : out) {
            if (!get(v, name))
                return;
            if (!std::isfinite(v) || std::fabs(v) > 1.0f) {
                fail(QStringLiteral("%1 has an entry out of range").arg(QLatin1String(name)));
                return;
            }
        }
        list = out;
    }

private:
    // The fields are all read through here. Once a fault is recorded nothing more is taken from
    // the stream, so read can name its fields in a row without testing after each. An empty file
    // ends with "the file ends at version".
    template<typename T>
    bool get(T &v, const char *name)
    {
        if (!ok())
            return false;
        in >> v;
        if (in.status() != QDataStream::Ok) {
            fail(QStringLiteral("the file ends at %1").arg(QLatin1String(name)));
            return false;
        }
        return true;
    }
    void fail(const QString &text)
    {
        if (why.isEmpty())
            why = text;
    }
    QDataStream &in;
};

} // namespace

// The index given to each value here is also its place in the file. applyTo must use the same
// index, and the bounds in read are assigned by it too.
DebugSettings DebugSettings::capture(const Preset &working, const TuningValues &t)
{
    DebugSettings s;
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        s.hue[i][0] = working.hsl[i].centre;
        s.hue[i][1] = working.hsl[i].range;
        s.hue[i][2] = working.hsl[i].smooth;
    }
    s.curveUp = working.exposure.curveUp;
    s.tableUp = working.exposure.tableUp;
    s.curveDown = working.exposure.curveDown;
    s.tableDown = working.exposure.tableDown;
    s.partExposureRadius = t.partExposureRadius;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i) {
        s.partExp[i][0] = working.partExp[i].level;
        s.partExp[i][1] = working.partExp[i].sat;
        s.partExp[i][2] = working.partExp[i].amp;
    }
    s.gpuSharpness = working.gpuSharpness;
    s.vignettingS = working.vignettingPreset.vignettingS;
    s.vignettingH = working.vignettingPreset.vignettingH;
    s.vignettingThreshold = working.vignettingPreset.vThreshold;
    s.patch = working.inpaintParams;
    std::copy(std::begin(t.autoStepOrder), std::end(t.autoStepOrder), s.autoStepOrder);
    // Powers and shifts share the order whites, blacks, highlights, shadows. Swapping two here but
    // not in applyTo would exchange their values without an error; swapping them in both would
    // change the meaning of files already saved.
    const float powers[4] = {t.whitesPower, t.blacksPower, t.highlightsPower, t.shadowsPower};
    const int shifts[4] = {t.whitesShift, t.blacksShift, t.highlightsShift, t.shadowsShift};
    std::copy(std::begin(powers), std::end(powers), s.powers);
    std::copy(std::begin(shifts), std::end(shifts), s.shifts);
    s.wbTintPower = t.wbTintPower;
    s.wbTempPower = t.wbTempPower;
    s.whiteBalanceRange = t.whiteBalanceRange;
    s.exposurePower = t.exposurePower;
    s.exposureShift = t.exposureShift;
    s.contrastPower = t.contrastPower;
    s.contrastShift = t.contrastShift;
    const bool show[6] = {t.showFaceFrame, t.showFaceMask, t.showEyesMask, t.showLipsMask, t.showGlareMask,
                          t.showRednessMask};
    std::copy(std::begin(show), std::end(show), s.show);
    s.skinBlurRadius = t.skinBlurRadius;
    s.skinBlurBlendMode = t.skinBlurBlendMode;
    s.skinToneBlendMode = t.skinToneBlendMode;
    s.highPassRadius = t.highPassRadius;
    // Blur and scale list the same six masks in the same order. Entry 1 of the scales is
    // browsMaskSize, for which read has bounds of its own.
    const int blur[6] = {t.eyesMaskBlur, t.browsMaskBlur, t.inMouthMaskBlur, t.outMouthMaskBlur, t.faceMaskBlur,
                         t.underNoseMaskBlur};
    const int scale[6] = {t.eyesMaskScale, t.browsMaskSize, t.inMouthMaskScale, t.outMouthMaskScale, t.faceMaskScale,
                          t.underNoseMaskScale};
    std::copy(std::begin(blur), std::end(blur), s.maskBlur);
    std::copy(std::begin(scale), std::end(scale), s.maskScale);
    s.faceMaskH = t.faceMaskH;
    s.faceMaskL = t.faceMaskL;
    return s;
}

// Copies without checking; the bounds are enforced in read. Preset and TuningValues members not
// named here keep their values.
void DebugSettings::applyTo(Preset &working, TuningValues &t) const
{
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        working.hsl[i].centre = hue[i][0];
        working.hsl[i].range = hue[i][1];
        working.hsl[i].smooth = hue[i][2];
    }
    // Curve and table are copied side by side and neither is computed from the other here, so a
    // record has to hold a matching pair.
    working.exposure.curveUp = curveUp;
    working.exposure.tableUp = tableUp;
    working.exposure.curveDown = curveDown;
    working.exposure.tableDown = tableDown;
    t.partExposureRadius = partExposureRadius;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i) {
        working.partExp[i].level = partExp[i][0];
        working.partExp[i].sat = partExp[i][1];
        working.partExp[i].amp = partExp[i][2];
    }
    working.gpuSharpness = gpuSharpness;
    working.vignettingPreset.vignettingS = vignettingS;
    working.vignettingPreset.vignettingH = vignettingH;
    working.vignettingPreset.vThreshold = vignettingThreshold;
    working.inpaintParams = patch;
    std::copy(std::begin(autoStepOrder), std::end(autoStepOrder), t.autoStepOrder);
    t.whitesPower = powers[0];
    t.blacksPower = powers[1];
    t.highlightsPower = powers[2];
    t.shadowsPower = powers[3];
    t.whitesShift = shifts[0];
    t.blacksShift = shifts[1];
    t.highlightsShift = shifts[2];
    t.shadowsShift = shifts[3];
    t.wbTintPower = wbTintPower;
    t.wbTempPower = wbTempPower;
    t.whiteBalanceRange = whiteBalanceRange;
    t.exposurePower = exposurePower;
    t.exposureShift = exposureShift;
    t.contrastPower = contrastPower;
    t.contrastShift = contrastShift;
    t.showFaceFrame = show[0];
    t.showFaceMask = show[1];
    t.showEyesMask = show[2];
    t.showLipsMask = show[3];
    t.showGlareMask = show[4];
    t.showRednessMask = show[5];
    t.skinBlurRadius = skinBlurRadius;
    t.skinBlurBlendMode = skinBlurBlendMode;
    t.skinToneBlendMode = skinToneBlendMode;
    t.highPassRadius = highPassRadius;
    t.eyesMaskBlur = maskBlur[0];
    t.browsMaskBlur = maskBlur[1];
    t.inMouthMaskBlur = maskBlur[2];
    t.outMouthMaskBlur = maskBlur[3];
    t.faceMaskBlur = maskBlur[4];
    t.underNoseMaskBlur = maskBlur[5];
    t.eyesMaskScale = maskScale[0];
    t.browsMaskSize = maskScale[1];
    t.inMouthMaskScale = maskScale[2];
    t.outMouthMaskScale = maskScale[3];
    t.faceMaskScale = maskScale[4];
    t.underNoseMaskScale = maskScale[5];
    t.faceMaskH = faceMaskH;
    t.faceMaskL = faceMaskL;
}

// The qint32 casts pin the width of the integers, while float members are streamed as they are, so
// changing a member's type changes the file. A new field needs its counterpart at the same place
// in read. Nothing is returned: save learns of a write error from commit.
void DebugSettings::write(QIODevice &device) const
{
    QDataStream out(&device);
    prepare(out);
    out << qint32(Version);
    for (const auto &band : hue)
        out << qint32(band[0]) << qint32(band[1]) << qint32(band[2]);
    writeList(out, curveUp);
    writeList(out, tableUp);
    writeList(out, curveDown);
    writeList(out, tableDown);
    out << partExposureRadius;
    for (const auto &range : partExp)
        out << qint32(range[0]) << qint32(range[1]) << qint32(range[2]);
    out << qint32(gpuSharpness);
    out << vignettingS << vignettingH << vignettingThreshold;
    out << qint32(patch.patchSize) << qint32(patch.lookupSize) << patch.lookupFactor;
    out << qint32(patch.lookupIncrement) << qint32(patch.blendSize);
    out << patch.blendThreshold << patch.blendDecay;
    // Any value but zero is written as 1, because read accepts only 0 or 1 and would refuse the
    // whole file over a 2.
    out << qint32(patch.blendScales) << qint32(patch.isBlendOuter != 0 ? 1 : 0) << qint32(patch.radius);
    for (int v : autoStepOrder)
        out << qint32(v);
    for (float v : powers)
        out << v;
    for (int v : shifts)
        out << qint32(v);
    out << wbTintPower << wbTempPower << whiteBalanceRange << exposurePower;
    out << qint32(exposureShift) << contrastPower << qint32(contrastShift);
    for (bool v : show)
        out << v;
    out << qint32(skinBlurRadius) << qint32(skinBlurBlendMode) << qint32(skinToneBlendMode) << qint32(highPassRadius);
    for (int v : maskBlur)
        out << qint32(v);
    for (int v : maskScale)
        out << qint32(v);
    out << qint32(faceMaskH) << qint32(faceMaskL);
}

// On failure why names the first fault and this object keeps its values. version is 0 when the
// file is too short to hold one, and is left as passed in when the file is too large.
bool DebugSettings::read(QIODevice &device, int &version, QString &why)
{
    // Asking for one byte more than the limit tells a file of exactly MaxFileBytes from a larger
    // one without loading the rest.
    const QByteArray bytes = device.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        why = QStringLiteral("the file is larger than %1 bytes").arg(MaxFileBytes);
        return false;
    }
    QBuffer buffer;
    // The data must be set before open, since QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    prepare(in);
    Reader r(in);
    DebugSettings s;
    version = 0;
    // The bounds admit every integer, so only a short file fails here. Comparing the number with
    // Version is left to load.
    r.integer(version, INT_MIN, INT_MAX, "version");
    for (auto &band : s.hue) {
        r.integer(band[0], 0, 359, "hue position");
        r.integer(band[1], 0, 179, "hue range");
        r.integer(band[2], 0, 179, "hue smooth");
    }
    r.points(s.curveUp, "exposure up curve");
    r.table(s.tableUp, "exposure up table");
    r.points(s.curveDown, "exposure down curve");
    r.table(s.tableDown, "exposure down table");
    r.real(s.partExposureRadius, 0, 200, "partial-exposure radius");
    for (auto &range : s.partExp) {
        r.integer(range[0], 0, 100, "partial-exposure level");
        r.integer(range[1], -100, 100, "partial-exposure saturation");
        r.integer(range[2], 0, 20, "partial-exposure compression");
    }
    r.integer(s.gpuSharpness, 0, 100, "GPU sharpness");
    r.real(s.vignettingS, 0.1, 2, "vignetting s");
    r.real(s.vignettingH, 0.1, 2, "vignetting h");
    r.real(s.vignettingThreshold, 0.1, 2, "vignetting threshold");
    InpaintParams &p = s.patch;
    r.integer(p.patchSize, 1, 9999, "patchSize");
    r.integer(p.lookupSize, 1, 9999, "lookupSize");
    r.real(p.lookupFactor, 0, 99.9, "lookupFactor");
    r.integer(p.lookupIncrement, 1, 9999, "lookupIncrement");
    r.integer(p.blendSize, 0, 9999, "blendSize");
    r.real(p.blendThreshold, 0, 1, "blendThreshold");
    r.real(p.blendDecay, 0, 100, "blendDecay");
    r.integer(p.blendScales, 1, 9999, "blendScales");
    r.integer(p.isBlendOuter, 0, 1, "isBlendOuter");
    r.integer(p.radius, 1, 99999, "radius");
    // Each entry is checked on its own, so a repeated step such as 0, 0, 1, 2 passes.
    for (int &v : s.autoStepOrder)
        r.integer(v, 0, 3, "step order");
    for (float &v : s.powers)
        r.real(v, 0.01, 10, "tone power");
    for (int &v : s.shifts)
        r.integer(v, 0, 100, "tone shift");
    r.real(s.wbTintPower, 0.01, 10, "tint power");
    r.real(s.wbTempPower, 0.01, 10, "temperature power");
    r.real(s.whiteBalanceRange, 0.01, 1, "white balance range");
    r.real(s.exposurePower, 0.01, 10, "exposure power");
    r.integer(s.exposureShift, 0, 255, "exposure shift");
    r.real(s.contrastPower, 0.01, 10, "contrast power");
    r.integer(s.contrastShift, 0, 250, "contrast shift");
    for (bool &v : s.show)
        r.boolean(v, "face-mask display");
    r.integer(s.skinBlurRadius, 0, 50, "skin blur radius");
    r.blendMode(s.skinBlurBlendMode, "skin blur blend mode");
    r.blendMode(s.skinToneBlendMode, "skin tone blend mode");
    r.integer(s.highPassRadius, 1, 100, "high pass radius");
    for (int &v : s.maskBlur)
        r.integer(v, 0, 50, "mask blur");
    // Entry 1, the brows, runs from 1 to 50 and the others from 50 to 300: 60 is accepted for the
    // eyes and refused for the brows.
    for (int i = 0; i < 6; ++i)
        r.integer(s.maskScale[i], i == 1 ? 1 : 50, i == 1 ? 50 : 300, "mask scale");
    r.integer(s.faceMaskH, 1, 255, "face mask h");
    r.integer(s.faceMaskL, 1, 255, "face mask l");
    // Bytes left over mean the file was laid out differently, even if each field happened to fit
    // its bounds. Four extra bytes give "4 bytes after the last field". An earlier fault takes
    // precedence.
    if (r.ok() && !buffer.atEnd())
        r.why = QStringLiteral("%1 bytes after the last field").arg(buffer.bytesAvailable());
    // The local record replaces this object only after the last check, so a fault in any field
    // leaves no mix of old and new values.
    if (!r.ok()) {
        why = r.why;
        return false;
    }
    *this = s;
    return true;
}

// Reading asks findDataFile for the location, while savePath names the user data directory
// directly, so do not assume that both give the same path.
QString DebugSettings::readPath()
{
    return AppPaths::findDataFile(FileName);
}

QString DebugSettings::savePath()
{
    return QDir(AppPaths::userDataPath()).filePath(FileName);
}

// An empty path counts as a file that cannot be opened and is logged under FileName. On false the
// object is unchanged, so the caller can go on with what it had.
bool DebugSettings::load(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "can't open file:" << (path.isEmpty() ? FileName : path);
        return false;
    }
    int version = 0;
    QString why;
    if (!read(file, version, why)) {
        qWarning().noquote() << "can't read" << path << "-" << why << "- the current values stay";
        return false;
    }
    // Another version number is only logged: the fields have passed their checks by now, and their
    // values are used.
    if (version != Version)
        qWarning().noquote() << "version of" << path << "is wrong";
    return true;
}

// QSaveFile writes to a temporary file and replaces the target in commit, so a failed save leaves
// the previous settings in place. It also remembers a failed write, which makes commit return
// false; without commit nothing is saved. error is set only on failure.
bool DebugSettings::save(const QString &path, const DebugSettings &settings, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        TLOG_ERROR << "can't open file: " << path;
        return false;
    }
    settings.write(file);
    if (!file.commit()) {
        error = file.errorString();
        TLOG_ERROR << "can't write file: " << path << error;
        return false;
    }
    return true;
}
