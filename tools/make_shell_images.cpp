// Draws the main window's menu icons, the function search's icons, the window
// icon and the desktop icon (share/icons), the splash pictures, the splash logo (common and per language), the about box's band, the file
// strip's placeholder, edited mark and tile overlay, and the tool panels' icons. The output is committed; rerun after a change:
//
//   g++ -std=c++17 -fPIC tools/make_shell_images.cpp $(pkg-config --cflags --libs Qt5Gui Qt5Svg) -o /tmp/make_shell_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_shell_images .
//   QT_QPA_PLATFORM=offscreen /tmp/make_shell_images . desktop-icons    (the desktop icon only)
//
// The argument is the source tree. Icons are line drawings on a 24-unit grid in
// one light grey with a blue accent, for the dark style.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Both colours are used in two ways, pasted as text into the SVG markup and parsed by QColor for
// the painted pictures. A new value must be written in a form that both understand, such as
// #RRGGBB.
const char *const Line = "#D5D8DE";
const char *const Accent = "#4C9BEA";

// One drawing and the file it goes to. The name is a bare pointer that is not owned; the lists
// below fill it with string literals, so copies of an Icon can be passed around freely.
struct Icon
{
    const char *name;      // file written, relative to the source tree
    int size;              // pixels; 0 writes the SVG itself
    QString body;          // SVG elements on the 24-unit grid
};

// Wraps a body in a group whose settings its elements inherit: no fill, grey stroke, width 1.7,
// round ends and joins. A body therefore states only what differs. Only the header goes through
// arg(); the body is appended afterwards, so a percent sign in it would not be taken for a
// placeholder.
QString svgDocument(const QString &body)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
               "<g fill=\"none\" stroke=\"%1\" stroke-width=\"1.7\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n")
               .arg(QLatin1String(Line))
           + body + QStringLiteral("\n</g>\n</svg>\n");
}

// The nested group changes the stroke colour and nothing else, so width, round ends and the
// missing fill still come from svgDocument(). Elements inside can override these in turn, as the
// thinner lines of graduated.png do.
QString accent(const QString &elements)
{
    return QStringLiteral("<g stroke=\"%1\">").arg(QLatin1String(Accent)) + elements + QStringLiteral("</g>");
}

// For solid shapes. The stroke is switched off because the inherited 1.7 outline would make a
// small dot much larger: a radius of 1.1 would grow to 1.95.
QString accentFill(const QString &elements)
{
    return QStringLiteral("<g stroke=\"none\" fill=\"%1\">").arg(QLatin1String(Accent)) + elements
           + QStringLiteral("</g>");
}

// The grey counterpart of accentFill(), for solid parts that belong to the main drawing and not to
// the highlight.
QString lineFill(const QString &elements)
{
    return QStringLiteral("<g stroke=\"none\" fill=\"%1\">").arg(QLatin1String(Line)) + elements
           + QStringLiteral("</g>");
}

// The lens is centred on (10.5, 10.5), so a sign has to be drawn around that point and not around
// the middle of the grid. The handle starts at 15.3, just outside the rim, which crosses the
// diagonal at about 15.1. An empty sign leaves an empty group and thus a plain magnifier.
QString magnifier(const QString &sign)
{
    return QStringLiteral("<circle cx=\"10.5\" cy=\"10.5\" r=\"6.5\"/><path d=\"M15.3 15.3L20.5 20.5\"/>")
           + accent(sign);
}

