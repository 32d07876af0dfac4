// Writes the shipped tuning parameter file through the tuning panel's writer.
// The output is committed; rerun after a change of the records:
//
//   cmake --build build --target make_settings_conf && build/bin/make_settings_conf data/settings.conf
#include "settingsrecords.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    QString error;
    if (!DebugSettings::save(QString::fromLocal8Bit(argv[1]), shippedDebugSettings(), error)) {
        std::fprintf(stderr, "can't write %s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
