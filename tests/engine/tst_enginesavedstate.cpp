#include "editedfilerecord.h"
#include "engine.h"
#include "enginetestview.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

class TestEngineSavedState : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView view;
    Engine *engine = nullptr;
    QString photo;
    QDateTime now;

    Document *doc() { return engine->currentDocument(); }
    QString indexFile() const { return engine->dataPath() + QStringLiteral("data/data"); }
    QList<EditedFileRecord> index()
    {
        QList<EditedFileRecord> records;
        QFile file(indexFile());
        if (file.open(QIODevice::ReadOnly))
            EditedFileRecord::readIndex(file, records);
        return records;
    }
    bool writeIndex(const QList<EditedFileRecord> &records)
    {
        QDir().mkpath(engine->dataPath() + QStringLiteral("data"));
        QSaveFile file(indexFile());
        return file.open(QIODevice::WriteOnly) && EditedFileRecord::writeIndex(file, records) && file.commit();
    }
    void edit(int value) { doc()->preset.grainPreset.value = value; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&view);
        now = QDateTime(QDate(2026, 1, 31), QTime(12, 0));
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
        doc()->preset = doc()->basePreset;
        QFile::remove(indexFile());
    }

    void hashNamesTheFolder()
    {
        QCOMPARE(md5Hex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QVERIFY(md5Hex(QStringLiteral("/a/B.jpg")) != md5Hex(QStringLiteral("/a/b.jpg")));
    }

    void indexRoundTrip()
    {
        EditedFileRecord a{QDateTime(QDate(2025, 3, 1), QTime(8, 0)), QDateTime(QDate(2025, 3, 2), QTime(9, 0)),
                           md5Hex(QStringLiteral("a"))};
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
        cut.setData(buffer.data().left(buffer.data().size() - 5));
        cut.open(QIODevice::ReadOnly);
        QVERIFY(!EditedFileRecord::readIndex(cut, kept));
        QBuffer huge;
        huge.setData(QByteArray::fromHex("7fffffff"));
        huge.open(QIODevice::ReadOnly);
        QVERIFY(!EditedFileRecord::readIndex(huge, kept));
        QCOMPARE(kept.size(), 1);
    }

    void savingTwiceKeepsOneRecord()
    {
        EditedFileRecord other{QDateTime(), now, md5Hex(QStringLiteral("other"))};
        QVERIFY(writeIndex({other}));
        edit(10);
        QVERIFY(engine->saveDocument(doc()));
        now = now.addSecs(60);
        edit(20);
        QVERIFY(engine->saveDocument(doc()));
        const QList<EditedFileRecord> records = index();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].hash, other.hash);
        QCOMPARE(records[1].hash, md5Hex(photo));
        QCOMPARE(records[1].saved, now);
        QVERIFY(engine->checkFileEdited(photo));

        // Saving without edits drops the record and the state.
        doc()->preset = doc()->basePreset;
        QVERIFY(!engine->saveDocument(doc()));
        QCOMPARE(index().size(), 1);
        QVERIFY(!engine->checkFileEdited(photo));
    }

    void staleness_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("restorable");
        // Saved on 31 January: one calendar month later is 28 February.
        QTest::newRow("next day") << 1 << false << true;
        QTest::newRow("a day short of a month") << 27 << false << true;
        QTest::newRow("a month and a day") << 29 << false << false;
        QTest::newRow("file touched") << 1 << true << false;
    }
    void staleness()
    {
        QFETCH(int, days);
        QFETCH(bool, touch);
        QFETCH(bool, restorable);
        doc()->fileTime = QFileInfo(photo).lastModified();
        edit(10);
        QVERIFY(engine->saveDocument(doc()));
        now = now.addDays(days);
        if (touch) {
            QFile file(photo);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(doc()->fileTime.addSecs(10), QFileDevice::FileModificationTime));
        }
        QCOMPARE(engine->canRestored(photo), restorable);
        QCOMPARE(engine->checkFileEdited(photo), restorable);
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
        int shown = -1;
        const auto link = connect(engine, &Engine::setPreset, this, [&](Preset p) { shown = p.grainPreset.value; });
        engine->restoreDocument(doc());
        disconnect(link);
        QCOMPARE(doc()->preset.grainPreset.value, 42);
        QCOMPARE(shown, 42);
        QCOMPARE(doc()->basePreset.cropPreset.rect, QRectF(0, 0, 32, 24));
    }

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
        QTest::newRow("parent folders") << QStringLiteral("../../victim");
        QTest::newRow("upper case") << md5Hex(QStringLiteral("x")).toUpper();
        QTest::newRow("too short") << QStringLiteral("abcd");
    }
    void craftedHashIsRefused()
    {
        QFETCH(QString, hash);
        const QString folder = engine->dataPath() + QStringLiteral("data/") + hash.left(2) + QLatin1Char('/')
            + hash.mid(2, 2) + QLatin1Char('/') + hash.mid(4) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        QFile victim(folder + QStringLiteral("keep"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        // Long stale: a trusted record would have its folder emptied.
        QVERIFY(writeIndex({EditedFileRecord{QDateTime(), QDateTime(QDate(2000, 1, 1), QTime()), hash}}));
        engine->canRestored(photo);
        engine->restoreDocument(doc());
        QVERIFY(QFile::exists(victim.fileName()));
        QVERIFY(index().isEmpty());
    }

    void cacheKeepsTheNewest512MiB()
    {
        const QString cache = engine->dataPath() + QStringLiteral("cache/");
        QVERIFY(QDir().mkpath(cache));
        const QList<QPair<QString, qint64>> files{{QStringLiteral("a"), 300}, {QStringLiteral("b"), 250},
                                                  {QStringLiteral("c"), 1}};
        QDateTime t = QDateTime::currentDateTime();
        for (const auto &f : files) { // newest first; sparse files cost no disk
            QFile file(cache + f.first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(f.second * 1024 * 1024));
            QVERIFY(file.setFileTime(t, QFileDevice::FileModificationTime));
            t = t.addSecs(-60);
        }
        engine->clearCache();
        QVERIFY(QFile::exists(cache + QStringLiteral("a")));
        QVERIFY(!QFile::exists(cache + QStringLiteral("b")));
        QVERIFY(!QFile::exists(cache + QStringLiteral("c")));
    }

    // Runs last: it replaces the document.
    void openingAnotherFileSavesTheEdits()
    {
        edit(5);
        QImage img(8, 8, QImage::Format_RGB888);
        img.fill(Qt::white);
        const QString next = dir.filePath(QStringLiteral("next.png"));
        QVERIFY(img.save(next));
        QCOMPARE(int(engine->open(next)), int(Engine::Opened));
        QVERIFY(engine->checkFileEdited(photo));
        QCOMPARE(index().size(), 1);
    }
};

QTEST_MAIN(TestEngineSavedState)
#include "tst_enginesavedstate.moc"
