// The translation files cover every text of the sources, keep the placeholders of each text, and
// the compiled files (with Qt's own) load through the paths the Engine uses; each language has
// its pictures.
#include "engine/engine.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Gives the rows for the tests that run per language. compiledFilesLoad_data lists its languages
// itself, as it needs a button text for each, so a new language has to be added there as well.
const QStringList Languages = {QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("de")};

// One message element of a .ts file, together with the name of the context around it.
struct Message
{
    QString context;
    QString source;
    QString comment;
    QStringList translations; // one, or one per plural form
    // True only when the translation element has no type attribute and none of its forms is empty.
    bool finished = false;

    // The same source text may occur in several contexts or with different comments, and each is a
    // separate message. The zero characters keep the fields apart: without them "ab" + "c" and "a"
    // + "bc" would give one key.
    QString key() const { return context + QChar(0) + source + QChar(0) + comment; }
    QString describe() const
    {
        QString text = QStringLiteral("[%1] \"%2\"").arg(context, source);
        if (!comment.isEmpty())
            text += QStringLiteral(" (%1)").arg(comment);
        return text;
    }
};

// Walks the XML once, filling current from the child elements and appending it at the closing
// message tag. The error string is written only on failure, so callers must pass it in empty and
// may reuse it for a second file. After a parse error the messages read up to that point are still
// returned, so check the error before using them.
QVector<Message> readTs(const QString &path, QString *error)
{
    QVector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    bool inMessage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                messages.append(current);
                inMessage = false;
            }
            continue;
        }
        const auto name = xml.name();
        // A context's name comes before its messages, so the latest one read applies to every
        // message until the next context.
        if (name == QLatin1String("name") && !inMessage) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = Message();
            current.context = context;
            inMessage = true;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            current.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // Qt marks entries that are unfinished or no longer in use through this attribute.
            // Whatever its value, its presence makes the entry count as not finished.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            current.finished = type.isEmpty();
            // Either plain text or numerus forms.
            QString text;
            // readElementText would raise an error at a numerusform child, so the content is read
            // token by token up to the closing translation tag. With plural forms, text also
            // collects the white space between them, which is then ignored.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    current.translations.append(xml.readElementText());
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            // A plain translation becomes a list of one, even when it is empty, so the loop below
            // catches an empty text in either layout.
            if (current.translations.isEmpty())
                current.translations.append(text);
            for (const QString &t : qAsConst(current.translations))
                if (t.isEmpty())
                    current.finished = false;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

// What a translation must keep of its source text: numbered arguments, the escaped ampersand,
// the accelerator mark, HTML tags with their link targets, and web addresses.
QStringList placeholders(const QString &text)
{
    // Collects one entry per occurrence, so losing one of two identical tags counts as a
    // difference.
    QStringList found;
    // The whole match is kept, so "%L1" and "%1" are different entries, as are "%Ln" and "%n".
    static const QRegularExpression argument(QStringLiteral("%L?([0-9]+|n)"));
    for (auto it = argument.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([A-Za-z][A-Za-z0-9]*)([^>]*)>"));
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Keeps only the lower-case name, the slash of a closing tag and the link target. Other
        // attributes may change freely. The target is stored with its quotes, so switching from
        // double to single quotes counts as a change.
        QString t = QLatin1Char('<') + m.captured(1) + m.captured(2).toLower() + QLatin1Char('>');
        const auto link = href.match(m.captured(3));
        if (link.hasMatch())
            t += link.captured(1);
        found << t;
    }
    // Runs over the whole text, so an address inside a link target is found here a second time.
    // The match ends at white space, quotes or angle brackets; a full stop right after the address
    // belongs to it and must then be the same in the translation.
    static const QRegularExpression url(QStringLiteral("https?://[^\\s\"'<>]+"));
    for (auto it = url.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Anchored at the start because it is tried on a slice that begins at the ampersand. The 12
    // characters of that slice leave room for an entity name of up to 10 between "&" and ";".
    static const QRegularExpression entity(QStringLiteral("^&(#?[A-Za-z0-9]+);"));
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            found << QStringLiteral("&&");
            // Steps over the second ampersand, which would otherwise be read as the start of an
            // accelerator or of another pair.
            ++i;
        } else if (!entity.match(text.mid(i, 12)).hasMatch() && i + 1 < text.size() && !text.at(i + 1).isSpace()) {
            // The letter itself is not recorded, so a translation may choose its own: "&Open" and
            // "Ö&ffnen" both give this one entry. An ampersand before a space or at the end of the
            // text gives none.
            found << QStringLiteral("&accelerator");
        }
    }
    // Sorting makes the comparison independent of word order, which translations are free to
    // change.
    found.sort();
    return found;
}

