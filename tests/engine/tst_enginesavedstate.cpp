/*
 * Checks how edits are kept on disk between sessions: the binary index of edited files, the folder
 * each state lives in, and the rules for when a state may be restored. Helpers write index streams
 * byte by byte or with a value of the wrong type, so reading is tested against data the engine did
 * not write. The test supplies its own clock, which lets it age a record by changing a member. One
 * photo stays open for nearly the whole run, and init() clears its edits and removes the index
 * file; the last test replaces the document and so has to stay last.
 */
#include "engine/editedfilerecord.h"
#include "engine/engine.h"
#include "enginetestview.h"
#include "testsupport.h"

#include "platform/apppaths.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QPolygon>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Big-endian pieces of a data stream, written out by hand.
QByteArray u32(quint32 v)
{
    // Takes the highest byte first with shifts of 24, 16, 8 and 0, so 16 becomes 00 00 00 10.
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}
// QDataStream stores a string as its length in bytes, followed by two bytes per character, high
// byte first. The four letters of hash are therefore announced as 8.
QByteArray utf16(const QString &s)
{
    QByteArray b = u32(quint32(s.size() * 2));
    for (QChar c : s)
        b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
    return b;
}
// A date-time as a version-7 QDataStream writes it: Julian day, milliseconds of the day, time spec (-1: local).
QByteArray dateTime(const QDateTime &t)
{
    // The last byte is -1 as a signed byte, the mark for local time in this format.
    return u32(quint32(t.date().toJulianDay())) + u32(quint32(t.time().msecsSinceStartOfDay())) + QByteArray(1, '\xff');
}

// Returns readIndex()'s own verdict, so tests can check both the answer and what became of the
// list.
bool readIndexBytes(const QByteArray &bytes, QList<EditedFileRecord> &records)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return EditedFileRecord::readIndex(in, records);
}

// An index stream whose one record holds a value of another type, written by Qt.
template <class T>
QByteArray indexWithValue(const T &value, int records = 1)
{
    // The hash is a proper one in each record, so the type of the saved value is the only thing
    // wrong with the stream.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << quint32(records);
    for (int i = 0; i < records; ++i)
        out << QVariantMap{{QStringLiteral("hash"), md5Hex(QString::number(i))}, {QStringLiteral("saved"), QVariant::fromValue(value)}};
    return bytes;
}
}

