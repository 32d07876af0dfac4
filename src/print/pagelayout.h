#pragma once
#include "pagerect.h"
#include "printermargins.h"

#include <QImage>
#include <QString>
#include <QVector>

struct PageFormat;

// The page layout engine of the print program: where the photo goes on a sheet, how many
// copies fit, and the sheets themselves (QImage::Format_ARGB32, opaque white paper).
namespace PageLayout {

enum class Mode { Preview = 0, Print = 1, Save = 2 };
enum Position { PositionNone = -1, TopLeft = 0, Fill = 1, Fit = 2, Stretch = 3, Center = 4 };
enum Markers { MarkersNone = 0, MarkersNormal = 1, MarkersCrosses = 2, MarkersLines = 3 };

// A sheet larger than this is not allocated (the build is refused).
constexpr qint64 MaxSheetPixels = 160LL * 1000 * 1000;
constexpr int MaxSheetSide = 32767;
// All preview sheets together stay within this many bytes (they are made smaller instead).
constexpr qint64 PreviewBudgetBytes = 512LL * 1024 * 1024;
constexpr int MaxCopies = 999;

// The settings of the print window that a build reads.
struct Settings
{
    int dpiIndex = 1;    // 0: 200, 1: 300, 2: 600 dpi
    int orientation = 1; // 0 landscape, 1 portrait
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0; // mm
    // The printer's unprintable margins in mm (the margin fields' minimums); print mode lays
    // out only the part of each margin beyond them.
    double minimumLeft = 0, minimumTop = 0, minimumRight = 0, minimumBottom = 0;
    double spacing = 5; // mm
    int position = Fit;
    double copies = 1;
    int markers = MarkersNone;
};

// The photo: its natural size, the reduced preview copy and the file print and save load.
struct Source
{
    int originalWidth = 0;
    int originalHeight = 0;
    QImage preview;
    QString path;
};

// Everything a build computes before it draws.
struct Geometry
{
    bool valid = false; // false: no sheet can be made (zero or oversized paper)
    int dpi = 0;
    int width = 0, height = 0; // W, H
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int spacing = 0;      // s
    int markerLength = 0; // L
    int cellWidth = 0, cellHeight = 0;
    int cols = 0, rows = 0;
    PageRect photo;
    bool warning = false;    // the photo was shrunk by more than 7 % to fit
    bool drawsPhotos = true; // false when the photo cell is empty
    int copies = 0;
    int sheets = 0;
};

// The window's side of a build: progress, cancel and the output of finished sheets.
class Host
{
public:
    virtual ~Host() = default;
    // Before the copies (progress maximum = copies; print job or PDF file starts).
    virtual void begin(const Geometry &) {}
    virtual bool stopped() const { return false; }
    virtual void processEvents() {}
    virtual void advance() {}
    // Print and save: one finished sheet; isLast for the sheet after the last copy.
    virtual void outputPage(const QImage &, bool /*isLast*/) {}
    // After the copies; stopped when the build was cancelled (the sheet in progress is dropped).
    virtual void finish(bool /*stopped*/) {}
};

struct Result
{
    Geometry geometry;
    QVector<QImage> pages; // preview mode only
    int sheetsOutput = 0;
    QString error;
};

int resolutionFromIndex(int dpiIndex);

// The layout of a build; screenWidth is the preview's width (mode Preview only).
Geometry computeGeometry(Mode mode, const PageFormat &format, const Settings &settings, int originalWidth,
                         int originalHeight, const PrinterMargins *printer, int screenWidth);

// Builds the sheets. format is given the build's resolution. Without a format nothing happens.
Result drawPages(Mode mode, PageFormat *format, const Settings &settings, const Source &source, Host *host,
                 const PrinterMargins *printer, int screenWidth);

PageRect fitBounds(const PageRect &area, int w, int h);
PageRect centerImage(const PageRect &area, int w, int h);
// The largest centred part of a source of sourceWidth × sourceHeight with target's aspect.
PageRect centerImage(int sourceWidth, int sourceHeight, const PageRect &target);
// Cut markers around the copy in cell, at column x and row y of a cols × rows grid.
void drawMarkers(QImage *page, const PageRect &cell, int kind, int x, int y, int cols, int rows, int spacing,
                 int markerLength);
}
