/*
 * Turns JSON text styles into LabelPreset records with a small picture of each, on a worker
 * thread. run() walks the paths from styleFiles(), fills one record per readable file, hands it to
 * renderPreview() and appends picture and record to two parallel vectors. No lock guards those
 * vectors, so other threads should touch them only once the thread has finished. saveStyle() works
 * apart from that: it writes a new numbered file that a later run will list.
 */
#include "engine/loaders/labelpresetloader.h"

#include "algorithms/blur.h"
#include "algorithms/label.h"
#include "core/logging.h"
#include "engine/loaders/naturalorder.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/preset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QMap>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {
// MSVC-style generator: values 0..32767.
int nextRandom(quint32 &seed)
{
    // The unsigned product wraps modulo 2^32, which the generator relies on. Seed 0 becomes
    // 2531011, whose upper half gives 38.
    seed = seed * 214013u + 2531011u;
    return int((seed >> 16) & 0x7fff);
}

// "12.json" gives 12; "abc.json", "-3.json" or a number too large for int give 0, so such names
// never raise the next number.
int numberBeforeDot(const QString &name)
{
    bool ok = false;
    const int n = name.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The dot is part of a flat key, not a path into a nested object. A missing or non-numeric value
// reads as 0, and the clamp keeps the colour valid.
int channel(const QJsonObject &obj, const char *key)
{
    return std::clamp(obj.value(QLatin1String(key)).toInt(), 0, 255);
}
}

LabelPresetLoader::LabelPresetLoader() = default;

LabelPresetLoader::~LabelPresetLoader()
{
    // The flag has to be set before waiting, or wait() would last until every file is rendered.
    abort = true;
    wait();
}

QString LabelPresetLoader::userFolder() { return QDir(AppPaths::userDataPath()).filePath(QStringLiteral("labelStyles")); }

QString LabelPresetLoader::shippedFolder() { return QDir(AppPaths::dataRoot()).filePath(QStringLiteral("labelStyles")); }

QStringList LabelPresetLoader::styleFiles()
{
    QMap<QString, QString> byName;
    // The user's folder must come second: insert() replaces the path stored for an equal name.
    for (const QString &folder : {shippedFolder(), userFolder()}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            byName.insert(name, dir.filePath(name));
    }
    // The map's keys are in plain string order, with "10.json" before "2.json", so they are sorted
    // again by number.
    QStringList names = byName.keys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return NaturalOrder::compare(a, b) < 0; });
    QStringList files;
    for (const QString &name : qAsConst(names))
        files << byName.value(name);
    return files;
}

QString LabelPresetLoader::nextStyleName()
{
    int largest = 0;
    // Hidden files count too, so their numbers are not handed out again. With 3.json and 7.json
    // the result is 8.json: gaps stay open, and empty folders give 1.json.
    for (const QString &folder : {shippedFolder(), userFolder()})
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
            largest = std::max(largest, numberBeforeDot(name));
    return QString::number(largest + 1) + QStringLiteral(".json");
}

QString LabelPresetLoader::saveStyle(const QJsonObject &style)
{
    const QString folder = userFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(nextStyleName());
    // The data goes to a temporary file that commit() renames, so a failed write leaves no partial
    // style at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TLOG_ERROR << "Couldn't open save file:" << path << file.errorString();
        return QString();
    }
    file.write(QJsonDocument(style).toJson());
    if (!file.commit()) {
        TLOG_ERROR << "Couldn't open save file:" << path << file.errorString();
        return QString();
    }
    return path;
}

