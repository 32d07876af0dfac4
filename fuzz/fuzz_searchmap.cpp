// Feeds arbitrary bytes to the function search's map reader and phrase splitter.
#include "gui/shell/search/searchmap.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Qt's JSON parser loses memory on an object with a repeated key whose value is an array
// or object ({"a":[1],"a":[2]}), with none of our code involved.
extern "C" const char *__lsan_default_suppressions() { return "leak:libQt5Core.so.5\n"; }

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(SearchMap::MaxFileBytes))
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QVector<SearchMap::Entry> entries;
    SearchMap::parse(bytes, entries);
    for (const SearchMap::Entry &entry : entries) {
        if (entry.key < 0 || entry.key >= SearchMap::KeyCount || !std::isfinite(entry.value)
            || std::fabs(entry.value) > 1e6)
            __builtin_trap();
    }

    QString phrase;
    QString argument;
    bool hasArgument = false;
    const QString text = QString::fromUtf8(bytes);
    SearchMap::splitPhrase(text, &phrase, &argument, &hasArgument);
    if (phrase.size() > text.size() || argument.size() > text.size() || (!hasArgument && phrase != text))
        __builtin_trap();
    return 0;
}
