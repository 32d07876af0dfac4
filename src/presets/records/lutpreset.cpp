/*
 * Holds a colour lookup table with its name and opacity, loads it from cube text or a big-endian
 * binary file, and restores it from effects and saved states. Both file loaders end in setTable,
 * which validates the values and precomputes per-channel grid positions before it swaps the new
 * table in. JSON and map carry the name and opacity but no table data, so the readers load the
 * file again by name. They work on a copy of the record and assign it after the load has
 * succeeded. Copies of a record share one table through a shared pointer.
 */
#include "presets/records/lutpreset.h"

#include "core/logging.h"
#include "imagefiles/cubelut.h"
#include "platform/apppaths.h"
#include "presets/variantmapreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const QString NameKey = QStringLiteral("lutPreset.name");
const QString OpacityKey = QStringLiteral("lutPreset.opacity");
const QString BinarySuffix = QStringLiteral(".cube.bin");
const QString LibraryPrefix = QStringLiteral("lut/");
// Largest ".cube" text read; a 256-point table with six decimals per value fits.
constexpr qint64 MaxCubeTextBytes = qint64(1) << 30;
// Floats converted per chunk when writing.
constexpr size_t WriteChunk = 3 * 4096;

// Four bytes of grid size, then three 32-bit floats per point: n = 2 gives 4 + 12 * 8 = 100 bytes.
qint64 binaryFileSize(qint64 n) { return 4 + 12 * n * n * n; }

// The file a path names: absolute paths as they are, relative ones inside the LUT library.
QString resolve(const QString &path)
{
    if (!QDir::isRelativePath(path))
        return path;
    // Cleaning comes before the prefix test so that "lut/../x" turns into "x" and is rejected. The
    // empty result tells callers that there is no such file.
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(LibraryPrefix))
        return QString();
    return AppPaths::findDataFile(clean);
}
}

namespace {
// Tells whether the table leaves every colour as it is. Grid steps are divided by size - 1, so the
// size has to be at least 2.
bool isIdentity(const LutPreset::Table &t)
{
    // A domain other than 0..1 maps inputs even through an identity grid.
    for (int c = 0; c < 3; ++c)
        if (t.domainMin[size_t(c)] != 0.0f || t.domainMax[size_t(c)] != 1.0f)
            return false;
    const int size = t.size;
    const size_t points = size_t(size) * size * size;
    for (size_t i = 0; i < points; ++i) {
        // The first channel runs fastest: with size 3, point 5 sits at (2, 1, 0), so an identity
        // table holds 1.0, 0.5 and 0.0 there.
        const int at[3] = {int(i % size), int(i / size % size), int(i / (size_t(size) * size))};
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(t.data[i * 3 + k] - float(at[k]) / float(size - 1)) < 1e-6f))
                return false;
    }
    return true;
}
}

bool LutPreset::setTable(int size, std::vector<float> data, const std::array<float, 3> &domainMin,
                         const std::array<float, 3> &domainMax)
{
    // The size range is tested first, which bounds the product that follows.
    if (size < MinSize || size > MaxSize || data.size() != size_t(size) * size * size * 3)
        return false;
    for (int c = 0; c < 3; ++c) {
        // Each channel needs finite limits with min strictly below max, because an empty range
        // could not be mapped onto the grid.
        if (!std::isfinite(domainMin[size_t(c)]) || !std::isfinite(domainMax[size_t(c)])
            || !(domainMin[size_t(c)] < domainMax[size_t(c)]))
            return false;
    }
    // Infinite or NaN entries refuse the whole table, while finite ones are only clamped, so 1.2
    // becomes 1.0. The data is a by-value parameter, so a refusal leaves the current table
    // untouched.
    for (float &v : data) {
        if (!std::isfinite(v))
            return false;
        v = std::clamp(v, 0.0f, 1.0f);
    }
    auto table = std::make_shared<Table>();
    table->size = size;
    table->data = std::move(data);
    table->domainMin = domainMin;
    table->domainMax = domainMax;
    // Each 8-bit input is split once per channel into its two neighbouring grid points and the
    // fraction between them. With size 33 and the 0..1 domain, input 128 lands at about 16.063,
    // giving lo 16, hi 17 and f 0.063.
    const double scale = double(size - 1) / 255.0;
    for (int c = 0; c < 3; ++c) {
        const double lo = domainMin[size_t(c)], hi = domainMax[size_t(c)];
        const bool unit = lo == 0.0 && hi == 1.0;
        for (int v = 0; v < 256; ++v) {
            const double x = unit ? v * scale : CubeLUT::domainToGrid(v / 255.0, lo, hi, size);
            const float xf = float(x);
            Table::Axis &a = table->axes[size_t(c)][size_t(v)];
            // The position is rounded to float first and the indices are capped at size - 1, so
            // rounding at the top input cannot index past the grid.
            a.lo = std::min(int(std::floor(xf)), size - 1);
            a.hi = std::min(int(std::ceil(xf)), size - 1);
            a.f = float(x - std::trunc(x));
        }
    }
    // This has to follow the size, data and domain assignments, since isIdentity reads all of
    // them.
    table->identity = isIdentity(*table);
    // Replacing the pointer instead of editing the old table leaves other records that share it
    // unaffected.
    m_table = std::move(table);
    return true;
}