// The menu drawings as data; renderIcon() turns each row into a file. The names serve a second
// purpose: searchIcons() finds drawings by them, so a path renamed here must be renamed there too.
std::vector<Icon> icons()
{
    // Shared by coloring.png and correction.png. The brush runs from the upper right to the lower
    // left, which leaves room at the lower right for the drop and at the upper left for the plus
    // sign.
    const QString brush = QStringLiteral(
        "<path d=\"M19.5 3.5l-8.2 9.6\"/><path d=\"M11.3 13.1c-2.2-.4-4 1.1-4.2 3.3-.1 1.4-.9 2.4-2.6 3 3.6.9 7.3-.3 7.9-3.3.3-1.3-.2-2.4-1.1-3z\"/>");

    // Drawn as menu pictures and as the view's context-menu icons.
    const QString save = QStringLiteral("<path d=\"M4 14.5v4A1.5 1.5 0 0 0 5.5 20h13a1.5 1.5 0 0 0 1.5-1.5v-4\"/>")
             + accent(QStringLiteral("<path d=\"M12 3.5v11.5\"/><path d=\"M7.5 10.5L12 15l4.5-4.5\"/>"));
    // The outline of the printer is left open at the bottom between x = 7 and x = 17, where the
    // sheet is drawn. Shapes have no fill, so a line passing behind the sheet would show through
    // it.
    const QString print = QStringLiteral("<path d=\"M7 8.5V3.5h10v5\"/><path d=\"M7 16.5H5A1.5 1.5 0 0 1 3.5 15v-5A1.5 1.5 0 0 1 5 8.5h14a1.5 1.5 0 0 1 1.5 1.5v5a1.5 1.5 0 0 1-1.5 1.5h-2\"/>"
                        "<rect x=\"7\" y=\"13.5\" width=\"10\" height=\"7\" rx=\"1\"/>")
             + accentFill(QStringLiteral("<circle cx=\"17\" cy=\"11.3\" r=\"1.1\"/>"));
    // An arc of radius 8 with its arrow head at the upper right end; the blue rectangle stands for
    // the turned photo.
    const QString rotateRight = QStringLiteral("<path d=\"M6 19.5a8 8 0 1 1 12.6-10.3\"/>")
             + accent(QStringLiteral("<path d=\"M19.5 4.5v5h-5\"/><rect x=\"9.5\" y=\"12\" width=\"6\" height=\"7.5\" rx=\"1\"/>"));
    // The mirror image of rotateRight: each x becomes 24 - x and the arc's sweep flag changes from
    // 1 to 0. The arc's start at 6 becomes 18 and its end at 18.6 becomes 5.4. A change to one
    // drawing has to be carried over to the other in the same way.
    const QString rotateLeft = QStringLiteral("<path d=\"M18 19.5A8 8 0 1 0 5.4 9.2\"/>")
             + accent(QStringLiteral("<path d=\"M4.5 4.5v5h5\"/><rect x=\"8.5\" y=\"12\" width=\"6\" height=\"7.5\" rx=\"1\"/>"));

    // The pixel size comes from the second field and not from the path: ic_healing_white_24dp.png
    // is drawn at 18 pixels. Drawings needed both as a menu picture and as an SVG have two rows
    // with one shared body. The order of the rows does not matter, since they are looked up by
    // name.
    return {
        {"src/resources/icons/18/open.png", 18,
         QStringLiteral("<path d=\"M3 18V6.5A1.5 1.5 0 0 1 4.5 5h4.3l2 2.2h8.7A1.5 1.5 0 0 1 21 8.7V10\"/>"
                        "<path d=\"M3 18.5l2.6-7.4A1.5 1.5 0 0 1 7 10h14.2a1 1 0 0 1 .9 1.3L19.6 18.5A1.5 1.5 0 0 1 18.2 19.5H4a1 1 0 0 1-1-1z\"/>")},
        {"src/resources/icons/18/save.png", 18, save},
        {"src/resources/icons/svg/save.svg", 0, save},
        {"src/resources/icons/18/baseline_photo_size_select_large_white_18dp.png", 18,
         QStringLiteral("<path d=\"M3 8V5.5A1.5 1.5 0 0 1 4.5 4H7M17 4h2.5A1.5 1.5 0 0 1 21 5.5V8M21 16v2.5a1.5 1.5 0 0 1-1.5 1.5H17\"/>"
                        "<path d=\"M11 4h2M21 11v2\"/>")
             + accent(QStringLiteral("<rect x=\"3\" y=\"12\" width=\"9\" height=\"8\" rx=\"1.2\"/><path d=\"M5 18l2.2-2.6 1.6 1.6 1.2-1.3\"/>"))},
        {"src/resources/icons/svg/scan.svg", 0,
         QStringLiteral("<path d=\"M6 10.5V4.5A1 1 0 0 1 7 3.5h7.5L18 7v3.5\"/><path d=\"M14.5 3.5V7H18\"/>"
                        "<rect x=\"3\" y=\"13.5\" width=\"18\" height=\"6.5\" rx=\"1.6\"/><path d=\"M6.5 17h4\"/>")
             + accent(QStringLiteral("<path d=\"M2 11h20\"/>"))},
        {"src/resources/icons/18/print.png", 18, print},
        {"src/resources/icons/svg/print.svg", 0, print},
        {"src/resources/icons/18/wallpaper.png", 18,
         QStringLiteral("<rect x=\"2.5\" y=\"4\" width=\"19\" height=\"12.5\" rx=\"1.6\"/><path d=\"M9 20.5h6M12 16.5v4\"/>")
             + accent(QStringLiteral("<path d=\"M5.5 14l4-4.2 2.8 2.8 1.8-1.8 3.4 3.2\"/><circle cx=\"16\" cy=\"7.8\" r=\"1.2\"/>"))},
        {"src/resources/icons/svg/closeCurrentImage.svg", 0,
         QStringLiteral("<path d=\"M20.5 11V6A1.5 1.5 0 0 0 19 4.5H5A1.5 1.5 0 0 0 3.5 6v12A1.5 1.5 0 0 0 5 19.5h6\"/>"
                        "<path d=\"M6.5 16l3.5-4 2.5 2.6\"/>")
             + accent(QStringLiteral("<path d=\"M15.5 14.5l5 5M20.5 14.5l-5 5\"/>"))},
        {"src/resources/styles/dark/Undo.png", 18,
         QStringLiteral("<path d=\"M4.5 10h10.5a5 5 0 0 1 0 10h-4\"/>")
             + accent(QStringLiteral("<path d=\"M8.5 6L4.5 10l4 4\"/>"))},
        {"src/resources/styles/dark/Redo.png", 18,
         QStringLiteral("<path d=\"M19.5 10H9a5 5 0 0 0 0 10h4\"/>")
             + accent(QStringLiteral("<path d=\"M15.5 6l4 4-4 4\"/>"))},
        {"src/resources/styles/dark/Reset.png", 18,
         QStringLiteral("<path d=\"M5.2 13.5A7 7 0 1 0 7 7.2\"/>")
             + accent(QStringLiteral("<path d=\"M4.2 4.2L7 7.2l3.3-1.4\"/>"))},
        {"src/resources/styles/dark/Vignette.png", 18,
         QStringLiteral("<rect x=\"3\" y=\"4.5\" width=\"18\" height=\"15\" rx=\"2\"/>")
             + accent(QStringLiteral("<ellipse cx=\"12\" cy=\"12\" rx=\"6\" ry=\"4.5\"/>"))},
        {"src/resources/icons/18/Vignette.png", 18,
         QStringLiteral("<rect x=\"3\" y=\"4.5\" width=\"18\" height=\"15\" rx=\"2\"/>")
             + lineFill(QStringLiteral("<path fill-rule=\"evenodd\" opacity=\"0.45\" d=\"M5 6.5h14v11H5z M12 8a6 4 0 1 0 .01 0z\"/>"))
             + accent(QStringLiteral("<ellipse cx=\"12\" cy=\"12\" rx=\"6\" ry=\"4\"/>"))},
        {"src/resources/icons/svg/crop.svg", 0,
         QStringLiteral("<path d=\"M6.5 2.5v13.5A1.5 1.5 0 0 0 8 17.5h13.5\"/><path d=\"M2.5 6.5H16a1.5 1.5 0 0 1 1.5 1.5v13.5\"/>")
             + accent(QStringLiteral("<path d=\"M10 14l4-4\"/>"))},
        {"src/resources/icons/18/ic_rotate_right_white_18dp.png", 18, rotateRight},
        {"src/resources/icons/svg/rotateRight.svg", 0, rotateRight},
        {"src/resources/icons/18/ic_rotate_left_white_18dp.png", 18, rotateLeft},
        {"src/resources/icons/svg/rotateLeft.svg", 0, rotateLeft},
        {"src/resources/icons/18/Geometry.png", 18,
         QStringLiteral("<path d=\"M6.5 4.5h11l3.5 15H3z\"/>")
             + accent(QStringLiteral("<path d=\"M12 4.5v15M4.8 12h14.4\"/>"))},
        {"src/resources/icons/28/fgExtract.png", 28,
         QStringLiteral("<circle cx=\"12\" cy=\"8\" r=\"3.5\"/><path d=\"M5.5 20.5c.6-4 3.2-6.3 6.5-6.3s5.9 2.3 6.5 6.3\"/>")
             + accent(QStringLiteral("<path stroke-dasharray=\"2 2.2\" d=\"M3 3.5h18v17H3z\"/>"))},
        {"src/resources/icons/18/ic_color_lens_white_18dp.png", 18,
         QStringLiteral("<path d=\"M12 3.5a8.5 8.5 0 0 0 0 17c1.2 0 1.8-.8 1.8-1.7 0-1.3-1.1-1.6-1.1-2.6 0-.9.7-1.5 1.6-1.5H16a4.5 4.5 0 0 0 4.5-4.5c0-3.9-3.8-6.7-8.5-6.7z\"/>")
             + accentFill(QStringLiteral("<circle cx=\"7.5\" cy=\"11\" r=\"1.3\"/><circle cx=\"10\" cy=\"7.2\" r=\"1.3\"/>"
                                         "<circle cx=\"14.5\" cy=\"7.2\" r=\"1.3\"/><circle cx=\"17\" cy=\"11\" r=\"1.3\"/>"))},
        {"src/resources/icons/18/ic_texture_white_18dp.png", 18,
         QStringLiteral("<rect x=\"3.5\" y=\"3.5\" width=\"17\" height=\"17\" rx=\"1.5\"/>")
             + accent(QStringLiteral("<path d=\"M3.5 10L10 3.5M3.5 16.5L16.5 3.5M7.5 20.5L20.5 7.5M14 20.5l6.5-6.5\"/>"))},
        {"src/resources/icons/18/clipart.png", 18,
         QStringLiteral("<circle cx=\"8\" cy=\"8.5\" r=\"4.5\"/><rect x=\"12.5\" y=\"12.5\" width=\"8\" height=\"8\" rx=\"1.2\"/>")
             + accent(QStringLiteral("<path d=\"M16.5 3.5l4 6.5h-8z\"/>"))},
        {"src/resources/icons/18/lut18.png", 18,
         QStringLiteral("<path d=\"M12 3l8 4.5v9L12 21l-8-4.5v-9z\"/><path d=\"M4 7.5l8 4.5 8-4.5M12 12v9\"/>")
             + accentFill(QStringLiteral("<path d=\"M12 12.9l7.2-4.1v7.2L12 20z\" opacity=\"0.55\"/>"))},
        {"src/resources/icons/24/baseline_blur_off_white_24dp.png", 24,
         lineFill(QStringLiteral("<circle cx=\"7\" cy=\"7\" r=\"1.3\"/><circle cx=\"12\" cy=\"7\" r=\"1.6\"/><circle cx=\"17\" cy=\"7\" r=\"1.3\"/>"
                                 "<circle cx=\"7\" cy=\"12\" r=\"1.6\"/><circle cx=\"12\" cy=\"12\" r=\"2\"/><circle cx=\"17\" cy=\"12\" r=\"1.6\"/>"
                                 "<circle cx=\"7\" cy=\"17\" r=\"1.3\"/><circle cx=\"12\" cy=\"17\" r=\"1.6\"/><circle cx=\"17\" cy=\"17\" r=\"1.3\"/>"))
             + accent(QStringLiteral("<path d=\"M3.5 3.5l17 17\"/>"))},
        {"src/resources/icons/18/18.png", 18,
         QStringLiteral("<path d=\"M3.5 3.5v17h17\"/>")
             + accent(QStringLiteral("<path d=\"M6 18c5 0 4-12 14-12.5\"/>"))},
        {"src/resources/icons/18/effects.png", 18,
         QStringLiteral("<path d=\"M4 20L15 9\"/><path d=\"M13.5 7.5l3 3\"/>")
             + accent(QStringLiteral("<path d=\"M18 2.8v3.4M16.3 4.5h3.4M7.5 3.8v2.4M6.3 5h2.4M19.5 13.8v2.4M18.3 15h2.4\"/>"))},
        {"src/resources/icons/18/label.png", 18,
         QStringLiteral("<path d=\"M5.5 6.5V4.5h13v2M12 4.5v15M9.5 19.5h5\"/>")
             + accent(QStringLiteral("<path d=\"M17 13.5h4M17 17h4\"/>"))},
        {"src/resources/icons/20/sticker.svg", 0,
         QStringLiteral("<path d=\"M20.5 13V5.5a2 2 0 0 0-2-2h-13a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2H13z\"/>")
             + accent(QStringLiteral("<path d=\"M13 20.5V15a2 2 0 0 1 2-2h5.5\"/><path d=\"M8 13.5c1.2 1.6 3.5 1.9 5 .8\"/>"))
             + lineFill(QStringLiteral("<circle cx=\"8.5\" cy=\"9\" r=\"1.1\"/><circle cx=\"14\" cy=\"9\" r=\"1.1\"/>"))},
        {"src/resources/icons/18/glamour.png", 18,
         QStringLiteral("<path d=\"M10 3.5l1.6 4.9 4.9 1.6-4.9 1.6L10 16.5l-1.6-4.9L3.5 10l4.9-1.6z\"/>")
             + accent(QStringLiteral("<path d=\"M17.5 14.5l.8 2.2 2.2.8-2.2.8-.8 2.2-.8-2.2-2.2-.8 2.2-.8z\"/>"))},
        {"src/resources/icons/18/plasticFace.png", 18,
         QStringLiteral("<path d=\"M12 3.5c3.6 0 6 2.8 6 6.8 0 5.2-3.3 9.2-6 9.2s-6-4-6-9.2c0-4 2.4-6.8 6-6.8z\"/>")
             + accent(QStringLiteral("<path d=\"M2.5 12h2M4.5 12l-1.2-1.2M4.5 12l-1.2 1.2M21.5 12h-2M19.5 12l1.2-1.2M19.5 12l1.2 1.2\"/>"))},
        {"src/resources/icons/18/ic_healing_white_24dp.png", 18,
         QStringLiteral("<path d=\"M14.8 3.7a3 3 0 0 1 4.2 0l1.3 1.3a3 3 0 0 1 0 4.2L9.2 20.3a3 3 0 0 1-4.2 0L3.7 19a3 3 0 0 1 0-4.2z\"/>")
             + accent(QStringLiteral("<path d=\"M9.2 9.2l5.6 5.6\"/>"))
             + lineFill(QStringLiteral("<circle cx=\"11\" cy=\"12\" r=\".8\"/><circle cx=\"12\" cy=\"11\" r=\".8\"/><circle cx=\"13\" cy=\"12\" r=\".8\"/><circle cx=\"12\" cy=\"13\" r=\".8\"/>"))},
        {"src/resources/icons/18/baseline_remove_red_eye_white_18dp.png", 18,
         QStringLiteral("<path d=\"M2 12s3.6-6.5 10-6.5S22 12 22 12s-3.6 6.5-10 6.5S2 12 2 12z\"/><circle cx=\"12\" cy=\"12\" r=\"3.3\"/>")
             + QStringLiteral("<g stroke=\"none\" fill=\"#E8574B\"><circle cx=\"12\" cy=\"12\" r=\"1.7\"/></g>")},
        {"src/resources/icons/18/stamp.png", 18,
         QStringLiteral("<path d=\"M9.5 13.5v-2.8c0-1-.6-1.7-1.2-2.6a3.8 3.8 0 1 1 7.4 0c-.6.9-1.2 1.6-1.2 2.6v2.8\"/>"
                        "<rect x=\"4\" y=\"13.5\" width=\"16\" height=\"3.8\" rx=\"1.2\"/>")
             + accent(QStringLiteral("<path d=\"M5.5 20.5h13\"/>"))},
        {"src/resources/icons/18/patch.png", 18,
         QStringLiteral("<rect x=\"13\" y=\"12\" width=\"8\" height=\"8\" rx=\"1.2\"/>")
             + accent(QStringLiteral("<path stroke-dasharray=\"2 1.8\" d=\"M3 4h8v8H3z\"/><path d=\"M9.5 14.5h-3v-3M6.5 14.5l4 4\"/>"))},
        {"src/resources/icons/18/coloring.png", 18,
         brush + accentFill(QStringLiteral("<path d=\"M18.5 13.5c1.2 1.6 2 2.8 2 3.8a2 2 0 0 1-4 0c0-1 .8-2.2 2-3.8z\"/>"))},
        {"src/resources/icons/18/correction.png", 18,
         brush + accent(QStringLiteral("<path d=\"M4 5.5h5M6.5 3v5\"/>"))},
        {"src/resources/icons/18/graduated.png", 18,
         QStringLiteral("<rect x=\"3\" y=\"3.5\" width=\"18\" height=\"17\" rx=\"2\"/>")
             + accent(QStringLiteral("<path d=\"M3.5 8h17\"/><path stroke-width=\"1.3\" d=\"M3.5 12h17\"/><path stroke-width=\"0.9\" d=\"M3.5 16h17\"/>"))},
        {"src/resources/icons/18/Healing-brush.png", 18,
         QStringLiteral("<rect x=\"3\" y=\"3.5\" width=\"18\" height=\"17\" rx=\"2\"/>")
             + accent(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"5.5\"/><circle cx=\"12\" cy=\"12\" r=\"2.3\" stroke-width=\"1.3\"/>"))},
        {"src/resources/icons/18/sunRays.png", 18,
         accent(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"4\"/>"))
             + QStringLiteral("<path d=\"M12 2.5v2.5M12 19v2.5M2.5 12H5M19 12h2.5M5.3 5.3l1.8 1.8M16.9 16.9l1.8 1.8M5.3 18.7l1.8-1.8M16.9 7.1l1.8-1.8\"/>")},
        {"src/resources/icons/18/ic_tonality_white_24dp_1x.png", 18,
         QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"8.5\"/>")
             + lineFill(QStringLiteral("<path d=\"M12 3.5a8.5 8.5 0 0 1 0 17z\"/>"))
             + accent(QStringLiteral("<path d=\"M5 9h5M4.3 12h5.7M5 15h5\"/>"))},
        {"src/resources/icons/18/ic_grain_white_24dp.png", 18,
         lineFill(QStringLiteral("<circle cx=\"6\" cy=\"6\" r=\"1.7\"/><circle cx=\"13\" cy=\"5\" r=\"1.2\"/><circle cx=\"18.5\" cy=\"8\" r=\"1.7\"/>"
                                 "<circle cx=\"9.5\" cy=\"11\" r=\"1.7\"/><circle cx=\"5\" cy=\"17\" r=\"1.2\"/><circle cx=\"11\" cy=\"18.5\" r=\"1.7\"/>"
                                 "<circle cx=\"18\" cy=\"18\" r=\"1.2\"/>"))
             + accentFill(QStringLiteral("<circle cx=\"15.5\" cy=\"13\" r=\"1.9\"/>"))},
        {"src/resources/styles/dark/Zoom_In.png", 18, magnifier(QStringLiteral("<path d=\"M8 10.5h5M10.5 8v5\"/>"))},
        {"src/resources/styles/dark/Zoom_out.png", 18, magnifier(QStringLiteral("<path d=\"M8 10.5h5\"/>"))},
        {"src/resources/icons/18/11.png", 18,
         QStringLiteral("<rect x=\"2.5\" y=\"4.5\" width=\"19\" height=\"15\" rx=\"2\"/>")
             + accent(QStringLiteral("<path d=\"M6.5 10l2-1.5v7M15.5 10l2-1.5v7\"/>"))
             + lineFill(QStringLiteral("<circle cx=\"12\" cy=\"10.5\" r=\"1\"/><circle cx=\"12\" cy=\"14.5\" r=\"1\"/>"))},
        {"src/resources/styles/dark/Fit_Zoom.png", 18,
         QStringLiteral("<path d=\"M3.5 8.5v-3a2 2 0 0 1 2-2h3M15.5 3.5h3a2 2 0 0 1 2 2v3M20.5 15.5v3a2 2 0 0 1-2 2h-3M8.5 20.5h-3a2 2 0 0 1-2-2v-3\"/>")
             + accent(QStringLiteral("<rect x=\"7.5\" y=\"8.5\" width=\"9\" height=\"7\" rx=\"1\"/>"))},
        {"src/resources/icons/18/tutorial.png", 18,
         QStringLiteral("<rect x=\"2.5\" y=\"4.5\" width=\"19\" height=\"13\" rx=\"2\"/><path d=\"M8 20.5h8\"/>")
             + accentFill(QStringLiteral("<path d=\"M10 8.3v5.4l4.6-2.7z\"/>"))},
        {"src/resources/icons/18/support.png", 18,
         QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"8.5\"/><circle cx=\"12\" cy=\"12\" r=\"3.5\"/>")
             + accent(QStringLiteral("<path d=\"M6 6l3.5 3.5M18 6l-3.5 3.5M6 18l3.5-3.5M18 18l-3.5-3.5\"/>"))},
    };
}

