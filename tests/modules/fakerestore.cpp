// A stand-in for the outside restoration program: restore <bitmap> <model> <organisation>
// <application>. The model file says what it does:
//   invert [record]   inverts the bitmap in place (and writes its arguments into record)
//   exit3             exits with code 3 and writes nothing
//   hang              never finishes on its own
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: restore bitmap model organisation application\n");
        return 2;
    }
    QFile model(args[1]);
    const QStringList command =
        model.open(QIODevice::ReadOnly) ? QString::fromUtf8(model.readAll()).simplified().split(QLatin1Char(' ')) : QStringList();
    const QString verb = command.value(0);
    if (verb == QLatin1String("exit3"))
        return 3;
    if (verb == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(1);
    }
    if (command.size() > 1) {
        QFile record(command[1]);
        if (record.open(QIODevice::WriteOnly))
            record.write(args.join(QLatin1Char('\n')).toUtf8());
    }
    QImage image(args[0]);
    if (image.isNull())
        return 4;
    image.invertPixels();
    std::printf("inverted %dx%d\n", image.width(), image.height());
    return image.save(args[0], "BMP") ? 0 : 5;
}