bool LutPreset::load(const QString &path)
{
    // An empty path is a valid request for no LUT; it clears name and table but keeps the opacity.
    if (path.isEmpty()) {
        name.clear();
        m_table.reset();
        return true;
    }
    const QString file = resolve(path);
    QFile f(file);
    if (file.isEmpty() || !QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "file.open err" << path;
        return false;
    }
    // The match is case-sensitive, so a file ending in ".CUBE.BIN" is parsed as cube text.
    if (path.endsWith(BinarySuffix, Qt::CaseSensitive))
        return loadBinary(f, path);

    const qint64 length = f.size();
    // The cap is checked before allocating and also keeps the length within the int that
    // QByteArray is given here.
    if (length > MaxCubeTextBytes) {
        TLOG_ERROR << "lutReader file too large" << length << path;
        return false;
    }
    QByteArray bytes(int(length), Qt::Uninitialized);
    char extra;
    // Reading one more byte must return 0 at the end of the file; a file that grew or shrank since
    // its size was taken is refused.
    if (f.read(bytes.data(), length) != length || f.read(&extra, 1) != 0 || f.error() != QFileDevice::NoError) {
        TLOG_ERROR << "file.read err" << f.errorString() << path;
        return false;
    }
    return loadCubeText(bytes, path);
}

bool LutPreset::loadBinary(QIODevice &device, const QString &path)
{
    const qint64 length = device.size();
    uchar head[4];
    qint32 n = 0;
    if (device.read(reinterpret_cast<char *>(head), 4) == 4)
        n = qFromBigEndian<qint32>(head);
    // The length must match the header exactly: a 33-point file has 4 + 12 * 35937 = 431248 bytes.
    // This runs before the allocation, so a wrong header cannot request a large buffer.
    if (n < MinSize || n > MaxSize || length != binaryFileSize(n)) {
        TLOG_ERROR << "bad .cube.bin size" << n << length << path;
        return false;
    }
    std::vector<float> data(size_t(n) * n * n * 3);
    const qint64 bytes = qint64(data.size() * sizeof(float));
    char extra;
    if (device.read(reinterpret_cast<char *>(data.data()), bytes) != bytes || device.read(&extra, 1) != 0) {
        TLOG_ERROR << "bad .cube.bin read" << device.errorString() << path;
        return false;
    }
    static_assert(sizeof(float) == sizeof(quint32), "32-bit floats");
    // The file stores big-endian floats; memcpy moves the bits through an integer, so a value in
    // the wrong byte order is never used as a float.
    for (float &v : data) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        bits = qFromBigEndian(bits);
        std::memcpy(&v, &bits, 4);
    }
    if (!setTable(n, std::move(data))) {
        TLOG_ERROR << "bad .cube.bin values" << path;
        return false;
    }
    // The name is set after the table is accepted, so the two stay in step when a load fails.
    name = path;
    return true;
}

bool LutPreset::loadCubeText(const QByteArray &text, const QString &path)
{
    CubeLUT reader;
    const int status = reader.LoadCubeFile(text);
    if (status != CubeLUT::OK) {
        TLOG_ERROR << "lutReader.LoadCubeFile err" << status << path;
        return false;
    }
    // Text can parse correctly and still hold no 3D table, and such a file is refused.
    if (reader.LUT3D.empty()) {
        TLOG_ERROR << "lutReader.LUT3D.isEmpty()" << path << reader.size1D;
        return false;
    }
    if (!setTable(reader.size3D, std::move(reader.LUT3D), reader.domainMin, reader.domainMax)) {
        TLOG_ERROR << "lutReader bad table" << path;
        return false;
    }
    name = path;
    return true;
}

