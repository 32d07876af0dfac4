#pragma once
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

enum class PageUnits : std::uint8_t { Cm = 0, Mm = 1, Px = 2, Inch = 3 };

// Converts a length between units through inches; pixels use the given resolutions and come
// out rounded to whole pixels (ties to even). A pixel length at a resolution of 0 or less is 0.
float convertUnits(PageUnits from, PageUnits to, float value, float fromDpi, float toDpi);
inline float convertUnits(PageUnits from, PageUnits to, float value, float dpi)
{
    return convertUnits(from, to, value, dpi, dpi);
}
// Rounds to the nearest whole number, ties to even; clamped to ±2^30 (0 for NaN).
int roundToInt(double value);

// One paper format of the print program.
struct PageFormat
{
    int formatGroup = -1;
    QString formatName;
    PageUnits pageUnits = PageUnits::Px;
    double pageWidth = 0;
    double pageHeight = 0;
    int pageDpi = 0;

    // Size in whole pixels at dpi (-1: the format's own resolution).
    QSize getSizeInPx(int dpi = -1) const;
};

// The paper formats, read from and written to "PrintFormats.ini".
class PageFormatsManager
{
public:
    static constexpr int MaxFormats = 10000;

    int count() const { return int(m_formats.size()); }
    PageFormat *at(int index) const;
    // Takes ownership; null is ignored.
    void add(std::unique_ptr<PageFormat> format);
    void remove(int index);
    void clear();
    // The formats of a group in list order (the manager keeps ownership).
    QVector<PageFormat *> getFormats(int groupIndex) const;

    // Replaces the list by the formats of the file in group (-1: all). A missing file gives an
    // empty list; a file that exists but cannot be read leaves the list as it was (false, logged).
    bool readFromIni(const QString &fileName, int group);
    // Writes the list; formats of other groups already in the file are kept unless the list was
    // read with group -1. Sections of formats beyond the new count are removed. Atomic.
    bool saveToIni(const QString &fileName) const;

    // "<data folder>/PrintFormats.ini" when it exists, else the shipped file.
    static QString loadFileName(const QString &appDirectory);
    static QString saveFileName(const QString &appDirectory);

private:
    std::vector<std::unique_ptr<PageFormat>> m_formats;
    std::optional<int> m_readGroup;
};