// The build supplies the folder as a string literal, which the compiler joins with the file name
// pattern.
QString tsPath(const QString &code)
{
    return QStringLiteral(TESSALY_TS_DIR "/tessaly_%1.ts").arg(code);
}

// Keeps failure messages to a bounded length: with the default limit, 450 lines become the first
// 400 and "... and 50 more".
QString joined(const QStringList &lines, int limit = 400)
{
    QStringList shown = lines.mid(0, limit);
    if (lines.size() > limit)
        shown << QStringLiteral("... and %1 more").arg(lines.size() - limit);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name plus _data, which supplies its rows,
// so both have to be renamed together. englishNeedsNoFile has no such partner and runs once.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void completeForSources_data();
    void completeForSources();
    void placeholdersKept_data();
    void placeholdersKept();
    void signatureCatchesChanges_data();
    void signatureCatchesChanges();
    void compiledFilesLoad_data();
    void compiledFilesLoad();
    void englishNeedsNoFile();
    void localisedPictures_data();
    void localisedPictures();
};

void TestTranslations::completeForSources_data()
{
    QTest::addColumn<QString>("code");
    for (const QString &code : Languages)
        QTest::newRow(qPrintable(code)) << code;
}

// lupdate over the current sources into a copy of the committed file: every text must be there
// with a finished translation.
void TestTranslations::completeForSources()
{
    QFETCH(QString, code);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // lupdate rewrites the file it is given, so it works on a copy and the committed file stays as
    // it is for the comparison.
    const QString copy = dir.filePath(QStringLiteral("tessaly_%1.ts").arg(code));
    QVERIFY(QFile::copy(tsPath(code), copy));

    // The options arrive as one string separated by "|". Skipping empty parts keeps an empty
    // setting from turning into an empty argument.
    QStringList arguments = QStringLiteral(TESSALY_LUPDATE_OPTIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The "@" makes lupdate read the names of its input files from that list.
    arguments << QStringLiteral("@" TESSALY_TR_LIST) << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(TESSALY_SOURCE_DIR));
    lupdate.start(QStringLiteral(TESSALY_LUPDATE), arguments);
    // Waits up to two minutes. The result is also false if the program could not be started.
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    // The exit code means something only after a normal exit, so the status is tested first.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAllStandardError().constData());

    QString error;
    const QVector<Message> committed = readTs(tsPath(code), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QVector<Message> current = readTs(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // With no messages the loop below would find nothing missing or unfinished without having
    // checked a single text.
    QVERIFY(!current.isEmpty());

    // known holds the keys of the committed file, seen those of the refreshed copy. Comparing the
    // two in both directions gives the new texts and the dropped ones.
    QSet<QString> known, seen;
    for (const Message &m : committed)
        known.insert(m.key());
    QStringList missing, unfinished, dropped;
    for (const Message &m : current) {
        seen.insert(m.key());
        // Tested before the finished flag because lupdate adds a new text without a translation;
        // it would otherwise be listed as unfinished instead of missing.
        if (!known.contains(m.key()))
            missing << m.describe();
        else if (!m.finished)
            unfinished << m.describe();
    }
    // What lupdate no longer finds it drops, translation and all: a text the editor still
    // shows must be found in the sources or the listed data names.
    for (const Message &m : committed)
        if (!seen.contains(m.key()))
            dropped << m.describe();
    // Added to the missing and unfinished reports only. For dropped entries the advice would not
    // fit, since running the update is what removes them.
    const QString how = QStringLiteral("\nRun `cmake --build build --target tessaly_lupdate`, then translate the "
                                       "unfinished entries of translations/tessaly_%1.ts.")
                            .arg(code);
    // A failed check leaves the test at once, so missing texts are reported before dropped ones,
    // and unfinished ones last.
    QVERIFY2(missing.isEmpty(),
             qPrintable(
                 QStringLiteral("%1 text(s) of the sources missing from tessaly_%2.ts:\n").arg(missing.size()).arg(code)
                 + joined(missing) + how));
    QVERIFY2(dropped.isEmpty(),
             qPrintable(QStringLiteral("%1 entr(ies) of tessaly_%2.ts that lupdate drops, not found in the sources or "
                                       "the data names make_data_texts lists:\n")
                            .arg(dropped.size())
                            .arg(code)
                        + joined(dropped)));
    QVERIFY2(unfinished.isEmpty(),
             qPrintable(QStringLiteral("%1 unfinished entr(ies) in tessaly_%2.ts:\n").arg(unfinished.size()).arg(code)
                        + joined(unfinished) + how));
}

void TestTranslations::placeholdersKept_data()
{
    completeForSources_data();
}

void TestTranslations::placeholdersKept()
{
    QFETCH(QString, code);
    QString error;
    const QVector<Message> messages = readTs(tsPath(code), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList wrong;
    for (const Message &m : messages) {
        // Unfinished entries are the business of completeForSources; an empty text here would only
        // repeat that failure as lost placeholders.
        if (!m.finished)
            continue;
        const QStringList wanted = placeholders(m.source);
        for (const QString &t : m.translations) {
            const QStringList got = placeholders(t);
            // Plural forms may leave out %n ("one photo").
            QStringList relaxed = wanted;
            // For "%n photos" the wanted list is {%n}; a form such as "une photo" gives an empty
            // list and matches the relaxed one. Everything else must still be kept, and a message
            // with a single translation may not drop %n. Which plural form leaves it out is not
            // checked.
            if (m.translations.size() > 1 && !got.contains(QStringLiteral("%n")))
                relaxed.removeAll(QStringLiteral("%n"));
            if (got != wanted && got != relaxed)
                wrong << QStringLiteral("%1 -> \"%2\": expected {%3}, found {%4}")
                             .arg(m.describe(), t, wanted.join(QLatin1Char(' ')), got.join(QLatin1Char(' ')));
        }
    }
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QStringLiteral("tessaly_%1.ts changes placeholders:\n").arg(code) + joined(wrong)));
}

void TestTranslations::signatureCatchesChanges_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("same");
    // Both texts sort to {%1, %2}, so the order in the sentence does not matter.
    QTest::newRow("reordered arguments") << "%1 of %2 photos"
                                         << "%2 Fotos, davon %1" << true;
    QTest::newRow("dropped argument") << "%1 of %2 photos"
                                      << "%1 Fotos" << false;
    QTest::newRow("added argument") << "Saved"
                                    << "%1 gespeichert" << false;
    QTest::newRow("accelerator moved") << "&Open"
                                       << "Ö&ffnen" << true;
    QTest::newRow("accelerator dropped") << "&Open"
                                         << "Öffnen" << false;
    QTest::newRow("escaped ampersand kept") << "Tone && color"
                                            << "Ton && Farbe" << true;
    // The single ampersand stands before a space and yields no entry, so {&&} is compared with an
    // empty list.
    QTest::newRow("escaped ampersand lost") << "Tone && color"
                                            << "Ton & Farbe" << false;
    // Both lists are empty here. Without the entity test each would hold an accelerator, so the
    // row would still pass; it guards only against the two sides being treated differently.
    QTest::newRow("entity is no accelerator") << "a&nbsp;b"
                                              << "a&nbsp;c" << true;
    QTest::newRow("tag dropped") << "<b>Note</b>: text"
                                 << "Hinweis: Text" << false;
    QTest::newRow("tags kept") << "<b>Note</b><br>text"
                               << "<b>Hinweis</b><br>Text" << true;
    QTest::newRow("link changed") << "<a href=\"https://a.example/x\">here</a>"
                                  << "<a href=\"https://b.example/x\">hier</a>" << false;
    QTest::newRow("address kept") << "See https://tessaly.example/help"
                                  << "Siehe https://tessaly.example/help" << true;
}