bool LutPreset::save(const QString &path) const
{
    if (!m_table)
        return false;
    // QSaveFile replaces the target only in commit, which also fails after an earlier write error;
    // that is why the write results below are not tested.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        TLOG_ERROR << "file.open err" << path;
        return false;
    }
    uchar head[4];
    qToBigEndian<qint32>(m_table->size, head);
    f.write(reinterpret_cast<const char *>(head), 4);
    CubeLUT unit;
    unit.size3D = m_table->size;
    unit.domainMin = m_table->domainMin;
    unit.domainMax = m_table->domainMax;
    // The binary layout has no field for a domain, so a table with one other than 0..1 goes
    // through normalizeDomain first. That happens on a copy, because this method must not alter
    // the shared table.
    const bool domain = unit.domainMin != std::array<float, 3>{{0, 0, 0}} || unit.domainMax != std::array<float, 3>{{1, 1, 1}};
    if (domain) {
        unit.LUT3D = m_table->data;
        unit.normalizeDomain();
    }
    const std::vector<float> &data = domain ? unit.LUT3D : m_table->data;
    std::vector<quint32> chunk(WriteChunk);
    // Conversion runs through a buffer of 12288 floats; a 33-point table with 107811 floats takes
    // eight full chunks and one of 9507.
    for (size_t i = 0; i < data.size(); i += WriteChunk) {
        const size_t count = std::min(WriteChunk, data.size() - i);
        std::memcpy(chunk.data(), data.data() + i, count * 4);
        for (size_t k = 0; k < count; ++k)
            chunk[k] = qToBigEndian(chunk[k]);
        f.write(reinterpret_cast<const char *>(chunk.data()), qint64(count * 4));
    }
    if (!f.commit()) {
        TLOG_ERROR << "file.write err" << f.errorString() << path;
        return false;
    }
    return true;
}

bool LutPreset::isEqual(const LutPreset &other) const
{
    if (name != other.name || opacity != other.opacity || size() != other.size())
        return false;
    // Records sharing a table skip the comparison of its values. Size 0 must return here too,
    // since the next statement dereferences both pointers.
    if (m_table == other.m_table || size() == 0)
        return true;
    return m_table->data == other.m_table->data && m_table->domainMin == other.m_table->domainMin
        && m_table->domainMax == other.m_table->domainMax;
}

void LutPreset::toJson(QJsonObject &json, const LutPreset &p)
{
    json.insert(NameKey, p.name);
    json.insert(OpacityKey, p.opacity);
}

bool LutPreset::jsonToEffect(const QJsonObject &json, LutPreset &p)
{
    if (!json.contains(NameKey))
        return false;
    const QJsonValue nameValue = json.value(NameKey);
    const QString lutName = nameValue.toString();
    // An effect may name a LUT only by a relative path, or by an empty string for none; absolute
    // paths are refused.
    if (!nameValue.isString() || (!lutName.isEmpty() && !QDir::isRelativePath(lutName))) {
        TLOG_ERROR << "effect LUT name refused" << nameValue;
        return false;
    }
    int lutOpacity = p.opacity;
    if (json.contains(OpacityKey)) {
        // The NaN default makes a non-numeric opacity fail the finite test. A fraction such as
        // 12.5 is refused, while 150 is clamped to 100; clamping before the cast keeps huge
        // numbers out of the int conversion.
        const double v = json.value(OpacityKey).toDouble(std::nan(""));
        if (!std::isfinite(v) || v != std::trunc(v)) {
            TLOG_ERROR << "effect LUT opacity refused" << json.value(OpacityKey);
            return false;
        }
        lutOpacity = int(std::clamp(v, 0.0, 100.0));
    }
    LutPreset read = p;
    if (!read.load(lutName))
        return false;
    read.opacity = lutOpacity;
    p = read;
    return true;
}

void LutPreset::toFile(QMap<QString, QVariant> &map, const LutPreset &p)
{
    map.insert(NameKey, p.name);
    map.insert(OpacityKey, p.opacity);
}

QString LutPreset::libraryFile(const QString &name)
{
    // A relative name is looked up in the library; an absolute one must lie in it.
    const QString file = resolve(name);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return QString();
    // Canonical paths resolve symbolic links and "..", so the test below compares real locations.
    const QString canonical = info.canonicalFilePath();
    for (const QString &root : {AppPaths::userDataPath(), AppPaths::dataRoot()}) {
        const QString folder = QFileInfo(QDir(root).filePath(LibraryPrefix)).canonicalFilePath();
        // The added slash keeps a sibling folder such as "lut2" from matching. A missing folder
        // has an empty canonical path, which would otherwise leave "/" as a prefix that fits every
        // absolute path.
        if (!folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/')))
            return file;
    }
    return QString();
}

namespace {
// The whole file, or a null array when it cannot be read or is larger than limit.
QByteArray readWhole(const QString &path, qint64 limit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit)
        return QByteArray();
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError || bytes.isNull())
        return QByteArray();
    return bytes;
}

