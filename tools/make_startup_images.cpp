// Draws the start screen's pictures: the large and small start pictures, the
// open, recent-photos and tutorial button images (normal and hover) and the
// border images of the tutorial strip's button: English in the common locale folder,
// French, Italian and German in the language folders. The output is committed; rerun
// after a change:
//
//   g++ -std=c++17 -fPIC tools/make_startup_images.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_startup_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_startup_images .
//
// The argument is the source tree.
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Both the drawing and the width measurements use this family. If it is not installed, Qt
// substitutes another font, so text widths, link image sizes and separator positions change with
// it.
const QString FontFamily = QStringLiteral("DejaVu Sans");

const QColor CardTop(44, 47, 52);
const QColor CardBottom(35, 37, 41);
const QColor CardEdge(64, 68, 76);
const QColor Dash(78, 83, 92);
const QColor Title(232, 234, 238);
const QColor Subtitle(150, 156, 166);
const QColor Link(176, 182, 192);
const QColor LinkHot(246, 248, 250);
const QColor AccentTop(66, 146, 232);
const QColor AccentBottom(44, 116, 204);
const QColor AccentHotTop(92, 166, 244);
const QColor AccentHotBottom(60, 134, 220);

QImage blank(int w, int h)
{
    // A QImage created by size has uninitialised pixels, so the fill must come before any
    // painting. Everything not painted later stays transparent.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Sizes are set in pixels, not points, so the text does not depend on the screen's DPI.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont f(FontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// A framed photograph with mountains and a sun, a "+" badge at its lower right.
void drawPhotoMark(QPainter &p, const QRectF &box)
{
    p.save();
    p.translate(box.topLeft());
    // The mark is drawn in a fixed 120 x 96 design space and scaled to the box. A box with another
    // aspect ratio would stretch it; startPicture keeps the ratio by scaling both sides equally.
    p.scale(box.width() / 120.0, box.height() / 96.0);
    p.setPen(QPen(QColor(120, 126, 138), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(52, 56, 63));
    p.drawRoundedRect(QRectF(6, 6, 100, 76), 8, 8);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(9, 9, 94, 70), 6, 6);
    // The sky and mountains are plain shapes with square corners; the clip rounds them to fit
    // inside the frame's stroke.
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    QLinearGradient sky(0, 9, 0, 79);
    sky.setColorAt(0, QColor(60, 104, 160));
    sky.setColorAt(1, QColor(190, 150, 120));
    p.setBrush(sky);
    p.drawRect(QRectF(9, 9, 94, 70));
    p.setBrush(QColor(255, 214, 150));
    p.drawEllipse(QPointF(78, 30), 9, 9);
    p.setBrush(QColor(70, 76, 100));
    p.drawPolygon(QPolygonF({QPointF(9, 79), QPointF(40, 38), QPointF(62, 62), QPointF(72, 52), QPointF(103, 79)}));
    p.setBrush(QColor(40, 44, 58));
    p.drawPolygon(QPolygonF({QPointF(9, 79), QPointF(30, 60), QPointF(52, 79)}));
    // The badge is centred at (100, 76) with radius 17, so it reaches x 117 and y 93, past the
    // clip's edges at 103 and 79. With the clip still on it would be cut off.
    p.setClipping(false);
    QLinearGradient badge(0, 58, 0, 94);
    badge.setColorAt(0, AccentTop);
    badge.setColorAt(1, AccentBottom);
    p.setBrush(badge);
    // A ring in the card's colour separates the badge from the photo frame beneath it.
    p.setPen(QPen(CardTop, 3.0));
    p.drawEllipse(QPointF(100, 76), 17, 17);
    p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 68), QPointF(100, 84));
    p.drawLine(QPointF(92, 76), QPointF(108, 76));
    // Undoes the translation and scaling, so the caller goes on drawing in image pixels.
    p.restore();
}

// The texts drawn into the pictures, per interface language ("" is the common folder).
struct Texts
{
    const char *code;
    const char *title, *subtitle, *open, *recent, *tutorial;
};