void TestTranslations::signatureCatchesChanges()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, same);
    QCOMPARE(placeholders(source) == placeholders(translation), same);
}

void TestTranslations::compiledFilesLoad_data()
{
    QTest::addColumn<QString>("code");
    // The label Qt's own translation gives the standard Cancel button, without its accelerator
    // mark.
    QTest::addColumn<QString>("cancel");
    QTest::newRow("fr") << "fr"
                        << "Annuler";
    QTest::newRow("it") << "it"
                        << "Annulla";
    QTest::newRow("de") << "de"
                        << "Abbrechen";
}

// The files sit where the Engine looks for them, and Qt's own dialog buttons come out translated.
void TestTranslations::compiledFilesLoad()
{
    QFETCH(QString, code);
    QFETCH(QString, cancel);
    const QStringList files = Engine::translationFiles(code);
    // The order matters below: the application's file comes first, Qt's second.
    QCOMPARE(files.size(), 2);
    QTranslator app, qt;
    QVERIFY2(app.load(files.at(0)), qPrintable(files.at(0)));
    QVERIFY2(qt.load(files.at(1)), qPrintable(files.at(1)));
    // Must come before the box is built, because the button takes its text on creation. Only Qt's
    // translator is installed; for the application's file, loading is the whole check.
    QVERIFY(QCoreApplication::installTranslator(&qt));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // The label may carry an accelerator mark whose place depends on language and platform, so it
    // is removed before comparing.
    const QString text = box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    // Taken out before the comparison, since a failing QCOMPARE returns at once and would leave
    // this language active for the tests that follow.
    QCoreApplication::removeTranslator(&qt);
    QCOMPARE(text, cancel);
}

