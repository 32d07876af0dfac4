/*
 * Reads, holds and writes the list of paper formats and converts their sizes between units. Both
 * loading and saving go through readFormats, which turns the numbered INI sections into PageFormat
 * objects and replaces bad values by defaults. readFromIni remembers the group it was asked for,
 * and saveToIni uses that to decide which formats in the file belong to this list and which must
 * be carried over. Saving rebuilds all format sections, so the numbers in the file follow the list
 * order and are not stable identifiers.
 */
#include "vekpageformatmanager.h"

#include "inifile.h"
#include "logs.h"
#include "pellumpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {
constexpr int MaxNameLength = 256;
constexpr double MaxLength = 1e7;

double readNumber(const QString &text, double def)
{
    QString t = text.trimmed();
    // A decimal comma is accepted as well: "21,5" is read as 21.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble always uses the C locale
    // Unparsable, infinite, negative or oversized values all give the default, so a size taken
    // from the file stays within 0 to 1e7.
    if (!ok || !std::isfinite(v) || v < 0 || v > MaxLength)
        return def;
    return v;
}

int readInt(const QString &text, int def)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

// Fifteen significant digits keep a decimal value intact through a double without showing binary
// noise: 0.1 is written as "0.1".
QString numberText(double v) { return QString::number(v, 'g', 15); }

QString sectionName(int i) { return QStringLiteral("Format%1").arg(i); }

bool isFormatSection(const QString &name)
{
    // The bare word "Format" has six characters and is refused here; "Formats" fails the digit
    // test below, so the section with the count is not taken for a format.
    if (!name.startsWith(QLatin1String("Format"), Qt::CaseInsensitive) || name.size() == 6)
        return false;
    for (int i = 6; i < name.size(); ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

struct ReadResult
{
    std::vector<std::unique_ptr<PageFormat>> formats;
    bool ok = true;
};

ReadResult readFormats(const QString &fileName, int group)
{
    ReadResult r;
    // A missing file counts as success with no formats; just a failed load clears ok.
    if (!QFileInfo::exists(fileName))
        return r;
    IniFile ini;
    if (!ini.load(fileName)) {
        r.ok = false;
        return r;
    }
    // The count comes from the file, so it is held to 0..MaxFormats before it drives the loop.
    const int n = qBound(0, readInt(ini.value(QStringLiteral("Formats"), QStringLiteral("Count")), 0),
                         PageFormatsManager::MaxFormats);
    for (int i = 1; i <= n; ++i) {
        const QString s = sectionName(i);
        // A section without a group number is taken to belong to the requested group, so it passes
        // the filter below.
        const int g = readInt(ini.value(s, QStringLiteral("Group")), group);
        if (group != -1 && g != group)
            continue;
        auto f = std::make_unique<PageFormat>();
        f->formatGroup = g;
        f->formatName = ini.value(s, QStringLiteral("Name")).trimmed().left(MaxNameLength);
        const int units = readInt(ini.value(s, QStringLiteral("Units")), 2);
        // Checked before the cast, so that the enum holds one of its four named values.
        f->pageUnits = (units >= 0 && units <= 3) ? PageUnits(units) : PageUnits::Px;
        f->pageWidth = readNumber(ini.value(s, QStringLiteral("W")), 1600);
        f->pageHeight = readNumber(ini.value(s, QStringLiteral("H")), 1200);
        f->pageDpi = qBound(0, readInt(ini.value(s, QStringLiteral("DPI")), 300), 100000);
        r.formats.push_back(std::move(f));
    }
    return r;
}
} // namespace

int roundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = double(1 << 30);
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(std::clamp(value, -limit, limit)));
}

float convertUnits(PageUnits from, PageUnits to, float value, float fromDpi, float toDpi)
{
    // Equal units return the value unrounded and ignore both resolutions, even for pixels.
    if (from == to)
        return value;
    double inches = 0;
    // Example: 210 mm is about 8.268 inches, which at 300 dpi is 2480.3 and comes out as 2480
    // pixels.
    switch (from) {
    case PageUnits::Cm: inches = double(value) * 0.393700787; break;
    case PageUnits::Mm: inches = double(value) * 0.0393700787; break;
    case PageUnits::Px: inches = fromDpi > 0 ? double(value) / double(fromDpi) : 0.0; break;
    case PageUnits::Inch: inches = value; break;
    }
    switch (to) {
    case PageUnits::Cm: return float(inches * 2.54);
    case PageUnits::Mm: return float(inches * 25.4);
    case PageUnits::Px: return float(std::nearbyint(inches * double(toDpi)));
    case PageUnits::Inch: return float(inches);
    }
    return value;
}

