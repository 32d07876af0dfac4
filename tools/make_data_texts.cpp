// Lists the names the editor shows from its shipped data (effects and their categories, LUTs,
// toning categories, crop ratios, resize, curve and portrait presets, clipart categories) as
// QT_TRANSLATE_NOOP entries in the context the editor translates them in, so that lupdate
// puts them in the translation files. The build runs it on the data folder beside the programs:
//
//   make_data_texts <data folder> <output .cpp>
//
// The output is rewritten only when its text changes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

struct Texts
{
    QStringList lines;
    QSet<QString> seen;

    void add(const char *context, QString text)
    {
        text = text.trimmed();
        if (text.isEmpty() || seen.contains(QLatin1String(context) + QChar(0) + text))
            return;
        seen.insert(QLatin1String(context) + QChar(0) + text);
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        lines << QStringLiteral("    QT_TRANSLATE_NOOP(\"%1\", \"%2\"),").arg(QLatin1String(context), text);
    }
};

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(1 << 20);
}

QStringList textLines(const QString &path)
{
    QString text = QString::fromUtf8(readSmall(path));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString jsonName(const QString &path)
{
    return QJsonDocument::fromJson(readSmall(path)).object().value(QStringLiteral("name")).toString();
}

QStringList entries(const QDir &dir, QDir::Filters filters, const QStringList &patterns = {})
{
    return dir.entryList(patterns, filters | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_data_texts <data folder> <output .cpp>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    Texts texts;

    // Effects: categories (order file and folders), the two fixed categories, effect names.
    const QDir effects(data.filePath(QStringLiteral("effects")));
    for (const QString &line : textLines(effects.filePath(QStringLiteral("order.dat"))))
        texts.add("EffectsWidget", line);
    texts.add("EffectsWidget", QStringLiteral("Favorite"));
    texts.add("EffectsWidget", QStringLiteral("My effects"));
    for (const QString &category : entries(effects, QDir::Dirs)) {
        texts.add("EffectsWidget", category);
        const QDir folder(effects.filePath(category));
        for (const QString &file : entries(folder, QDir::Files, {QStringLiteral("*.json")}))
            texts.add("EffectsWidget", jsonName(folder.filePath(file)));
    }
    // LUTs are named after their files.
    for (const QString &file : entries(QDir(data.filePath(QStringLiteral("lut"))), QDir::Files,
                                       {QStringLiteral("*.cube.bin")}))
        texts.add("EffectsWidget", file.section(QLatin1Char('.'), 0, 0));

    // Toning categories are the texture folders.
    for (const QString &category : entries(QDir(data.filePath(QStringLiteral("Textures"))), QDir::Dirs))
        texts.add("ToneWidget", category);

    // Crop ratios: "<w>:<h> <name>".
    static const QRegularExpression ratio(QStringLiteral("^\\S+\\s+(.+)$"));
    const QDir crop(data.filePath(QStringLiteral("cropRatio")));
    for (const QString &file : entries(crop, QDir::Files, {QStringLiteral("*.txt")}))
        for (const QString &line : textLines(crop.filePath(file))) {
            const auto m = ratio.match(line);
            if (m.hasMatch())
                texts.add("CropWidget", m.captured(1));
        }

    // Resize presets: "<value> <unit> <name>".
    const QDir resize(data.filePath(QStringLiteral("resizePresets")));
    for (const QString &file : entries(resize, QDir::Files, {QStringLiteral("*.txt")}))
        for (const QString &line : textLines(resize.filePath(file))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() >= 3)
                texts.add("ResizeDialog", parts.mid(2).join(QLatin1Char(' ')));
        }

    // Curve presets carry their names.
    const QDir curves(data.filePath(QStringLiteral("curvePresets")));
    for (const QString &file : entries(curves, QDir::Files, {QStringLiteral("*.json")}))
        texts.add("CurveWidget", jsonName(curves.filePath(file)));

    // Perfect portrait presets carry their names.
    const QDir portraits(data.filePath(QStringLiteral("perfectPortrait")));
    for (const QString &file : entries(portraits, QDir::Files, {QStringLiteral("*.json")}))
        texts.add("GlamourWidget", jsonName(portraits.filePath(file)));

    // Clipart categories: the order file and the folders.
    const QDir cliparts(data.filePath(QStringLiteral("cliparts")));
    for (const QString &line : textLines(cliparts.filePath(QStringLiteral("order.dat"))))
        texts.add("ClipartWidget", line);
    for (const QString &category : entries(cliparts, QDir::Dirs))
        texts.add("ClipartWidget", category);

    const QString text = QStringLiteral("// Written by make_data_texts from the shipped data; read by lupdate only.\n"
                                        "#include <QtGlobal>\n\n"
                                        "static const char *const dataTexts[] = {\n")
                         + texts.lines.join(QLatin1Char('\n')) + QStringLiteral("\n};\n");
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (readSmall(target) == text.toUtf8())
        return 0;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