void TestTranslations::englishNeedsNoFile()
{
    const QStringList files = Engine::translationFiles(QStringLiteral("en"));
    QTranslator app;
    // The list must still have a first entry for English, but no file can be loaded from it.
    // Without an installed translator Qt falls back to its source text, "Cancel".
    QVERIFY(!app.load(files.at(0)));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
}

void TestTranslations::localisedPictures_data()
{
    completeForSources_data();
}

// Each language has its own resource folder, and that folder holds every picture of the common
// one (the about box and the update notices load theirs from it too); the splash logo has its own.
void TestTranslations::localisedPictures()
{
    QFETCH(QString, code);
    // localeResourcePath takes no argument, so the language is passed through the settings. The
    // key is removed again before the first check, so that a failing row does not leave its
    // language behind.
    QSettings().setValue(QStringLiteral("lang"), code);
    const QString folder = Engine::localeResourcePath();
    QSettings().remove(QStringLiteral("lang"));
    QCOMPARE(folder, QStringLiteral("://resources/locale/%1/").arg(code));
    // Lists files only, which leaves out the language folders lying beside the common pictures.
    const QStringList common = QDir(QStringLiteral("://resources/locale/")).entryList(QDir::Files);
    // Also proves that the list is not empty, as the loop below would otherwise pass without
    // looking at a picture.
    QVERIFY(common.contains(QStringLiteral("startup.png")));
    for (const QString &name : common) {
        // The folder path ends in a slash, so the name can be appended directly. A missing or
        // unreadable picture gives a null image, which the next check reports by name.
        const QImage own(folder + name);
        QVERIFY2(!own.isNull(), qPrintable(folder + name));
        // The link pictures are as wide as their text.
        QCOMPARE(own.height(), QImage(QStringLiteral("://resources/locale/") + name).height());
    }
    // The start picture's text is the language's own.
    QVERIFY(QImage(folder + QStringLiteral("startup.png")) != QImage(QStringLiteral("://resources/locale/startup.png")));
    // The splash logos are read from the data folder, not from the compiled-in resources. Only
    // their sizes are compared, so the drawing may differ between languages while its dimensions
    // may not.
    const QString logo = QDir(TestSupport::dataDir()).filePath(QStringLiteral("splash/%1/splashLogo.png").arg(code));
    QCOMPARE(QImage(logo).size(), QImage(QDir(TestSupport::dataDir()).filePath(QStringLiteral("splash/splashLogo.png"))).size());
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