// Entries are filled by position, in the order the fields are declared. The texts are decoded as
// UTF-8 when used, so this source has to stay UTF-8 encoded. An added entry gets its own folder
// and full set of images from the loop in main.
const Texts Languages[] = {
    {"", "Open a photo to start editing", "or drop it anywhere on this window", "Open photo", "Recent photos",
     "Online tutorial"},
    {"fr", "Ouvrez une photo pour commencer", "ou déposez-la n'importe où dans cette fenêtre", "Ouvrir une photo",
     "Photos récentes", "Tutoriel en ligne"},
    {"it", "Apri una foto per iniziare", "o trascinala in un punto qualsiasi della finestra", "Apri una foto",
     "Foto recenti", "Tutorial online"},
    {"de", "Öffnen Sie ein Foto zum Bearbeiten", "oder ziehen Sie es an eine beliebige Stelle im Fenster",
     "Foto öffnen", "Letzte Fotos", "Online-Anleitung"},
};

struct StartLayout
{
    int w, h;
    double scale;     // of the texts and the mark
    // The tops are final image pixels and are not multiplied by scale.
    double markTop;
    double titleTop;
    int separatorX, linksY; // the mark between the recent and tutorial links
};

QImage startPicture(const StartLayout &l, const Texts &t)
{
    QImage image = blank(l.w, l.h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // With a 1 px pen, an inset of 1.5 puts the stroke exactly on the second pixel row and column,
    // which keeps the straight edges sharp.
    const QRectF card(1.5, 1.5, l.w - 3.0, l.h - 3.0);
    QLinearGradient fill(0, 0, 0, l.h);
    fill.setColorAt(0, CardTop);
    fill.setColorAt(1, CardBottom);
    p.setPen(QPen(CardEdge, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(card, 12, 12);
    QPen dash(Dash, 1.5, Qt::DashLine);
    // Dash lengths count in pen widths: at 1.5 px, 6 and 5 give dashes of 9 px and gaps of 7.5 px.
    dash.setDashPattern({6, 5});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(10, 10, -10, -10), 8, 8);

    const double markW = 120 * l.scale, markH = 96 * l.scale;
    drawPhotoMark(p, QRectF((l.w - markW) / 2.0, l.markTop, markW, markH));

    p.setPen(Title);
    p.setFont(font(int(26 * l.scale + 0.5), QFont::DemiBold));
    const int titleH = int(34 * l.scale);
    p.drawText(QRect(0, int(l.titleTop), l.w, titleH), Qt::AlignCenter, QString::fromUtf8(t.title));
    p.setPen(Subtitle);
    // The small picture's scale of 0.62 would give int(9.3 + 0.5) = 9 px, so the floor of 11
    // applies there; the large one gets 15.
    p.setFont(font(qMax(11, int(15 * l.scale + 0.5))));
    p.drawText(QRect(0, int(l.titleTop) + titleH, l.w, int(24 * l.scale)), Qt::AlignCenter,
               QString::fromUtf8(t.subtitle));

    p.setPen(QPen(Dash, 1.0));
    // The half pixel centres the 1 px line on a pixel column. Running from 2 to 14, it sits in the
    // middle of the 16 px height of the link images.
    p.drawLine(QPointF(l.separatorX + 0.5, l.linksY + 2), QPointF(l.separatorX + 0.5, l.linksY + 14));
    return image;
}

QImage openButton(const QString &text, bool hover)
{
    QImage image = blank(236, 51);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, 51);
    fill.setColorAt(0, hover ? AccentHotTop : AccentTop);
    fill.setColorAt(1, hover ? AccentHotBottom : AccentBottom);
    p.setPen(QPen(hover ? QColor(120, 186, 250) : QColor(36, 96, 170), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 235, 50), 6, 6);

    const QFont f = font(18, QFont::DemiBold);
    const int textW = QFontMetrics(f).horizontalAdvance(text);
    const int iconW = 24, gap = 10;
    // Centres icon, gap and text as one group. A text 100 px wide gives (236 - 24 - 10 - 100) / 2
    // = 51, so the text starts at 85 and ends at 185, again 51 from the edge. Texts wider than 202
    // px would make this negative.
    const int left = (236 - iconW - gap - textW) / 2;
    // Folder.
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath folder;
    folder.moveTo(left + 1, 34);
    folder.lineTo(left + 1, 18);
    folder.lineTo(left + 8, 18);
    folder.lineTo(left + 10, 21);
    folder.lineTo(left + 22, 21);
    folder.lineTo(left + 22, 34);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setFont(f);
    // The 4 extra pixels leave room for glyphs reaching past their advance width; being
    // left-aligned, the text does not move.
    p.drawText(QRect(left + iconW + gap, 0, textW + 4, 51), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// A text link of height 16, exactly as wide as its text.
QImage linkButton(const QString &text, bool hover)
{
    const QFont f = font(13, hover ? QFont::DemiBold : QFont::Normal);
    const QFont bold = font(13, QFont::DemiBold);
    // Both states take the width of the bold text, so hovering does not shift it.
    const int w = QFontMetrics(bold).horizontalAdvance(text) + 2;
    QImage image = blank(w, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(hover ? LinkHot : Link);
    // The text gets the top 15 rows, leaving the last row for the hover underline.
    p.drawText(QRect(0, 0, w, 15), Qt::AlignCenter, text);
    if (hover)
        p.fillRect(QRect(1, 15, w - 2, 1), LinkHot);
    return image;
}

// Border images of the 174 x 32 strip button (5 px borders).
QImage stripButton(int state)
{
    // Radius 4 from an inset of 0.75 ends at 4.75, so the rounded corners stay inside the 5 px
    // borders and out of the stretched middle.
    QImage image = blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, 30.5, 30.5);
    // State 0 is an outline only, 1 a light fill, and 2 a darker fill; main saves them as normal,
    // hover and pressed.
    if (state == 0) {
        p.setPen(QPen(QColor(228, 228, 228), 1.5));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(state == 1 ? QColor(228, 228, 228) : QColor(188, 190, 194));
    }
    p.drawRoundedRect(box, 4, 4);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // The result of mkpath is not checked here: if the folder cannot be created, the write below
    // fails and is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "failed: %s\n", qPrintable(path));
    return false;
}

} // namespace

// Draws the full set for each language, then the strip images, which carry no text and are made
// once. The exit status is 1 if a link was too wide or a file could not be written.
int main(int argc, char **argv)
{
    // Has to exist before fonts are measured or drawn. It also removes the options Qt recognises
    // from argv, so argv[1] below is the source tree.
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QDir strip(root.filePath(QStringLiteral("src/resources/startup")));
    bool ok = true;
    for (const Texts &t : Languages) {
        const QDir locale(root.filePath(QStringLiteral("src/resources/locale/") + QLatin1String(t.code)));
        const QString recent = QString::fromUtf8(t.recent), tutorial = QString::fromUtf8(t.tutorial);
        // Links of the large layout: recent at x 246, tutorial at x 403, y 382;
        // small layout: 106 and 263, y 232. The separator sits halfway between them.
        const int recentW = linkButton(recent, false).width();
        // Requires at least 8 px between the links, so recentW may be at most 149. The small
        // layout has the same 157 px between its link positions (263 - 106), so one check covers
        // both.
        if (246 + recentW + 8 > 403) {
            std::fprintf(stderr, "%s: the recent link is too wide\n", t.code);
            ok = false;
        }
        // Halfway between the end of the recent link and the start of the tutorial link. With
        // recentW 90, large is (246 + 90 + 403) / 2 = 369, in the gap from 336 to 403, and small
        // is 229, between 196 and 263.
        const int large = (246 + recentW + 403) / 2, small = (106 + recentW + 263) / 2;
        // Using &= still calls save after an earlier failure, so one run reports every file that
        // could not be written.
        ok &= save(startPicture({776, 441, 1.0, 64, 196, large, 382}, t), locale.filePath(QStringLiteral("startup.png")));
        ok &= save(startPicture({505, 294, 0.62, 26, 100, small, 232}, t),
                   locale.filePath(QStringLiteral("smallStartup.png")));
        ok &= save(openButton(QString::fromUtf8(t.open), false), locale.filePath(QStringLiteral("openNormalBtn.png")));
        ok &= save(openButton(QString::fromUtf8(t.open), true), locale.filePath(QStringLiteral("openHoverBtn.png")));
        ok &= save(linkButton(recent, false), locale.filePath(QStringLiteral("recentNormalBtn.png")));
        ok &= save(linkButton(recent, true), locale.filePath(QStringLiteral("recentHoverBtn.png")));
        ok &= save(linkButton(tutorial, false), locale.filePath(QStringLiteral("tutorialNormalBtn.png")));
        ok &= save(linkButton(tutorial, true), locale.filePath(QStringLiteral("tutorialHoverBtn.png")));
    }
    ok &= save(stripButton(0), strip.filePath(QStringLiteral("sBeginTutorBtnNormal.png")));
    ok &= save(stripButton(1), strip.filePath(QStringLiteral("sBeginTutorBtnHover.png")));
    ok &= save(stripButton(2), strip.filePath(QStringLiteral("sBegintutorBtnPressed.png")));
    return ok ? 0 : 1;
}