// Writes bytes to target through a temporary file of its folder; an existing target is never replaced.
bool writeNew(const QString &target, const QByteArray &bytes)
{
    // The temporary file sits in the target's own folder, so the rename stays on one file system
    // and the target appears with its full content.
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.lut-XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    temporary.close();
    // Without this the destructor would delete the file after a successful rename; a failed rename
    // therefore has to remove it by hand.
    temporary.setAutoRemove(false);
    if (temporary.rename(target))
        return true;
    temporary.remove();
    return false;
}
}

// Copies a LUT from outside the library into the user's folder and points name at the copy. The
// table in memory stays, since the copy has the same bytes.
bool LutPreset::keepInLibrary()
{
    if (name.isEmpty() || !libraryFile(name).isEmpty())
        return true;
    const QByteArray bytes = readWhole(name, MaxCubeTextBytes);
    if (bytes.isNull()) {
        TLOG_ERROR << "LUT copy: cannot read" << name;
        return false;
    }
    const QString folder = QDir(AppPaths::userDataPath()).filePath(LibraryPrefix);
    const QString shipped = QDir(AppPaths::dataRoot()).filePath(LibraryPrefix);
    if (!QDir().mkpath(folder)) {
        TLOG_ERROR << "LUT copy: cannot make" << folder;
        return false;
    }
    const QString cube = QStringLiteral(".cube");
    // The suffix test matches the one in load, so the copy is read by the same loader. "Look.CUBE"
    // becomes "Look.cube", and "Film.txt" becomes "Film.txt.cube".
    const QString suffix = name.endsWith(BinarySuffix) ? BinarySuffix : cube;
    QString stem = QFileInfo(name).fileName();
    if (stem.endsWith(suffix, Qt::CaseInsensitive))
        stem.chop(suffix.size());
    // A file called just ".cube" gets the stem "lut", and ".warm.cube" becomes "lut.warm", so no
    // copy is a hidden file.
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.')))
        stem.prepend(QStringLiteral("lut"));
    // A ".cube" of the user's folder becomes a catalogue file of its name: no name of either folder is taken.
    constexpr int MaxTries = 1000;
    for (int i = 1; i <= MaxTries; ++i) {
        // The candidates are "Warm", "Warm-2", "Warm-3" and so on.
        const QString base = i == 1 ? stem : stem + QLatin1Char('-') + QString::number(i);
        const QString target = QDir(folder).filePath(base + suffix);
        bool taken = false;
        for (const QString &dir : {folder, shipped})
            for (const QString &end : {cube, BinarySuffix})
                taken = taken || QFileInfo::exists(QDir(dir).filePath(base + end));
        if (taken) {
            // A file with identical content is reused, so keeping the same LUT twice makes no
            // second copy. Comparing sizes first avoids reading files that cannot match.
            if (QFileInfo(target).size() == bytes.size() && readWhole(target, MaxCubeTextBytes) == bytes) {
                name = target;
                return true;
            }
            continue;
        }
        if (writeNew(target, bytes)) {
            name = target;
            return true;
        }
        // If the target exists now, something else took the name in the meantime and the next
        // number is tried; otherwise the folder cannot be written and more tries would not help.
        if (!QFileInfo::exists(target)) {
            TLOG_ERROR << "LUT copy: cannot write" << target;
            return false;
        }
    }
    TLOG_ERROR << "LUT copy: no free name for" << name;
    return false;
}

bool LutPreset::fromFile(const QMap<QString, QVariant> &map, LutPreset &p, QString *missing)
{
    using VariantMapReader::Read;
    // A state without the name key counts as success and leaves p alone, whereas jsonToEffect
    // returns false in that case.
    if (!map.contains(NameKey))
        return true;
    LutPreset read = p;
    QString lutName;
    if (VariantMapReader::readString(map, NameKey, lutName) != Read::Ok
        || VariantMapReader::readInt(map, OpacityKey, read.opacity, 0, 100) == Read::Bad) {
        TLOG_ERROR << "saved LUT values refused" << map.value(NameKey) << map.value(OpacityKey);
        return false;
    }
    // A saved state reads LUTs of the library only; one that is gone leaves the LUT
    // empty and the rest of the state stands.
    const bool inLibrary = lutName.isEmpty() || !libraryFile(lutName).isEmpty();
    if (!inLibrary || !read.load(lutName)) {
        TLOG_ERROR << "saved LUT missing, restored without it:" << lutName;
        // The whole record is reset, opacity included, and the result is still true; the caller
        // learns of the loss through missing.
        p = LutPreset();
        if (missing)
            *missing = lutName;
        return true;
    }
    p = read;
    return true;
}