// Fixture for saved states. The index and the state folders lie under the engine's data path, not
// in the temporary folder, which holds only the photos.
class TestEngineSavedState : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Registered so that opening a photo has a view to render to.
    EngineTestView view;
    Engine *engine = nullptr;
    QString photo;
    // The time the engine believes it is; tests move it to make a saved state older.
    QDateTime now;

    // Asks the engine each time, because opening another photo replaces the document and a stored
    // pointer would go stale.
    Document *doc() { return engine->currentDocument(); }
    QString indexFile() const { return engine->dataPath() + QStringLiteral("data/data"); }
    // Reads the file afresh on each call. A file that is missing or cannot be read gives an empty
    // list, so a test that expects records fails on the count.
    QList<EditedFileRecord> index()
    {
        QList<EditedFileRecord> records;
        QFile file(indexFile());
        if (file.open(QIODevice::ReadOnly))
            EditedFileRecord::readIndex(file, records);
        return records;
    }
    // The file takes its place only on commit(), which the chain of conditions reaches only when
    // everything was written. A failed write leaves the previous index as it was.
    bool writeIndex(const QList<EditedFileRecord> &records)
    {
        QDir().mkpath(engine->dataPath() + QStringLiteral("data"));
        QSaveFile file(indexFile());
        return file.open(QIODevice::WriteOnly) && EditedFileRecord::writeIndex(file, records) && file.commit();
    }
    // The smallest edit that makes the document worth saving; the grain value serves as a marker
    // that is easy to find again after a restore.
    void edit(int value) { doc()->preset.grainPreset.value = value; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&view);
        now = QDateTime(QDate(2026, 1, 31), QTime(12, 0));
        // The lambda reads the member at each call, so assigning to now is all a test needs to do
        // to shift time.
        engine->savedStateClock = [this] { return now; };
        QImage img(32, 24, QImage::Format_RGB888);
        img.fill(Qt::gray);
        photo = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(img.save(photo));
        QCOMPARE(int(engine->open(photo)), int(Engine::Opened));
    }
    void init()
    {
        now = QDateTime(QDate(2026, 1, 31), QTime(12, 0));
        // Back to the state without edits. The document stays the same object, so fields outside
        // the preset, such as fileTime, keep their values and tests set them where they matter.
        doc()->preset = doc()->basePreset;
        QFile::remove(indexFile());
    }

    void hashNamesTheFolder()
    {
        // A known MD5 pair that fixes the form of the name: 32 digits in lower case. Any other
        // form would make existing state folders impossible to find.
        QCOMPARE(md5Hex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        // Paths that differ only in case get different folders.
        QVERIFY(md5Hex(QStringLiteral("/a/B.jpg")) != md5Hex(QStringLiteral("/a/b.jpg")));
    }

    void indexRoundTrip()
    {
        EditedFileRecord a{QDateTime(QDate(2025, 3, 1), QTime(8, 0)), QDateTime(QDate(2025, 3, 2), QTime(9, 0)),
                           md5Hex(QStringLiteral("a"))};
        // The modified time is left null, to show that a record without one can be written and
        // read as well.
        EditedFileRecord b{QDateTime(), now, md5Hex(QStringLiteral("b"))};
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(EditedFileRecord::writeIndex(buffer, {a, b}));
        buffer.seek(0);
        QList<EditedFileRecord> read;
        QVERIFY(EditedFileRecord::readIndex(buffer, read));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].hash, a.hash);
        QCOMPARE(read[0].modified, a.modified);
        QCOMPARE(read[1].saved, b.saved);

        // A cut stream and an absurd count leave the list as it was.
        QList<EditedFileRecord> kept{a};
        QBuffer cut;
        // Five bytes short, so the stream ends inside the last value after one whole record has
        // been read. That record must not reach the caller's list.
        cut.setData(buffer.data().left(buffer.data().size() - 5));
        cut.open(QIODevice::ReadOnly);
        QVERIFY(!EditedFileRecord::readIndex(cut, kept));
        QBuffer huge;
        // A count of 2147483647 with nothing behind it; it has to be refused instead of being used
        // to reserve memory.
        huge.setData(QByteArray::fromHex("7fffffff"));
        huge.open(QIODevice::ReadOnly);
        QVERIFY(!EditedFileRecord::readIndex(huge, kept));
        QCOMPARE(kept.size(), 1);
    }

    // The index is written in format 7 exactly as a hand-made stream has it, and read
    // from one; the format-9 files of earlier versions are still read.
    void indexFormat7()
    {
        // Has seconds and milliseconds, so the time must come out as 28801500 milliseconds of the
        // day; a reader that dropped the fraction would fail.
        const QDateTime modified(QDate(2025, 3, 1), QTime(8, 0, 1, 500));
        const QDateTime saved(QDate(2026, 1, 30), QTime(9, 30));
        const QString hash = md5Hex(QStringLiteral("/photos/a.jpg"));
        // One record: a map of three entries, greatest key first, each key, type id, value.
        const QByteArray byHand = u32(1) + u32(3) + utf16(QStringLiteral("saved")) + u32(16) + dateTime(saved)
            + utf16(QStringLiteral("modified")) + u32(16) + dateTime(modified) + utf16(QStringLiteral("hash"))
            + u32(10) + utf16(hash);
        QList<EditedFileRecord> read;
        QVERIFY(readIndexBytes(byHand, read));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].hash, hash);
        QCOMPARE(read[0].modified, modified);
        QCOMPARE(read[0].saved, saved);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(EditedFileRecord::writeIndex(out, read));
        // Compared as hex, so a difference can be read in the failure message.
        QCOMPARE(out.data().toHex(), byHand.toHex());

        QByteArray format9;
        QDataStream old(&format9, QIODevice::WriteOnly);
        // Qt_4_3 is stream format 9, which puts a null marker between type id and value. The
        // reader has to recognise that layout by itself, as nothing tells it the version.
        old.setVersion(QDataStream::Qt_4_3);
        old << quint32(1) << QVariantMap{{QStringLiteral("hash"), hash}, {QStringLiteral("modified"), modified},
                                         {QStringLiteral("saved"), saved}};
        QList<EditedFileRecord> oldRead;
        QVERIFY(readIndexBytes(format9, oldRead));
        QCOMPARE(oldRead.size(), 1);
        QCOMPARE(oldRead[0].saved, saved);
    }

    // A damaged index neither aborts nor stalls: it is set aside, the photo opens, and
    // the next save starts a new index.
    void damagedIndexIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Zero leaves the file as written; a larger value stretches it to that size without
        // writing the extra bytes.
        QTest::addColumn<qint64>("sparseSize");
        // A value claiming 2^32 - 1 list elements: Qt's own reader asked for them all.
        QByteArray listBomb = u32(1) + u32(1) + utf16(QStringLiteral("hash")) + u32(9) + u32(0xFFFFFFFF);
        listBomb += QByteArray(92 - listBomb.size(), 'x');
        QTest::newRow("92 bytes, huge list") << listBomb << qint64(0);
        // These streams are well-formed for Qt but hold types that have no place in an index, so
        // the reader has to check the type id before it reads the value.
        QTest::newRow("polygon value") << indexWithValue(QPolygon(QRect(0, 0, 4, 4))) << qint64(0);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QTest::newRow("20 image records") << indexWithValue(picture, 20) << qint64(0);
        QTest::newRow("string where a date belongs") << indexWithValue(QStringLiteral("yesterday")) << qint64(0);
        QTest::newRow("unknown key") << (u32(1) + u32(1) + utf16(QStringLiteral("extra")) + u32(10) + utf16(QStringLiteral("x")))
                                     << qint64(0);
        // A count of zero is a complete index, so anything after it shows that the file is not
        // what it claims to be.
        QTest::newRow("trailing bytes") << (u32(0) + QByteArray("junk")) << qint64(0);
        // One byte over the limit. The first four bytes would pass as an empty index, so the size
        // alone is the reason for refusal.
        QTest::newRow("larger than any index") << u32(0) << qint64(EditedFileRecord::MaxIndexBytes + 1);
    }
    void damagedIndexIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QDir().mkpath(engine->dataPath() + QStringLiteral("data"));
        QFile file(indexFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        if (sparseSize > 0)
            QVERIFY(file.resize(sparseSize));
        file.close();

        TestSupport::LogCapture log;
        // The index is read to answer this, which is where the damage is noticed. The answer is
        // no, and the damaged file is out of the way afterwards.
        QVERIFY(!engine->canRestored(photo));
        QVERIFY(log.contains(QStringLiteral("damaged index")));
        QVERIFY(!QFile::exists(indexFile()));
        QVERIFY(QFile::exists(indexFile() + QStringLiteral(".damaged")));

        // Opening photos and saving edits go on.
        QVERIFY(QFile::copy(indexFile() + QStringLiteral(".damaged"), indexFile()));
        // The damaged file is back in its place by now, so this time the save is the one that
        // meets it.
        edit(7);
        doc()->fileTime = QFileInfo(photo).lastModified();
        QVERIFY(engine->saveDocument(doc()));
        // Exactly the new record: nothing from the damaged file is carried over.
        QCOMPARE(index().size(), 1);
        QVERIFY(engine->canRestored(photo));
    }

    // A saved state whose LUT is gone comes back with every other edit and no LUT, and
    // the document names the missing file.
    void missingLutKeepsTheOtherEdits()
    {
        // A name relative to the user data folder; this short form is what the preset stores and
        // what the document later reports as missing.
        const QString lutName = QStringLiteral("lut/gone.cube.bin");
        const QString lutFile = QDir(AppPaths::userDataPath()).filePath(lutName);
        QVERIFY(QDir().mkpath(QFileInfo(lutFile).absolutePath()));
        // Two steps along each of three axes with three channels each make 24 values.
        std::vector<float> table(2 * 2 * 2 * 3, 0.5f);
        LutPreset lut;
        QVERIFY(lut.setTable(2, table));
        QVERIFY(lut.save(lutFile));
        doc()->fileTime = QFileInfo(photo).lastModified();
        edit(42);
        doc()->preset.exposure.value = 30;
        QVERIFY(doc()->preset.lutPreset.load(lutName));
        doc()->preset.lutPreset.opacity = 60;
        QVERIFY(engine->saveDocument(doc()));
        // Deleted only after the save, so the state on disk names a file that existed when it was
        // written.
        QVERIFY(QFile::remove(lutFile));

        // The edits are cleared first, so the values found after the restore can only have come
        // from the disk.
        doc()->preset = doc()->basePreset;
        TestSupport::LogCapture log;
        engine->restoreDocument(doc());
        QCOMPARE(doc()->preset.grainPreset.value, 42);
        QCOMPARE(doc()->preset.exposure.value, 30);
        QCOMPARE(doc()->preset.lutPreset.size(), 0);
        QVERIFY(doc()->preset.lutPreset.name.isEmpty());
        QCOMPARE(doc()->missingLut, lutName);
        QVERIFY(log.contains(QStringLiteral("saved LUT missing")));

        // Saved again, the state names no LUT and restores without a notice.
        QVERIFY(engine->saveDocument(doc()));
        // The earlier notice has to be cleared by a restore that misses nothing, or the document
        // would go on reporting the old file.
        engine->restoreDocument(doc());
        QVERIFY(doc()->missingLut.isEmpty());
        QCOMPARE(doc()->preset.grainPreset.value, 42);
    }

    void savingTwiceKeepsOneRecord()
    {
        EditedFileRecord other{QDateTime(), now, md5Hex(QStringLiteral("other"))};
        // A record of some other photo, which must come through both saves untouched and in its
        // place.
        QVERIFY(writeIndex({other}));
        edit(10);
        QVERIFY(engine->saveDocument(doc()));
        now = now.addSecs(60);
        edit(20);
        QVERIFY(engine->saveDocument(doc()));
        const QList<EditedFileRecord> records = index();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].hash, other.hash);
        // The second save replaced the photo's record instead of adding one, and the time is that
        // of the later save.
        QCOMPARE(records[1].hash, md5Hex(photo));
        QCOMPARE(records[1].saved, now);
        QVERIFY(engine->checkFileEdited(photo));

        // Saving without edits drops the record and the state.
        doc()->preset = doc()->basePreset;
        // False means that nothing was stored. The old record has to go as well, or the photo
        // would be offered edits that were undone.
        QVERIFY(!engine->saveDocument(doc()));
        QCOMPARE(index().size(), 1);
        QVERIFY(!engine->checkFileEdited(photo));
    }

    // A state can be restored for one calendar month after saving, and only while the photo has
    // the modification time noted with it.
    void staleness_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("restorable");
        // Saved on 31 January: one calendar month later is 28 February.
        QTest::newRow("next day") << 1 << false << true;
        // 27 days lead to 27 February, still inside the month, and 29 days lead to 1 March, just
        // past it.
        QTest::newRow("a day short of a month") << 27 << false << true;
        QTest::newRow("a month and a day") << 29 << false << false;
        QTest::newRow("file touched") << 1 << true << false;
    }
    void staleness()
    {
        QFETCH(int, days);
        QFETCH(bool, touch);
        QFETCH(bool, restorable);
        // Saving notes this time with the state, so it is taken from the file first; otherwise the
        // comparison could fail for a reason the row does not test.
        doc()->fileTime = QFileInfo(photo).lastModified();
        edit(10);
        QVERIFY(engine->saveDocument(doc()));
        now = now.addDays(days);
        if (touch) {
            // The modification time can be set only through an open file.
            QFile file(photo);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(doc()->fileTime.addSecs(10), QFileDevice::FileModificationTime));
        }
        QCOMPARE(engine->canRestored(photo), restorable);
        QCOMPARE(engine->checkFileEdited(photo), restorable);
        // The photo is shared with the other tests, so its old time is put back.
        if (touch) {
            QFile file(photo);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(doc()->fileTime, QFileDevice::FileModificationTime));
        }
    }

    void restoreBringsTheEditsBack()
    {
        doc()->fileTime = QFileInfo(photo).lastModified();
        edit(42);
        QVERIFY(engine->saveDocument(doc()));
        doc()->preset = doc()->basePreset;
        // A value no edit uses, so it stays visible if the signal is never sent.
        int shown = -1;
        // The restored preset must also be announced to listeners. The lambda refers to a local
        // variable, which is why the connection is cut as soon as the restore is done.
        const auto link = connect(engine, &Engine::setPreset, this, [&](Preset p) { shown = p.grainPreset.value; });
        engine->restoreDocument(doc());
        disconnect(link);
        QCOMPARE(doc()->preset.grainPreset.value, 42);
        QCOMPARE(shown, 42);
        // The restore replaces the edits only; the base still has the crop of the whole 32 by 24
        // photo.
        QCOMPARE(doc()->basePreset.cropPreset.rect, QRectF(0, 0, 32, 24));
    }

    // init() has just removed the index, so there is no file to open; the answer is no, with a
    // line in the log.
    void missingIndexIsReported()
    {
        TestSupport::LogCapture log;
        QVERIFY(!engine->canRestored(photo));
        QVERIFY(log.contains(QStringLiteral("cant open")));
    }

    // Index records naming folders outside the saved states are ignored, never deleted.
    void craftedHashIsRefused_data()
    {
        QTest::addColumn<QString>("hash");
        // Each row breaks a different rule for a hash: its characters, its case, or its length.
        QTest::newRow("parent folders") << QStringLiteral("../../victim");
        QTest::newRow("upper case") << md5Hex(QStringLiteral("x")).toUpper();
        QTest::newRow("too short") << QStringLiteral("abcd");
    }
    void craftedHashIsRefused()
    {
        QFETCH(QString, hash);
        // Split as state folders are: two characters, two more, then the rest. For the first row
        // this gives data/..//././victim/, which lies beside the data folder and not in it.
        const QString folder = engine->dataPath() + QStringLiteral("data/") + hash.left(2) + QLatin1Char('/')
            + hash.mid(2, 2) + QLatin1Char('/') + hash.mid(4) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        // Its survival is the proof that the folder was not emptied.
        QFile victim(folder + QStringLiteral("keep"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        // Long stale: a trusted record would have its folder emptied.
        QVERIFY(writeIndex({EditedFileRecord{QDateTime(), QDateTime(QDate(2000, 1, 1), QTime()), hash}}));
        engine->canRestored(photo);
        engine->restoreDocument(doc());
        QVERIFY(QFile::exists(victim.fileName()));
        // The refused record is not kept either, so the index reads as empty.
        QVERIFY(index().isEmpty());
    }

    void cacheKeepsTheNewest512MiB()
    {
        const QString cache = engine->dataPath() + QStringLiteral("cache/");
        QVERIFY(QDir().mkpath(cache));
        // Sizes in MiB. The first two add up to 550, over the limit of 512, so the second has to
        // go. The third would fit beside the first, yet it is older and goes too: the cut is made
        // by age, not by what still fits.
        const QList<QPair<QString, qint64>> files{{QStringLiteral("a"), 300}, {QStringLiteral("b"), 250},
                                                  {QStringLiteral("c"), 1}};
        QDateTime t = QDateTime::currentDateTime();
        for (const auto &f : files) { // newest first; sparse files cost no disk
            QFile file(cache + f.first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(f.second * 1024 * 1024));
            QVERIFY(file.setFileTime(t, QFileDevice::FileModificationTime));
            // Steps of a minute keep the order by age clear even where file times are coarse.
            t = t.addSecs(-60);
        }
        engine->clearCache();
        QVERIFY(QFile::exists(cache + QStringLiteral("a")));
        QVERIFY(!QFile::exists(cache + QStringLiteral("b")));
        QVERIFY(!QFile::exists(cache + QStringLiteral("c")));
    }

    // Runs last: it replaces the document. Opening another photo stores the edits of
    // the one it replaces; one without edits (its user declined to continue) keeps the
    // state saved earlier.
    void openingAnotherFileSavesOnlyEdits()
    {
        // The saved state must match the photo's time, or the last canRestored() check would fail
        // for being stale.
        doc()->fileTime = QFileInfo(photo).lastModified();
        edit(5);
        QVERIFY(engine->saveDocument(doc()));
        // From here the document looks like one whose saved edits were never taken up, with
        // nothing of its own to save.
        doc()->preset = doc()->basePreset;
        doc()->stateRestored = false; // declined on opening
        QImage img(8, 8, QImage::Format_RGB888);
        img.fill(Qt::white);
        const QString next = dir.filePath(QStringLiteral("next.png"));
        QVERIFY(img.save(next));
        QCOMPARE(int(engine->open(next)), int(Engine::Opened));
        // Opening the next photo must not treat the unedited document as a wish to drop its state;
        // compare savingTwiceKeepsOneRecord(), where an explicit save without edits does drop it.
        QVERIFY(engine->checkFileEdited(photo));
        QCOMPARE(index().size(), 1);
        QVERIFY(engine->canRestored(photo));

        // The document is now next.png, so this edit belongs to it and is stored when the first
        // photo is opened again.
        edit(5);
        QCOMPARE(int(engine->open(photo)), int(Engine::Opened));
        QVERIFY(engine->checkFileEdited(next));
        // One record for each photo: the new one was added beside the old.
        QCOMPARE(index().size(), 2);
    }
};

// Supplies main() with an application object, which the engine and the test view need.
QTEST_MAIN(TestEngineSavedState)
#include "tst_enginesavedstate.moc"