// Changes the caller's label: its size is replaced by the fitted one, and run() stores the label
// afterwards with that size. The seed advances too, so successive previews get different blobs.
QImage LabelPresetLoader::renderPreview(LabelPreset &label, const QJsonObject &style, float S, quint32 &seed)
{
    const int W = int(85 * S);
    const int H = int(50 * S);
    QImage image(W, H, QImage::Format_RGB888);
    const QColor background(channel(style, "bgColor.r"), channel(style, "bgColor.g"), channel(style, "bgColor.b"));
    const QString type = style.value(QStringLiteral("bgType")).toString();
    if (type == QLatin1String("Blur") || type == QLatin1String("Solid"))
        image.fill(background);
    else
        image.fill(QColor(61, 63, 69)); // "Disable" and any unknown kind
    if (type == QLatin1String("Blur")) {
        QPainter painter(&image);
        // A grey has no usable hue (-1), so its four ellipses differ in lightness, by -22, -7, 8
        // and 23. Colours shift their hue by -15, -5, 5 and 15, clamped rather than wrapped: hue 0
        // gives 0, 0, 5 and 15.
        const int h = background.hsvHue();
        const int s = background.hslSaturation();
        const int l = background.lightness();
        const bool grey = background.hslSaturationF() < 0.05;
        for (int i = 1; i <= 4; ++i) {
            const QColor brush = grey ? QColor::fromHsl(h, s, std::clamp(l + 15 * i - 37, 0, 255))
                                      : QColor::fromHsl(std::clamp(h + 10 * i - 25, 0, 359), s, l);
            painter.setBrush(brush);
            // Sides are 50 to 99 pixels whatever the screen scale; the corner may lie up to 25
            // pixels outside the image, so blobs can be cut by its edge.
            const int eh = nextRandom(seed) % 50 + 50;
            const int ew = nextRandom(seed) % 50 + 50;
            const int top = nextRandom(seed) % std::max(1, H) - 25;
            const int left = nextRandom(seed) % std::max(1, W) - 25;
            painter.drawEllipse(QRect(left, top, ew, eh));
        }
    }
    // The ellipse painter has already ended with its scope, so the image can be blurred in place.
    blur(image, image, 30);

    label.size = 25;
    QFont font(label.font);
    font.setPixelSize(25);
    const QRectF tight = QFontMetricsF(font).tightBoundingRect(label.text);
    // Text measured at 25 pixels is scaled to fill at most three quarters of either side. For an
    // 85 x 50 image and text of 50 x 20, k is min(1.275, 1.875), giving size 31.875. Text without
    // ink keeps 25 and avoids a division by zero.
    if (tight.width() > 0 && tight.height() > 0) {
        const double k = std::min(W / tight.width() * 0.75, H / tight.height() * 0.75);
        label.size = float(label.size * k);
    }
    Preset preset;
    preset.labelPresets = {label};
    // Only the copy loses its position; the caller's label keeps its own.
    preset.labelPresets[0].pos = QPointF();
    Label painterLabel;
    QPainter painter(&image);
    painterLabel.draw(painter, &preset, QTransform(), QPointF(W * 0.5, H * 0.5), QRectF(0, 0, 0, 0), false);
    painter.end();
    return image;
}

void LabelPresetLoader::run()
{
    QElapsedTimer timer;
    timer.start();
    LabelPreset label;
    label.text = QCoreApplication::translate("LabelPresetLoader", "Abc");
    const float S = screenScaleFactor();
    quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
    for (const QString &path : styleFiles()) {
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        // A file of exactly 1 MiB is still read. Any skipped file adds to neither vector, which
        // keeps their indexes matched.
        if (QFileInfo(path).size() > (1 << 20) || !file.open(QIODevice::ReadOnly)) {
            TLOG_ERROR << QCoreApplication::translate("LabelPresetLoader", "Can't open:") << name << file.errorString();
            continue;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (doc.isNull() || !doc.isObject()) {
            TLOG_ERROR << QCoreApplication::translate("LabelPresetLoader", "Json is empty:") << name
                       << error.errorString();
            continue;
        }
        const QJsonObject style = doc.object();
        LabelPreset::jsonToEffect(style, label);
        label.styleName = name;
        const QImage preview = renderPreview(label, style, S, seed);
        // Both appends come before the abort check, so an early stop cannot leave the vectors with
        // different lengths.
        previews.append(preview);
        styles.append(label);
        if (abort)
            break;
    }
    TLOG_TIMING << "loadLabelPresets:" << timer.elapsed() << "ms";
}
