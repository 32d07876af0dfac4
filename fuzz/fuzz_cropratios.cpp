// A proportion list of the crop panel ("cropRatio/horizontal.txt" or "vertical.txt" in the
// user's folder, which comes before the shipped one) as the panel reads it, shown in both
// orientations. The first byte picks the file.
#define FUZZ_WIDGETS
#include "fuzzfile.h"

#include "gui/panels/composition/cropwidget.h"

#include <QCheckBox>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QDir folder(QDir(AppPaths::userDataPath()).filePath(QStringLiteral("cropRatio")));
    const bool vertical = data[0] & 1;
    QFile::remove(folder.filePath(QStringLiteral("horizontal.txt")));
    QFile::remove(folder.filePath(QStringLiteral("vertical.txt")));
    if (!FuzzFile::writeTo(folder.filePath(vertical ? QStringLiteral("vertical.txt") : QStringLiteral("horizontal.txt")),
                           data + 1, size - 1))
        return 0;
    CropWidget panel;
    panel.form().verticalCheckBox->setChecked(!vertical);
    panel.form().verticalCheckBox->setChecked(vertical);
    const QVector<RatioEntry> &entries = panel.entries();
    // The free, keep and custom entries, and what the file gave.
    if (entries.size() < 3)
        __builtin_trap();
    for (int i = 2; i + 1 < entries.size(); ++i)
        if (entries.at(i).w <= 0 || entries.at(i).h <= 0 || entries.at(i).icon.isNull())
            __builtin_trap();
    return 0;
}