// The function search's icons: most are the menu drawings at 24 pixels.
std::vector<Icon> searchIcons()
{
    // Pairs of a name from icons() and the file to write from the same drawing. The drawing is
    // rendered anew from its vectors at 24 pixels, one pixel per grid unit, so nothing is enlarged
    // from the 18 pixel picture.
    static const char *const copies[][2] = {
        {"src/resources/icons/18/stamp.png", "src/resources/icons/24/stamp.png"},
        {"src/resources/icons/18/patch.png", "src/resources/icons/24/patch.png"},
        {"src/resources/icons/18/ic_healing_white_24dp.png", "src/resources/icons/24/ic_healing_white_24dp.png"},
        {"src/resources/icons/18/graduated.png", "src/resources/icons/24/graduated.png"},
        {"src/resources/icons/18/baseline_remove_red_eye_white_18dp.png",
         "src/resources/icons/24/baseline_remove_red_eye_white_24dp.png"},
        {"src/resources/icons/18/18.png", "src/resources/icons/24/24.png"},
        {"src/resources/icons/18/ic_grain_white_24dp.png", "src/resources/icons/24/ic_grain_white_24dp.png"},
        {"src/resources/icons/18/baseline_photo_size_select_large_white_18dp.png",
         "src/resources/icons/24/baseline_photo_size_select_large_white_24dp.png"},
        {"src/resources/icons/18/sunRays.png", "src/resources/icons/24/sunrays.png"},
        {"src/resources/icons/18/plasticFace.png", "src/resources/icons/24/plasticFace.png"},
        {"src/resources/icons/18/glamour.png", "src/resources/icons/24/glamour.png"},
        {"src/resources/icons/18/ic_tonality_white_24dp_1x.png", "src/resources/icons/24/ic_tonality_white_24dp_1x.png"},
    };
    std::vector<Icon> out;
    // icons() builds its whole list at each call, so the result is kept for the two searches
    // below.
    const std::vector<Icon> menu = icons();
    // The names are compared as QLatin1String because == on two char pointers would compare
    // addresses and not text. A source name without a match adds no icon and raises no error, so
    // after a rename look whether the 24 pixel file is still written.
    for (const auto &copy : copies)
        for (const Icon &icon : menu)
            if (QLatin1String(icon.name) == QLatin1String(copy[0]))
                out.push_back({copy[1], 24, icon.body});
    // This copy is outside the table because it stays at 18 pixels, while the loop above gives
    // each of its copies 24.
    for (const Icon &icon : menu)
        if (QLatin1String(icon.name) == QLatin1String("src/resources/icons/18/Geometry.png"))
            out.push_back({"src/resources/styles/dark/Geometry.png", 18, icon.body});
    // This one has no menu drawing to borrow from. The dashed circle has a circumference of about
    // 28 units and a dash period of 3.2, which gives roughly nine dashes.
    out.push_back({"src/resources/icons/24/ic_blur_circular_white_24dp.png", 24,
                   QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"8.5\"/>")
                       + accent(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"4.5\" stroke-dasharray=\"1.6 1.6\"/>"))
                       + accentFill(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"1.4\"/>"))});
    // No sign in the lens: at 16 pixels a grid unit is two thirds of a pixel, and the 1.7 stroke
    // is just over one pixel wide.
    out.push_back({"src/resources/icons/16/search.png", 16, magnifier(QString())});
    return out;
}

