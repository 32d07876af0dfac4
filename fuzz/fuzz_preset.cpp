// Feeds arbitrary bytes to the document preset file reader (stream and map) and,
// as JSON, to the effect reader.
#include "presets/preset.h"
#include "presets/presetdocument.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

class FuzzDocument : public PresetDocument
{
public:
    float scale = 1.0f;
    QImage images[4];
    float viewScale() const override { return scale; }
    void setViewScale(float s) override { scale = s; }
    QImage *workingImage(int index) override { return index >= 0 && index < 4 ? &images[index] : nullptr; }
    QVector<GlamourPreset> recognizedFaces() override { return QVector<GlamourPreset>(2); }
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QTemporaryDir *folder = nullptr;

} // namespace

// Qt's JSON parser loses memory on an object with a repeated key whose value is an
// array or object ({"a":[1],"a":[2]} leaks without any of our code involved). Leaks
// that pass through Qt Core are not reported; our code holds no owning raw pointers.
extern "C" const char *__lsan_default_suppressions() { return "leak:libQt5Core.so.5\n"; }

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    QStandardPaths::setTestModeEnabled(true);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QImage photo(8, 6, QImage::Format_RGB888);

    // The stream form, through the file as the editor reads it.
    {
        QFile file(QDir(folder->path()).filePath(Preset::FileName));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes);
            file.close();
        }
        Preset p;
        p.originImg = p.mainImg = p.mainFileImg = p.croppedFileImg = photo;
        const Preset before = p;
        FuzzDocument doc;
        if (!p.fromFile(folder->path(), doc) && !p.isEqual(before, true, true, false))
            __builtin_trap(); // a refused file must leave the state alone
    }

    // The map reader on its own, from memory.
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QVariantMap map;
        if (Preset::readMap(buffer, map)) {
            Preset p;
            FuzzDocument doc;
            if (p.fromMap(map, doc)) {
                // What was read can be written and read again.
                QVariantMap again;
                if (p.rasterized && p.originImg.isNull())
                    return 0;
                if (p.toMap(again, doc)) {
                    Preset q;
                    FuzzDocument other;
                    if (!q.fromMap(again, other))
                        __builtin_trap();
                }
            }
        }
    }

    // The effect JSON form.
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (json.isObject()) {
        Preset p;
        p.jsonToEffect(json.object(), QSize(640, 480));
        p.updateTables();
        QJsonObject out;
        p.toJson(out, QSize(640, 480));
    }
    return 0;
}
