// Feeds arbitrary bytes to the reader of the index of edited files: from memory, and
// as the index file the Engine reads before it offers to continue an edit.
#include "engine/editedfilerecord.h"
#include "engine/engine.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

bool sameRecords(const QList<EditedFileRecord> &a, const QList<EditedFileRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].hash != b[i].hash || a[i].modified != b[i].modified || a[i].saved != b[i].saved)
            return false;
    }
    return true;
}
QByteArray written(const QList<EditedFileRecord> &records)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    return EditedFileRecord::writeIndex(out, records) ? out.data() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    // The Engine's loaders and previews need an application with a (screenless) platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the Engine outlives it, and the platform's screens stay reachable.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Vek Software"));
    QCoreApplication::setApplicationName(QStringLiteral("TessalyIndexFuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));

    // From memory: what is read is written in format 7 and reads back to the same file.
    {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        const QList<EditedFileRecord> before{EditedFileRecord()};
        QList<EditedFileRecord> records = before;
        if (EditedFileRecord::readIndex(in, records)) {
            const QByteArray once = written(records);
            QBuffer back;
            back.setData(once);
            back.open(QIODevice::ReadOnly);
            QList<EditedFileRecord> again;
            if (once.isEmpty() || !EditedFileRecord::readIndex(back, again) || written(again) != once)
                __builtin_trap();
        } else if (!sameRecords(records, before)) {
            __builtin_trap(); // a refused index leaves the list alone
        }
    }

    // As the index file: a damaged one is set aside, never left to fail the next opening.
    Engine *engine = Engine::instance();
    const QString index = engine->dataPath() + QStringLiteral("data/data");
    QDir().mkpath(engine->dataPath() + QStringLiteral("data"));
    QFile file(index);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        engine->canRestored(QStringLiteral("/fuzz/photo.jpg"));
        if (QFile::exists(index)) {
            QFile kept(index);
            QList<EditedFileRecord> records;
            if (!kept.open(QIODevice::ReadOnly) || !EditedFileRecord::readIndex(kept, records))
                __builtin_trap();
        }
    }
    return 0;
}