// The about box's band: 565 x 85, a dark blue gradient with a framed photo mark
// and the product name.
bool writeAboutBand(const QString &root)
{
    // A new QImage holds undefined pixels. No clearing is needed here because the gradient covers
    // the full rectangle with opaque colours.
    QImage image(565, 85, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top left corner to the bottom right one, so it darkens towards
    // the left, where the photo mark stands.
    QLinearGradient background(0, 0, 565, 85);
    background.setColorAt(0, QColor(20, 34, 52));
    background.setColorAt(1, QColor(46, 84, 126));
    painter.fillRect(image.rect(), background);
    painter.setPen(QPen(QColor(Line), 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(60, 18, 58, 48), 5, 5);
    painter.setPen(QPen(QColor(Accent), 2.5));
    QPainterPath hills;
    // The hills and the sun lie inside the frame, which spans x 60 to 118 and y 18 to 66. Moving
    // the frame means moving all these points with it.
    hills.moveTo(66, 58);
    hills.lineTo(82, 40);
    hills.lineTo(94, 52);
    hills.lineTo(102, 45);
    hills.lineTo(112, 58);
    painter.drawPath(hills);
    painter.drawEllipse(QPointF(102, 30), 4, 4);
    // No family is named, so the letters come from the default font of the machine that runs the
    // tool and may differ elsewhere. The size is given in pixels to keep it independent of the
    // screen resolution.
    QFont font;
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(Line));
    // The box is as high as the band, so centring in it centres the text on the band. It begins at
    // 140, clear of the frame's right edge at 118.
    painter.drawText(QRectF(140, 0, 400, 85), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Corvanne"));
    // Painting is closed before the image is read for saving.
    painter.end();
    const QString path = QDir(root).filePath(QStringLiteral("src/resources/locale/about.png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// Makes the folder if needed and replaces the old content. Success means that all bytes were
// accepted: a failed write returns -1 and a short one a smaller count, and neither equals the
// size.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Takes one of two routes by size: 0 stores the SVG text itself, any other value paints it into a
// square PNG of that many pixels. It prints nothing; main() reports the name of an icon that
// returns false.
bool renderIcon(const QString &root, const Icon &icon)
{
    const QByteArray svg = svgDocument(icon.body).toUtf8();
    const QString path = QDir(root).filePath(QLatin1String(icon.name));
    // Such icons are done here: they need neither a renderer nor an image.
    if (icon.size == 0)
        return writeFile(path, svg);
    // A typing error in a body that breaks the markup shows up as an invalid renderer, and the
    // existing PNG is then left alone.
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
    // Needed because the drawing leaves most pixels untouched and a new image starts with
    // undefined content.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a target rectangle the 24-unit view box is stretched over the whole image. At 18
    // pixels a unit becomes 0.75 pixel and the 1.7 stroke about 1.3 pixels.
    renderer.render(&painter);
    painter.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// ------------------------------------------------------------ window icon

QImage appMark(int size)
{
    // Draws the mark at any size from one set of coordinates. It is shared by the window icon, the
    // desktop icons and the splash logo, so a change here shows in all three.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in units of a 64 x 64 square. For 16 pixels the factor is 0.25,
    // so the margin of 2 units is half a pixel; for the logo's 208 it is 3.25.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient bg(0, 0, 64, 64);
    bg.setColorAt(0, QColor(58, 62, 70));
    bg.setColorAt(1, QColor(30, 32, 37));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    // The rounded plate leaves 2 units free on each side; outside it the image stays transparent.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    // Tessellated triangles: three tiles of a T, lit from the top.
    const QColor tiles[] = {QColor(92, 172, 245), QColor(60, 138, 222), QColor(255, 152, 48), QColor(40, 106, 190)};
    // Shape i is filled with tile colour i, so both arrays must be kept in step. The third
    // triangle points up and fills the gap between the first two, sharing an edge with each;
    // together they form the bar of the T. The fourth is the stem and starts at y = 31, three
    // units below the bar.
    const QPolygonF shapes[] = {
        QPolygonF({QPointF(12, 16), QPointF(32, 16), QPointF(22, 28)}),
        QPolygonF({QPointF(32, 16), QPointF(52, 16), QPointF(42, 28)}),
        QPolygonF({QPointF(22, 28), QPointF(42, 28), QPointF(32, 16)}),
        QPolygonF({QPointF(24, 31), QPointF(40, 31), QPointF(32, 52)}),
    };
    // The bound is the length of both arrays and has to follow when a tile is added.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(tiles[i]);
        p.drawPolygon(shapes[i]);
    }
    return image;
}

// No folder is made here. In main() the menu icons are rendered first, and making their folders
// creates src/resources as well.
bool writeWindowIcon(const QString &root)
{
    const QString path = QDir(root).filePath(QStringLiteral("src/resources/icon.ico"));
    QImageWriter writer(path, "ico");
    // The ICO writer stores one image; 64 px scales down well in title bars and task lists.
    return writer.write(appMark(64));
}

// The desktop icon at the freedesktop sizes, for the installed menu entry.
bool writeDesktopIcons(const QString &root)
{
    bool ok = true;
    // The mark is drawn afresh for each size instead of being scaled from one picture, so edges
    // are smoothed for the pixels they end up on.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %1 marks are filled by the single arg() call: 48 gives the folder 48x48.
        const QString folder = QDir(root).filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps").arg(size));
        // The earlier result is joined at the end of the chain on purpose. With ok in front, one
        // failure would skip all sizes after it; this way each is tried and the failure is still
        // remembered.
        ok = QDir().mkpath(folder) && appMark(size).save(folder + QStringLiteral("/tessaly.png"), "PNG") && ok;
    }
    return ok;
}

// ------------------------------------------------------------ splash pictures

constexpr int SplashW = 700, SplashH = 467, SceneH = 318;

// Colours and sun position of one splash scene. writeSplash() fills it by position, so the order
// of the fields matters: sky, sun, the three ridges from back to front, water, then the sun's
// centre in pixels of the 700 x 318 picture.
struct Palette
{
    QColor skyTop, skyLow, sun, far, mid, near, water;
    double sunX, sunY;
};

// The height offset of a mountain line at x: five sine waves, the k-th with k times the frequency
// and 1/k of the height. The sum can't exceed amplitude times 2.28 (1 + 1/2 + 1/3 + 1/4 + 1/5), so
// an amplitude of 38 stays within 87 pixels. The seed changes both wavelength and phase, and
// nothing is random: the same seed gives the same line in each run.
double ridge(double x, int seed, double amplitude)
{
    double y = 0;
    for (int k = 1; k <= 5; ++k)
        y += std::sin(x * 0.006 * k * (1.0 + 0.37 * seed) + seed * 1.7 * k) * amplitude / k;
    return y;
}

// Builds the closed area under a ridge: up from the bottom left corner, along the ridge, down to
// the bottom right and back. A smaller y is higher in the picture, so negative offsets from
// ridge() make the peaks.
QPainterPath ridgePath(double base, int seed, double amplitude, double bottom)
{
    QPainterPath path(QPointF(0, bottom));
    // With steps of 4 the last point falls exactly on the right edge, as 700 / 4 is 175. A width
    // that is not a multiple of 4 would end the ridge early and slope it straight to the corner.
    for (int x = 0; x <= SplashW; x += 4)
        path.lineTo(x, base + ridge(x, seed, amplitude));
    path.lineTo(SplashW, bottom);
    path.closeSubpath();
    return path;
}

// Paints from back to front, each layer over the last: sky, glow, sun, far and middle ridge,
// water, glints, near ridge. The order is what hides the lower parts of the sun and the mountains.
QImage scene(const Palette &c, int seed)
{
    QImage image(SplashW, SceneH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sky reaches its lower colour at 0.7 of the height, about y = 223, a little above the
    // horizon; below that the last colour simply continues.
    QLinearGradient sky(0, 0, 0, SceneH * 0.7);
    sky.setColorAt(0, c.skyTop);
    sky.setColorAt(1, c.skyLow);
    p.fillRect(image.rect(), sky);

    // The glow keeps the sun's colour and only its opacity falls, from 150 to 0, so it fades
    // without a dark rim. Beyond the radius of 170 the last stop continues, which is fully
    // transparent, so filling the whole picture is harmless.
    QRadialGradient glow(QPointF(c.sunX, c.sunY), 170);
    QColor g = c.sun;
    g.setAlpha(150);
    glow.setColorAt(0, g);
    g.setAlpha(0);
    glow.setColorAt(1, g);
    p.fillRect(image.rect(), glow);
    // Stays in force for all shapes that follow; without it each would get an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(c.sun);
    p.drawEllipse(QPointF(c.sunX, c.sunY), 26, 26);

    // 318 * 0.74 puts the horizon at about y = 235 and leaves some 83 rows for the water.
    const double horizon = SceneH * 0.74;
    p.setBrush(c.far);
    // The ridge's base is near y = 165 and it can swing by up to 87, so a valley may reach y =
    // 252, below the horizon. The water is painted after the mountains and covers such parts.
    p.drawPath(ridgePath(horizon - 70, seed, 38, horizon));
    p.setBrush(c.mid);
    // Another offset to the seed for each ridge keeps the lines from running in parallel.
    p.drawPath(ridgePath(horizon - 32, seed + 3, 26, horizon));

    // Water with the sky mirrored and darkened.
    QLinearGradient water(0, horizon, 0, SceneH);
    // One water colour gives both ends of the gradient: a lighter shade at the horizon and a
    // darker one at the lower edge.
    water.setColorAt(0, c.water.lighter(125));
    water.setColorAt(1, c.water.darker(160));
    p.fillRect(QRectF(0, horizon, SplashW, SceneH - horizon), water);
    p.setBrush(QColor(255, 255, 255, 40));
    // Nine pale bars below the sun, shorter towards the viewer: from 60 pixels wide at y = 243 to
    // 28 at y = 315, which still lies inside the 318 rows. The sine shifts each by up to 10 pixels
    // sideways so that they don't form a straight cone.
    for (int i = 0; i < 9; ++i) {
        const double y = horizon + 8 + i * 9;
        const double w = 60 - i * 4;
        p.drawRoundedRect(QRectF(c.sunX - w / 2 + std::sin(i * 2.1) * 10, y, w, 2), 1, 1);
    }
    p.setBrush(c.near);
    // The area ends one row below the picture, so its smoothed bottom edge falls outside and no
    // water shines through the last row.
    p.drawPath(ridgePath(SceneH - 10, seed + 7, 14, SceneH + 1));
    return image;
}

// The same scene as an old print: faded, warm, soft and scratched.
QImage agedPrint(const QImage &fresh, int seed)
{
    // The copy is detached at the first scanLine() call, so the fresh picture stays as it was;
    // writeSplash() still needs it for the second file. RGB32 is required by the cast to QRgb
    // below.
    QImage old = fresh.convertToFormat(QImage::Format_RGB32);
    // The start value of a small xorshift generator. It must not be zero, because such a generator
    // would then return zero for ever. A fixed start makes noise and scratches the same on each
    // run, so repeated runs don't change the committed pictures by chance.
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // All draws come from one sequence, pixels first, then scratches, then specks. An added or
    // removed call to next() therefore changes everything that is drawn after it.
    for (int y = 0; y < old.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(old.scanLine(y));
        for (int x = 0; x < old.width(); ++x) {
            const QRgb px = row[x];
            // The weights add up to 1, so brightness stays within 0 to 255 and the colours of the
            // scene are dropped.
            const double l = 0.3 * qRed(px) + 0.59 * qGreen(px) + 0.11 * qBlue(px);
            // Narrows the range as fading does: black rises to 70 and white falls to about 228.
            const double faded = 70 + l * 0.62;
            // The cast to int comes before the subtraction, as an unsigned 3 - 10 would wrap round
            // to a huge number. The result lies between -9 and 9.
            const double noise = (int(next() % 21) - 10) * 0.9;
            const double dx = (x - old.width() / 2.0) / old.width();
            const double dy = (y - old.height() / 2.0) / old.height();
            // dx and dy run from -0.5 to 0.5, so the factor is 1 in the middle and 1 - 0.55 * 0.5,
            // about 0.73, in the corners.
            const double vignette = 1.0 - 0.55 * (dx * dx + dy * dy);
            const double v = (faded + noise) * vignette;
            // Unequal factors give the warm tint: white in the centre without noise, 228.1,
            // becomes (250, 223, 182). The limits are needed, since with the full noise of 9 red
            // would reach 260 and spill into the neighbouring channel.
            row[x] = qRgb(qBound(0, int(v * 1.10), 255), qBound(0, int(v * 0.98), 255), qBound(0, int(v * 0.80), 255));
        }
    }
    // Scratches and specks are drawn after the pixel loop, so they keep their own pale colour and
    // are not toned or darkened at the edges.
    QPainter p(&old);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 7; ++i) {
        const double x = next() % SplashW;
        p.setPen(QPen(QColor(240, 230, 210, 70 + int(next() % 60)), 1));
        // Each scratch runs the full height and leans by -20 to 19 pixels. Here too the cast keeps
        // the subtraction from wrapping.
        p.drawLine(QPointF(x, 0), QPointF(x + (int(next() % 40) - 20), SceneH));
    }
    for (int i = 0; i < 40; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 244, 230, 90));
        // Width and height are drawn separately, from 0.8 to about 1.9 pixels in radius, so many
        // specks are slightly oval.
        p.drawEllipse(QPointF(next() % SplashW, next() % SceneH), 0.8 + (next() % 10) / 8.0, 0.8 + (next() % 10) / 8.0);
    }
    return old;
}

// Puts a 318 row picture on top of the 467 row splash and leaves the 149 rows below as a dark
// panel.
QImage frame(const QImage &picture)
{
    QImage image(SplashW, SplashH, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // The gradient starts where the picture ends, so both colours are used up on the visible
    // panel; the part above is filled with the first colour and then covered by the picture.
    QLinearGradient panel(0, SceneH, 0, SplashH);
    panel.setColorAt(0, QColor(36, 38, 42));
    panel.setColorAt(1, QColor(26, 28, 31));
    p.fillRect(image.rect(), panel);
    p.drawImage(0, 0, picture);
    // A soft shadow line between picture and panel.
    QLinearGradient shade(0, SceneH, 0, SceneH + 14);
    // Black that fades from opacity 110 to nothing within 14 rows. It is drawn last and only on
    // the panel, so the picture's lower edge stays sharp.
    shade.setColorAt(0, QColor(0, 0, 0, 110));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, SceneH, SplashW, 14), shade);
    return image;
}

// Draws the mark, the name and one line of text on a transparent ground. Only the subtitle varies,
// which is how one function serves the common logo and each language.
QImage logo(const QString &subtitle)
{
    QImage image(214, 81, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The mark is drawn at 208 pixels and reduced to 52, exactly a quarter.
    p.drawImage(QRect(6, 14, 52, 52), appMark(208));
    // The family is named to get the same letters on each machine, but Qt silently takes another
    // font where this one is not installed, so look at the logo after a run on a new system.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    p.setPen(QColor(236, 238, 242));
    p.drawText(QRect(66, 10, 148, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(small);
    p.setPen(QColor(150, 156, 166));
    // Both text boxes end at x = 214, the right edge of the image. A subtitle too long for 146
    // pixels at this size and spacing is cut off there, so check a new translation by eye.
    p.drawText(QRect(68, 50, 146, 18), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return image;
}

// Writes two splash pictures for each of the four palettes, the aged print as n_0.png and the
// fresh one as n_1.png, then the logos. The first file that can't be saved ends the function, and
// the rest are not attempted.
bool writeSplash(const QString &root)
{
    const Palette sets[] = {
        {QColor(38, 66, 118), QColor(240, 170, 110), QColor(255, 226, 170), QColor(92, 86, 120), QColor(58, 56, 84),
         QColor(24, 26, 34), QColor(70, 84, 120), 470, 170},
        {QColor(30, 92, 160), QColor(170, 214, 240), QColor(255, 252, 235), QColor(96, 130, 168), QColor(54, 92, 96),
         QColor(22, 44, 38), QColor(44, 98, 130), 180, 90},
        {QColor(64, 30, 78), QColor(250, 120, 70), QColor(255, 200, 120), QColor(120, 56, 80), QColor(72, 34, 58),
         QColor(28, 16, 28), QColor(120, 58, 70), 350, 200},
        {QColor(12, 22, 48), QColor(60, 110, 150), QColor(220, 236, 255), QColor(40, 66, 96), QColor(26, 44, 66),
         QColor(10, 18, 26), QColor(28, 52, 80), 560, 80},
    };
    const QDir dir(QDir(root).filePath(QStringLiteral("data/splash")));
    QDir().mkpath(dir.path());
    // Counts from 1 because the number becomes the file name, hence n - 1 for the palette. The
    // count of 4 has to follow the array.
    for (int n = 1; n <= 4; ++n) {
        // One scene is used for both files, so the aged and the fresh version match line for line.
        // The factor 3 spreads the seeds, 3, 6, 9 and 12.
        const QImage fresh = scene(sets[n - 1], n * 3);
        if (!frame(agedPrint(fresh, n)).save(dir.filePath(QStringLiteral("%1_0.png").arg(n))))
            return false;
        if (!frame(fresh).save(dir.filePath(QStringLiteral("%1_1.png").arg(n))))
            return false;
    }
    if (!logo(QStringLiteral("PHOTO EDITOR")).save(dir.filePath(QStringLiteral("splashLogo.png"))))
        return false;
    // The logo's line of text in each translated interface; the frames carry no text.
    const struct {
        const char *code, *subtitle;
    } languages[] = {{"fr", "ÉDITEUR PHOTO"}, {"it", "EDITOR FOTO"}, {"de", "FOTOEDITOR"}};
    // Each language gets a folder of its own in data/splash with a logo of the same file name, for
    // example fr/splashLogo.png.
    for (const auto &language : languages) {
        const QDir own(dir.filePath(QLatin1String(language.code)));
        QDir().mkpath(own.path());
        // The subtitles may hold letters outside ASCII, as the French one does, so they are
        // decoded as UTF-8; the Latin-1 reading used for the codes would garble them.
        if (!logo(QString::fromUtf8(language.subtitle)).save(own.filePath(QStringLiteral("splashLogo.png"))))
            return false;
    }
    return true;
}

// The file strip's tile before its thumbnail arrives (80 x 60) and the mark of a
// file with saved edits (11 x 11).
bool writeStripImages(const QString &root)
{
    // Opaque format and a full fill: the tile has no transparent parts.
    QImage dummy(80, 60, QImage::Format_RGB32);
    dummy.fill(QColor(46, 48, 53));
    {
        // The inner block ends the painter before the image is saved at the bottom; the same holds
        // for the mark below.
        QPainter p(&dummy);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(88, 92, 100), 1.5));
        p.setBrush(Qt::NoBrush);
        // The small photo frame is centred at (40, 29.5) in the 80 x 60 tile. The hills and the
        // sun are placed inside it by absolute coordinates and must move with it.
        p.drawRoundedRect(QRectF(27.5, 19.5, 25, 20), 2, 2);
        QPainterPath hills;
        hills.moveTo(29, 37);
        hills.lineTo(36, 29);
        hills.lineTo(41, 34);
        hills.lineTo(44, 31);
        hills.lineTo(51, 37);
        p.drawPath(hills);
        p.drawEllipse(QPointF(45.5, 25.5), 2, 2);
    }
    QImage mark(11, 11, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255), 1));
        p.setBrush(QColor(Accent));
        // With the pen of width 1 the circle reaches from 0 to 11 and so fills the image exactly
        // without being cut at the edge.
        p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
        p.setPen(QPen(QColor(255, 255, 255), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3, 5.6);
        tick.lineTo(4.8, 7.4);
        tick.lineTo(8, 3.8);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    const QDir dir(QDir(root).filePath(QStringLiteral("src/resources")));
    // The mark is saved only if the tile was; main() reports both under one message.
    return dummy.save(dir.filePath(QStringLiteral("dummyPreview.png")))
           && mark.save(dir.filePath(QStringLiteral("editedPreview.png")));
}

} // namespace

// ------------------------------------------------------------ tool panels

std::vector<Icon> panelIcons()
{
    // Rendered by renderIcon() like the other lists. At 13 pixels a grid unit is only about 0.54
    // pixel and a stroke about 0.9, so gear.png and closeAuto.png have no room for finer detail.
    return {
        {"src/resources/styles/dark/Done.png", 18, accent(QStringLiteral("<path d=\"M4.5 12.5l5 5 10-11\"/>"))},
        {"src/resources/styles/dark/Cancel.png", 18, QStringLiteral("<path d=\"M6 6l12 12M18 6L6 18\"/>")},
        {"src/resources/icons/24/clipart.png", 24,
         QStringLiteral("<rect x=\"3.5\" y=\"4.5\" width=\"17\" height=\"15\" rx=\"1.6\"/>")
             + accent(QStringLiteral("<path d=\"M6 16.5l4-4.5 3 3 2-2 3.5 3.5\"/><circle cx=\"15.5\" cy=\"8.8\" r=\"1.4\"/>"))},
        {"src/resources/icons/24/lut24.png", 24,
         QStringLiteral("<path d=\"M12 3l8 4.5v9L12 21l-8-4.5v-9z\"/><path d=\"M4 7.5l8 4.5 8-4.5M12 12v9\"/>")
             + accent(QStringLiteral("<path d=\"M8 5.2l8 4.6\"/>"))},
        {"src/resources/icons/24/lut24_open.png", 24,
         QStringLiteral("<path d=\"M10 4l6 3.4v6.8L10 17.6 4 14.2V7.4z\"/><path d=\"M4 7.4l6 3.4 6-3.4M10 10.8v6.8\"/>")
             + accent(QStringLiteral("<path d=\"M18.5 13v8M14.5 17l4 4 4-4\"/>"))},
        {"src/resources/icons/auto.png", 24,
         QStringLiteral("<path d=\"M4 20L15 9\"/><path d=\"M13.5 7.5l3 3\"/>")
             + accent(QStringLiteral("<path d=\"M18 3v4M16 5h4M8 4v3M6.5 5.5h3M19 13v3M17.5 14.5h3\"/>"))},
        {"src/resources/icons/gear.png", 13,
         QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"3.2\"/>"
                        "<path d=\"M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1"
                        "M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1\"/><circle cx=\"12\" cy=\"12\" r=\"6.5\"/>")},
        {"src/resources/icons/closeAuto.png", 13, QStringLiteral("<path d=\"M5 5l14 14M19 5L5 19\"/>")},
        {"src/resources/icons/svg/pipette.svg", 0,
         QStringLiteral("<path d=\"M13.5 6.5l4 4\"/><path d=\"M15.5 8.5L6 18l-2.5 2.5 2.5-2.5\"/>")
             + accent(QStringLiteral("<path d=\"M14.5 5.5l2-2a2.1 2.1 0 0 1 3 3l-2 2z\"/>"))},
    };
}

