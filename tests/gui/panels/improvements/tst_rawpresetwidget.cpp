/*
 * Drives the RawPresetWidget dialog through its list, its metadata labels and the preset it builds
 * from the chosen profile and the engine's current document. Each test makes its own chooser, but
 * all of them share the document opened in initTestCase through the Engine singleton. Order
 * therefore counts: secondPhotoGetsItsOwnState puts another photo in its place and
 * noDocumentNoChange closes it, so that one has to run last.
 */
#include "engine/engine.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Effect profile(const QString &name, float amount, const QSize &preview = QSize(200, 150))
{
    Effect e;
    e.name = name;
    e.preview = QImage(preview, QImage::Format_RGB888);
    e.preview.fill(Qt::darkCyan);
    // The amount doubles as the profile's mark: tests read it back from chooser.preset to tell
    // which profile was applied.
    e.preset.unsharpMask.amount = amount;
    // The base radius that largePhotoDoublesUnsharpRadii expects to find doubled, 1.5 to 3.0.
    e.preset.unsharpMask.radius = 1.5f;
    return e;
}

} // namespace

class TestRawPresetWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    Engine *engine = nullptr;

    // Saves a one-colour image into the temporary folder and opens it through the engine, which
    // makes it the current document. The suffix in the name picks the file format. Returns null
    // when saving or opening fails, so callers check the result before using it.
    Document *openPhoto(const QString &name, const QSize &size, const QColor &colour)
    {
        QImage img(size, QImage::Format_RGB888);
        img.fill(colour);
        const QString path = dir.filePath(name);
        if (!img.save(path) || engine->open(path) != Engine::Opened)
            return nullptr;
        return engine->currentDocument();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        // sevenProfilesSizeTheDialog compares absolute pixel sizes, so the scale is pinned to 1
        // whatever screen the test runs on.
        setScreenScaleFactor(1.0f);
        QVERIFY(openPhoto(QStringLiteral("a.png"), QSize(300, 200), Qt::gray));
    }
    // The runner is static and secondPhotoGetsItsOwnState leaves its own installed, so it is taken
    // out here.
    void cleanupTestCase() { RawPresetWidget::setExecRunner(nullptr); }

    void sevenProfilesSizeTheDialog()
    {
        QWidget parent;
        parent.setWindowTitle(QStringLiteral("Editor - a.png"));
        RawPresetWidget chooser(&parent);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Editor - a.png"));
        QVector<Effect> entries;
        for (int i = 0; i < 7; ++i)
            entries << profile(QStringLiteral("p%1").arg(i), float(i));
        chooser.setRawPresets(entries);
        QCOMPARE(chooser.size(), QSize(641, 598));
        QCOMPARE(chooser.listWidget->count(), 7);
        // Each item is 4 pixels larger than its preview both ways: 200x150 gives 204x154.
        QCOMPARE(chooser.listWidget->item(0)->sizeHint(), QSize(204, 154));
        QCOMPARE(chooser.listWidget->iconSize(), QSize(200, 150));
        QCOMPARE(chooser.listWidget->item(6)->text(), QStringLiteral("p6"));
        // Filling applied the first profile; an empty list changes nothing.
        QCOMPARE(chooser.preset.unsharpMask.amount, 0.0f);
        chooser.setRawPresets({});
        QCOMPARE(chooser.listWidget->count(), 7);
        QCOMPARE(chooser.size(), QSize(641, 598));
    }

    void metadataLines_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QStringList>("lines");
        // Without a make the separating space stays, hence the leading blank in " X100".
        QTest::newRow("only model") << QVariantMap{{QStringLiteral("Model"), QStringLiteral("X100")}}
                                    << QStringList{QStringLiteral(" X100"), QString(), QString()};
        QTest::newRow("exposure")
            << QVariantMap{{QStringLiteral("Make"), QStringLiteral("Cam")},
                           {QStringLiteral("Model"), QStringLiteral("Z")},
                           {QStringLiteral("FNumber"), QStringLiteral("5.6")},
                           {QStringLiteral("ExposureTime"), QStringLiteral("1/250")},
                           {QStringLiteral("ISOSpeedRatings"), QStringLiteral("200")},
                           {QStringLiteral("FocalLength"), QStringLiteral("35")},
                           {QStringLiteral("Resolution"), QStringLiteral("6000x4000")},
                           {QStringLiteral("DateTime"), QStringLiteral("2024:05:01 10:00:00")}}
            << QStringList{QStringLiteral("Cam Z"), QStringLiteral("f/5.6  1/250sec  ISO-200  35mm"),
                           QStringLiteral("Size: 6000x4000  Date: 2024:05:01 10:00:00")};
        // With neither make nor model the first line is empty, not a lone space.
        QTest::newRow("empty") << QVariantMap() << QStringList{QString(), QString(), QString()};
    }
    void metadataLines()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QStringList, lines);
        QMap<QString, QString> map;
        // The data column holds a QVariantMap, while setImageInfo is given plain strings, so the
        // values are converted here.
        for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        RawPresetWidget chooser;
        chooser.setImageInfo(map);
        QCOMPARE((QStringList{chooser.metadataLabel->text(), chooser.metadataLabel_2->text(),
                              chooser.metadataLabel_3->text()}),
                 lines);
    }

    void largePhotoDoublesUnsharpRadii()
    {
        Document *doc = engine->currentDocument();
        const QImage original = doc->images[0];
        // Only stands in while the profiles are applied: 6000x4000 is 24 million pixels against
        // the 300x200 of the opened photo, enough for the radii to be doubled.
        doc->images[0] = QImage(6000, 4000, QImage::Format_Grayscale8);
        Effect e = profile(QStringLiteral("sharp"), 40);
        RegionPreset region;
        region.unsharpMask.radius = 3.0f;
        e.preset.graduatedPreset << region;
        RawPresetWidget chooser;
        chooser.setRawPresets({e});
        // Filling the list has already applied the first profile, so the photo can go back before
        // the checks. It must go back, because the following tests use the same document.
        doc->images[0] = original;
        QCOMPARE(chooser.preset.unsharpMask.radius, 3.0f);
        QCOMPARE(chooser.preset.graduatedPreset.size(), 1);
        // Radii inside graduated regions are doubled as well, 3.0 to 6.0, not just the main one.
        QCOMPARE(chooser.preset.graduatedPreset[0].unsharpMask.radius, 6.0f);
    }

    void clicksStartFromTheDocument()
    {
        RawPresetWidget chooser;
        chooser.setRawPresets({profile(QStringLiteral("a"), 10), profile(QStringLiteral("b"), 20)});
        chooser.on_listWidget_itemClicked(chooser.listWidget->item(0));
        QCOMPARE(chooser.preset.unsharpMask.amount, 10.0f);
        chooser.on_listWidget_itemClicked(chooser.listWidget->item(1));
        // The second click gives 20, not 10 + 20: a profile replaces the one clicked before.
        QCOMPARE(chooser.preset.unsharpMask.amount, 20.0f);
        QCOMPARE(chooser.preset.mainImg, engine->currentDocument()->preset.mainImg);

        // A double click on the first item both switches back from the second profile and accepts
        // the dialog.
        chooser.on_listWidget_itemDoubleClicked(chooser.listWidget->item(0));
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.preset.unsharpMask.amount, 10.0f);
    }

    // The chooser is filled while the first photo is current and run after another was opened.
    // run() has to take the picture from the document current at that moment, 120x160 here, and
    // still keep the profile picked earlier.
    void secondPhotoGetsItsOwnState()
    {
        RawPresetWidget chooser;
        chooser.setRawPresets({profile(QStringLiteral("a"), 10), profile(QStringLiteral("b"), 20)});
        chooser.on_listWidget_itemClicked(chooser.listWidget->item(1));
        Document *second = openPhoto(QStringLiteral("b.png"), QSize(120, 160), Qt::red);
        QVERIFY(second);
        // Takes the place of the modal loop, which would wait for a user: it presses the complete
        // button and hands back the result that run() returns.
        RawPresetWidget::setExecRunner([](RawPresetWidget *dialog) {
            dialog->on_completeButton_clicked();
            return dialog->result();
        });
        QCOMPARE(chooser.run(), int(QDialog::Accepted));
        QCOMPARE(chooser.preset.mainImg.size(), QSize(120, 160));
        QCOMPARE(chooser.preset.mainImg, second->preset.mainImg);
        QCOMPARE(chooser.preset.unsharpMask.amount, 20.0f); // the chosen profile stays chosen
    }

    void noDocumentNoChange()
    {
        engine->closeDocument();
        RawPresetWidget chooser;
        chooser.setRawPresets({profile(QStringLiteral("a"), 10)});
        QVERIFY(chooser.preset.mainImg.isNull());
        // The profile's amount of 10 must not arrive: without a document, filling the list leaves
        // the preset at its defaults.
        QCOMPARE(chooser.preset.unsharpMask.amount, Preset().unsharpMask.amount);
    }
};

QTEST_MAIN(TestRawPresetWidget)
#include "tst_rawpresetwidget.moc"