QSize PageFormat::getSizeInPx(int dpi) const
{
    // The same resolution goes in on both sides, and a format measured in pixels keeps its size
    // whatever dpi is asked for.
    const float d = float(dpi == -1 ? pageDpi : dpi);
    return QSize(roundToInt(convertUnits(pageUnits, PageUnits::Px, float(pageWidth), d, d)),
                 roundToInt(convertUnits(pageUnits, PageUnits::Px, float(pageHeight), d, d)));
}

PageFormat *PageFormatsManager::at(int index) const
{
    return index >= 0 && index < count() ? m_formats[size_t(index)].get() : nullptr;
}

void PageFormatsManager::add(std::unique_ptr<PageFormat> format)
{
    if (format)
        m_formats.push_back(std::move(format));
}

void PageFormatsManager::remove(int index)
{
    if (index >= 0 && index < count())
        m_formats.erase(m_formats.begin() + index);
}

void PageFormatsManager::clear() { m_formats.clear(); }

QVector<PageFormat *> PageFormatsManager::getFormats(int groupIndex) const
{
    QVector<PageFormat *> result;
    for (const auto &f : m_formats)
        if (f->formatGroup == groupIndex)
            result << f.get();
    return result;
}

bool PageFormatsManager::readFromIni(const QString &fileName, int group)
{
    ReadResult r = readFormats(fileName, group);
    if (!r.ok) {
        Logs::writeError(QStringLiteral("ReadFromINI - EXCEPT cannot read ") + fileName);
        return false;
    }
    // Set only after a successful read, together with the list, so the two stay in step for
    // saveToIni.
    m_readGroup = group;
    m_formats = std::move(r.formats);
    return true;
}

bool PageFormatsManager::saveToIni(const QString &fileName) const
{
    IniFile ini;
    // The existing file is loaded first so that its unrelated sections survive the save; if it
    // cannot be read, saving stops instead of replacing it.
    if (QFileInfo::exists(fileName) && !ini.load(fileName)) {
        Logs::writeError(QStringLiteral("SaveToIni - EXCEPT cannot read ") + fileName);
        return false;
    }
    // Formats of groups this list does not hold stay in the file.
    std::vector<std::unique_ptr<PageFormat>> kept;
    if (!(m_readGroup && *m_readGroup == -1)) {
        QSet<int> groups;
        for (const auto &f : m_formats)
            groups.insert(f->formatGroup);
        // The group that was read counts as held even when the list has no format of it left.
        // Without this, deleting the last format of a group would bring the old ones back from the
        // file.
        if (m_readGroup)
            groups.insert(*m_readGroup);
        for (auto &f : readFormats(fileName, -1).formats)
            if (!groups.contains(f->formatGroup))
                kept.push_back(std::move(f));
    }
    // All numbered sections go before writing, since the new list is numbered from 1 again and a
    // shorter one would leave old sections behind.
    for (const QString &s : ini.sections())
        if (isFormatSection(s))
            ini.removeSection(s);
    ini.removeSection(QStringLiteral("Formats"));

    int i = 0;
    auto write = [&](const PageFormat &f) {
        const QString s = sectionName(++i);
        ini.setValue(s, QStringLiteral("Group"), QString::number(f.formatGroup));
        ini.setValue(s, QStringLiteral("Name"), f.formatName);
        ini.setValue(s, QStringLiteral("Units"), QString::number(int(f.pageUnits)));
        // The shorter side is written as W and the longer as H, so orientation is not stored: 297
        // x 210 comes back as 210 x 297.
        ini.setValue(s, QStringLiteral("W"), numberText(std::min(f.pageWidth, f.pageHeight)));
        ini.setValue(s, QStringLiteral("H"), numberText(std::max(f.pageWidth, f.pageHeight)));
        ini.setValue(s, QStringLiteral("DPI"), QString::number(f.pageDpi));
    };
    // The count covers both loops below, which share the running number i: the list's own formats
    // come first, then the kept ones.
    ini.setValue(QStringLiteral("Formats"), QStringLiteral("Count"), QString::number(m_formats.size() + kept.size()));
    for (const auto &f : m_formats)
        write(*f);
    for (const auto &f : kept)
        write(*f);
    if (!ini.save(fileName)) {
        Logs::writeError(QStringLiteral("SaveToIni - EXCEPT cannot write ") + fileName);
        return false;
    }
    return true;
}

QString PageFormatsManager::saveFileName(const QString &appDirectory)
{
    return QDir(appDirectory).filePath(QStringLiteral("PrintFormats.ini"));
}

QString PageFormatsManager::loadFileName(const QString &appDirectory)
{
    const QString user = saveFileName(appDirectory);
    return QFileInfo(user).isFile() ? user : PellumPaths::shippedFormatsFile();
}