// The blue ends of the automatic-correction strength slider's track.
bool writeSliderEnds(const QString &root)
{
    // Writes both pieces and tries the second even if the first could not be saved.
    bool ok = true;
    for (const bool left : {true, false}) {
        QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Only the left piece takes the accent colour; the right one is a neutral grey.
        p.setBrush(left ? QColor(Accent) : QColor(88, 92, 100));
        // A corner radius of 2 on a height of 4 rounds each end to a half circle.
        p.drawRoundedRect(QRectF(0, 0, 8, 4), 2, 2);
        p.end();
        const QString path = QDir(root).filePath(left ? QStringLiteral("src/resources/styles/dark/sliderLeftBlue.png")
                                                      : QStringLiteral("src/resources/styles/dark/sliderRightBlue.png"));
        // Saving comes first in the condition so that it is not skipped after an earlier failure.
        ok = image.save(path, "PNG") && ok;
    }
    return ok;
}

// The file strip's overlay: grey radial shading, white in the centre, dark grey
// in the corners, about 40 % opaque and a little less in the outermost rows.
bool writeVignettingPreview(const QString &root)
{
    const int w = 86;
    const int h = 63;
    // This format stores colour and opacity independently, so the grey computed below goes in as
    // it is, without being multiplied by the alpha.
    QImage image(w, h, QImage::Format_ARGB32);
    // Half of the last index, not of the width, so that the shading is symmetric: the centre is
    // (42.5, 31), between the two middle columns. The distance from there to a corner, about 52.6,
    // becomes the unit for r.
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double corner = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / corner;
            // White up to 0.35 of the way to the corner, then darker along a curve that starts
            // gently. At r = 0.675 half of the remaining way is covered, t is about 0.33 and the
            // grey 182; in the corner t is 1 and the grey 35.
            const double t = r < 0.35 ? 0.0 : std::pow((r - 0.35) / 0.65, 1.6);
            const int grey = qBound(0, int(std::lround(255.0 - t * (255.0 - 35.0))), 255);
            // 102 of 255 is 40 %, 90 is about 35 %. The lower value applies to the top and bottom
            // rows only; the outer columns keep 102.
            const int alpha = (y == 0 || y == h - 1) ? 90 : 102;
            image.setPixel(x, y, qRgba(grey, grey, grey, alpha));
        }
    }
    return image.save(QDir(root).filePath(QStringLiteral("src/resources/vignettingPreview.png")), "PNG");
}

