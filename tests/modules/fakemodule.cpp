// A stand-in for the outside restoration or colouring module. What it does is read from
// the model file it is given:
//   invert                 inverts red, green and blue, keeps alpha
//   tint                   warms the image (red up, blue down)
//   fail <message>         returns 0; getLastError gives the message
//   progress <n> <n> ...   reports each percentage, then inverts
//   sleep <ms>             waits, then inverts
// It records what it received; fakeRecord() returns the record of the last call.
#include "algorithms/colorize/moduleexports.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
QStringList command;
QString lastError;
QString record;

[[maybe_unused]] void readCommand(const char16_t *modelPath)
{
    const QString path = QString::fromUtf16(modelPath);
    QFile file(path);
    command = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified().split(QLatin1Char(' '))
                                             : QStringList{QStringLiteral("invert")};
    record = QStringLiteral("model %1").arg(path);
}

[[maybe_unused]] void invert(const unsigned char *source, unsigned char *destination, int pixels)
{
    for (int i = 0; i < pixels * 4; ++i)
        destination[i] = (i % 4 == 3) ? source[i] : static_cast<unsigned char>(255 - source[i]);
}
} // namespace

#ifndef FAKE_NO_INIT
#ifdef FAKE_COLORIZER
FAKE_EXPORT int initModule(const char16_t *modelPath)
{
    readCommand(modelPath);
    return 1;
}
#else
FAKE_EXPORT int initModule(const char16_t *modelPath, int scratchesSize, int maxImageSize)
{
    readCommand(modelPath);
    record += QStringLiteral(";init %1 %2").arg(scratchesSize).arg(maxImageSize);
    return 1;
}
#endif
#endif

#if defined(FAKE_COLORIZER) && !defined(FAKE_NO_FACTOR)
FAKE_EXPORT int setRenderFactor(int factor)
{
    record += QStringLiteral(";factor %1").arg(factor);
    return 1;
}
#endif

#ifndef FAKE_NO_EXECUTE
FAKE_EXPORT int executeImage(const unsigned char *source, int width, int height, int mode,
                             unsigned char *destination, ModuleProgressFn progress)
{
    record += QStringLiteral(";execute %1 %2 %3;pixel %4 %5 %6 %7")
                  .arg(width)
                  .arg(height)
                  .arg(mode)
                  .arg(source[0])
                  .arg(source[1])
                  .arg(source[2])
                  .arg(source[3]);
    const QString verb = command.value(0);
    if (verb == QLatin1String("fail")) {
        lastError = command.mid(1).join(QLatin1Char(' '));
        return 0;
    }
    if (verb == QLatin1String("progress"))
        for (const QString &n : command.mid(1))
            progress(n.toInt());
    if (verb == QLatin1String("sleep"))
        QThread::msleep(command.value(1).toULong());
    const int pixels = width * height;
    if (verb == QLatin1String("tint")) {
        for (int i = 0; i < pixels * 4; i += 4) {
            destination[i] = static_cast<unsigned char>(std::min(255, source[i] + 60));
            destination[i + 1] = source[i + 1];
            destination[i + 2] = static_cast<unsigned char>(std::max(0, source[i + 2] - 60));
            destination[i + 3] = source[i + 3];
        }
        return 1;
    }
    invert(source, destination, pixels);
    return 1;
}
#endif

#ifndef FAKE_NO_ERROR
FAKE_EXPORT int getLastError(char *buffer, int capacity)
{
    const QByteArray text = lastError.toUtf8();
    const int n = std::min(int(text.size()), capacity - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
    return 7;
}
#endif

FAKE_EXPORT int fakeRecord(char *buffer, int capacity)
{
    const QByteArray text = record.toUtf8();
    const int n = std::min(int(text.size()), capacity - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
    return n;
}
