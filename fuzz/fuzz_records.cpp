// Feeds untrusted bytes to the readers of the label, face, red-eye and packed-mask records.
// The first byte picks the reader: packed image data, a document key map, or effect JSON.
#include "algorithms/rle.h"
#include "presets/records/glamourpreset.h"
#include "presets/records/labelpreset.h"
#include "presets/records/redeyespreset.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reader log lines are expected; only fatal messages are shown.
static void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
}

// "p:x,y" a point, "b:<base64>" bytes, "f:v" a float, "i:v" an int; anything else as parsed.
static QVariant typedValue(const QJsonValue &v)
{
    const QString s = v.toString();
    if (!v.isString() || s.size() < 2 || s.at(1) != QLatin1Char(':'))
        return v.toVariant();
    const QString body = s.mid(2);
    switch (s.at(0).toLatin1()) {
    case 'p': {
        const QStringList xy = body.split(QLatin1Char(','));
        return QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
    }
    case 'b':
        return QByteArray::fromBase64(body.toLatin1());
    case 'f':
        return body.toFloat();
    case 'i':
        return body.toInt();
    default:
        return v.toVariant();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Image decoding wants a GUI application.
    static int argc = 1;
    static char name[] = "fuzz_records";
    static char *argv[] = {name, nullptr};
    static const bool ready = (qputenv("QT_QPA_PLATFORM", "offscreen"), qInstallMessageHandler(quiet),
                               new QGuiApplication(argc, argv), true);
    (void)ready;
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    switch (data[0] % 3) {
    case 0:
        Rle::decompress32(bytes, QImage::Format_Grayscale8);
        Rle::decompress32(bytes, QImage::Format_ARGB32);
        break;
    case 1: {
        // The key map comes as a JSON object, so the fuzzing stays in our readers and not
        // in Qt's stream decoding. Tagged strings give the other value types.
        QVariantMap map;
        const QJsonObject obj = QJsonDocument::fromJson(bytes).object();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
            map.insert(it.key(), typedValue(it.value()));
        QVector<LabelPreset> labels;
        LabelPreset::fromMap(map, labels);
        QVector<GlamourPreset> faces(2);
        readGlamourFromMap(map, faces, QString(), nullptr);
        RedEyesPreset redEyes;
        RedEyesPreset::fromMap(map, redEyes);
        break;
    }
    default: {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        LabelPreset label;
        LabelPreset::jsonToEffect(doc.object(), label);
        QVector<GlamourPreset> faces;
        GlamourPreset::jsonToEffect(doc.object(), faces);
        break;
    }
    }
    return 0;
}