// Runs all groups of pictures even if one fails, names each failure on stderr and returns 1 at the
// end if there was any. A single run thus shows everything that went wrong.
int main(int argc, char **argv)
{
    // The application object has to exist before text is drawn, as Qt's fonts depend on it. The
    // offscreen platform is enough, since no window is opened.
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // "desktop-icons" writes only the installed icons.
    if (argc > 2 && qstrcmp(argv[2], "desktop-icons") == 0)
        return writeDesktopIcons(root) ? 0 : 1;
    bool ok = true;
    // These go first, and making their folders also creates src/resources, which the window icon,
    // strip and overlay pictures are saved into without creating it themselves.
    for (const Icon &icon : icons()) {
        if (!renderIcon(root, icon)) {
            std::fprintf(stderr, "failed: %s\n", icon.name);
            ok = false;
        }
    }
    // These are drawn from the same bodies as the menu icons but rendered separately, so a failure
    // there does not keep them from being tried.
    for (const Icon &icon : searchIcons()) {
        if (!renderIcon(root, icon)) {
            std::fprintf(stderr, "failed: %s\n", icon.name);
            ok = false;
        }
    }
    if (!writeAboutBand(root)) {
        std::fprintf(stderr, "failed: about.png\n");
        ok = false;
    }
    if (!writeWindowIcon(root)) {
        std::fprintf(stderr, "failed: icon.ico\n");
        ok = false;
    }
    // Part of the full run too; the shortcut above only leaves out the rest.
    if (!writeDesktopIcons(root)) {
        std::fprintf(stderr, "failed: desktop icons\n");
        ok = false;
    }
    if (!writeSplash(root)) {
        std::fprintf(stderr, "failed: splash\n");
        ok = false;
    }
    if (!writeStripImages(root)) {
        std::fprintf(stderr, "failed: strip images\n");
        ok = false;
    }
    for (const Icon &icon : panelIcons()) {
        if (!renderIcon(root, icon)) {
            std::fprintf(stderr, "failed: %s\n", icon.name);
            ok = false;
        }
    }
    // Both share one message. The overlay is drawn only after both slider ends have been saved.
    if (!writeSliderEnds(root) || !writeVignettingPreview(root)) {
        std::fprintf(stderr, "failed: panel images\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
