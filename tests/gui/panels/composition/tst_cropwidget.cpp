/*
 * Checks how the crop panel reads its ratio files, limits proportions, keeps its list selection,
 * maps the slider to an angle, turns the frame and cancels, along with its proportion dialog. The
 * tests share one flat 400 x 300 document and two ratio files in the user data folder, and both
 * must exist before a panel is built, because a panel reads the files in its constructor. A test
 * that needs a panel builds its own, but the document's crop record carries over from test to
 * test, so tests that depend on it set it first.
 */
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/enterproportiondialog.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "tools/crop.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QLabel>
#include <QtTest>

namespace {
void writeFile(const QString &relative, const QByteArray &text)
{
    // The folder is made first because QFile does not create missing directories. The file closes,
    // and so flushes, when it goes out of scope, so a panel built right after the call reads the
    // complete text.
    const QString path = QDir(AppPaths::userDataPath()).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class TestCropWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Document *doc = nullptr;

    // Index into entries(), which holds both orientations at once. The name alone is not enough:
    // "Classic photo" and "Square" occur in both files. Gives -1 when nothing matches, so a caller
    // that indexes with the result must ask for a name that exists.
    int entryNamed(const CropWidget &panel, const QString &name, bool vertical)
    {
        for (int i = 0; i < panel.entries().size(); ++i)
            if (panel.entries()[i].name == name && panel.entries()[i].vertical == vertical)
                return i;
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Engine *engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        cpuView.widget.resize(300, 200);
        // Set on the shared engine instance, so cleanupTestCase puts it back.
        engine->computeSuspended = true;
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        // Three of these eight lines are valid: Classic photo, Wide and Square. The other five
        // give the count of "wrong format:" messages in fileEntriesAndBadLines, so a change here
        // must be matched there and in the copy that ratioNamesFitTheirTiles writes back.
        writeFile("cropRatio/horizontal.txt", "3:2 Classic photo\n16:9  Wide\n3:2\n3/2 Slash\n3:2:1 Three\n0:3 Zero\n"
                                              "a:b Letters\n1:1 Square\n");
        // The \r\n ending checks that the carriage return does not end up in the name: the entry
        // is expected as plain "Square".
        writeFile("cropRatio/vertical.txt", "2:3 Classic photo\n1:1 Square\r\n");
    }
    void cleanupTestCase() { Engine::instance()->computeSuspended = false; }

    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("name");
        QTest::newRow("proportion and name") << "3:2 Classic photo" << true << 3 << 2 << "Classic photo";
        // In the rejected rows the numbers and the name are only fillers; parseLine compares them
        // only when ok is true.
        QTest::newRow("proportion alone") << "3:2" << false << 0 << 0 << "";
        QTest::newRow("slash") << "3/2 Classic" << false << 0 << 0 << "";
        QTest::newRow("three parts") << "3:2:1 Classic" << false << 0 << 0 << "";
        // The first space ends the proportion and everything after it is the name, so the second
        // space survives as the start of " Wide".
        QTest::newRow("two spaces keep an empty field") << "16:9  Wide" << true << 16 << 9 << " Wide";
        QTest::newRow("zero part") << "0:3 Zero" << false << 0 << 0 << "";
        QTest::newRow("other zero part") << "3:0 Zero" << false << 0 << 0 << "";
        QTest::newRow("letters") << "a:b Letters" << false << 0 << 0 << "";
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, name);
        int pw = 0, ph = 0;
        QString pname;
        QCOMPARE(CropWidget::parseRatioLine(line, &pw, &ph, &pname), ok);
        if (ok) {
            QCOMPARE(pw, w);
            QCOMPARE(ph, h);
            QCOMPARE(pname, name);
        }
    }

    void fileEntriesAndBadLines()
    {
        TestSupport::LogCapture log;
        CropWidget panel;
        QCOMPARE(log.count("wrong format:"), 5);
        QStringList names;
        for (const RatioEntry &e : panel.entries())
            names << e.name + (e.vertical ? "|v" : "");
        // The order matters as well as the names: the two special entries come first, then the
        // landscape file, then the portrait file, and the custom entry last. Other tests rely on
        // it through entries().last() and ratioIndex 0.
        QCOMPARE(names, QStringList({"Free aspect ratio", "Keep aspect ratio", "Classic photo", " Wide", "Square",
                                     "Classic photo|v", "Square|v", "Custom proportions"}));
        const QSize icon(int(80 * screenScaleFactor()), int(80 * screenScaleFactor()));
        for (const RatioEntry &e : panel.entries())
            QCOMPARE(e.icon.size(), icon);
    }

    void oversizedFileIsRefused()
    {
        TestSupport::LogCapture log;
        const QString path = QDir(dir.path()).filePath("big.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit. As blank lines might add no entry anyway, an unchanged count
        // does not prove the refusal; the logged message does.
        file.write(QByteArray(CropWidget::MaxRatioFileBytes + 1, '\n'));
        // Closed before the read so that the buffered bytes are on disk and the file has its full
        // size.
        file.close();
        CropWidget panel;
        const int before = panel.entries().size();
        panel.readRatioFile(path, false);
        QCOMPARE(panel.entries().size(), before);
        QVERIFY(log.contains("cant open"));
    }

    void limitRatio_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("lw");
        QTest::addColumn<int>("lh");
        // The long side stays and the short side is raised: 100:1 becomes 100:5, and 1:60 becomes
        // 3:60. The limit lies between the next two rows: 26:1 is changed, while 51:2, which is
        // 25.5 to 1, is kept.
        QTest::newRow("100:1") << 100 << 1 << 100 << 5;
        QTest::newRow("1:60") << 1 << 60 << 3 << 60;
        QTest::newRow("26:1") << 26 << 1 << 26 << 2;
        QTest::newRow("51:2 kept") << 51 << 2 << 51 << 2;
        // The pairs with -1 are markers for the free and keep entries, not proportions, and must
        // come through unchanged.
        QTest::newRow("free passes") << -1 << 0 << -1 << 0;
        QTest::newRow("keep passes") << 0 << -1 << 0 << -1;
    }
    void limitRatio()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, lw);
        QFETCH(int, lh);
        QCOMPARE(CropWidget::limitRatio(w, h), qMakePair(lw, lh));
    }

    void verticalToggleKeepsSelectionByName()
    {
        CropWidget panel;
        panel.storeCurrentPreset();
        QListWidget *list = panel.form().cropListWidget;
        QCOMPARE(list->count(), 6); // free, keep, three landscape, custom
        const int square = entryNamed(panel, "Square", false);
        list->setCurrentItem(panel.entries()[square].item);
        // Created after the selection is made, so it counts only the toggle: rebuilding the list
        // and selecting again must add up to one signal.
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().verticalCheckBox->setChecked(true);
        QCOMPARE(changed.count(), 1);
        // Free, keep, two portrait entries and custom.
        QCOMPARE(list->count(), 5);
        QCOMPARE(panel.currentEntry(), entryNamed(panel, "Square", true));
        // An entry has a list item only while its orientation is shown; the selection moved from
        // the landscape Square at index 4 to the portrait one at index 6.
        QVERIFY(!panel.entries()[square].item);
        QCOMPARE(panel.currentRatio(), qMakePair(1, 1));
        // A name that the other orientation lacks leaves nothing selected.
        list->setCurrentItem(panel.entries()[entryNamed(panel, "Classic photo", true)].item);
        panel.form().verticalCheckBox->setChecked(false);
        QCOMPARE(panel.currentEntry(), entryNamed(panel, "Classic photo", false));
    }

    // Each ratio's name shows whole inside its tile, a long name wrapped onto more lines.
    void ratioNamesFitTheirTiles()
    {
        writeFile("cropRatio/horizontal.txt", "3:2 Classic photo\n16:10 Screen with a very long name indeed 16:10\n");
        CropWidget panel;
        panel.storeCurrentPreset();
        panel.resize(328, 700);
        panel.show();
        // Label sizes mean something only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QListWidget *list = panel.form().cropListWidget;
        int checked = 0;
        for (int i = 0; i < list->count(); ++i) {
            QWidget *tile = list->itemWidget(list->item(i));
            QVERIFY(tile);
            for (QLabel *label : tile->findChildren<QLabel *>()) {
                QVERIFY2(tile->rect().contains(label->geometry()), qPrintable(label->text()));
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width; more than the actual height would mean cut-off lines.
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
                ++checked;
            }
        }
        // Without this the loops would also pass on a list whose tiles hold no labels.
        QVERIFY2(checked >= 3, qPrintable(QString::number(list->count())));
        // Puts back the text from initTestCase, since panels built by later tests read this file
        // again.
        writeFile("cropRatio/horizontal.txt", "3:2 Classic photo\n16:9  Wide\n3:2\n3/2 Slash\n3:2:1 Three\n0:3 Zero\n"
                                              "a:b Letters\n1:1 Square\n");
    }

    void customEntryNeverTakesZero()
    {
        CropWidget panel;
        Preset p; // custom 0 x 0
        panel.setPreset(p);
        // The custom entry is the last one. Each zero part is raised to 1, so the proportion never
        // has a zero side.
        QCOMPARE(panel.entries().last().w, 1);
        QCOMPARE(panel.entries().last().h, 1);
    }

    void dialogCancelRestoresAndResends()
    {
        EnterProportionDialog dialog;
        // Set before the dialog is shown: these are the values that Cancel must bring back.
        dialog.form().wSpinBox->setValue(4);
        dialog.form().hSpinBox->setValue(3);
        QSignalSpy values(&dialog, &EnterProportionDialog::valueChanged);
        QSignalSpy closed(&dialog, &EnterProportionDialog::closed);
        dialog.show();
        // Showing the dialog sends the current pair once, before the user changes anything.
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.last(), QVariantList({4, 3}));
        dialog.form().wSpinBox->setValue(5);
        dialog.form().hSpinBox->setValue(7);
        QCOMPARE(values.last(), QVariantList({5, 7}));
        values.clear();
        QTest::mouseClick(dialog.form().cancelButton, Qt::LeftButton);
        QCOMPARE(dialog.form().wSpinBox->value(), 4);
        QCOMPARE(dialog.form().hSpinBox->value(), 3);
        // The box restored first reports one old and one new part, so the closing resend makes
        // sure that the last pair received is the restored one.
        QCOMPARE(values.last(), QVariantList({4, 3}));
        QCOMPARE(values.count(), 3); // each box, then once more
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void sliderAndAngle()
    {
        // The expected values fit a signed square divided by 1000: 31 * 31 / 1000 = 0.961, and 425
        // gives 180.625, held at 180. Backwards, 0.5 gives the root of 500, about 22.4, hence 22.
        QCOMPARE(CropWidget::sliderToAngle(31), 0.961f);
        QCOMPARE(CropWidget::sliderToAngle(425), 180.0f);
        QCOMPARE(CropWidget::sliderToAngle(-425), -180.0f);
        QCOMPARE(CropWidget::angleToSlider(0.5f), 22);
        QCOMPARE(CropWidget::angleToSlider(-0.5f), -22);
        CropWidget panel;
        QSignalSpy angles(&panel, &CropWidget::angleChanged);
        panel.form().rotateSlider->setValue(31);
        QCOMPARE(panel.form().rotateSpinBox->value(), 1.0); // one decimal
        QCOMPARE(angles.last().first().toFloat(), 0.961f);
        panel.form().rotateSpinBox->setValue(0.5);
        QCOMPARE(panel.form().rotateSlider->value(), 22);
        // The typed angle is sent as it is, not read back from the slider, where 22 would give
        // 0.484.
        QCOMPARE(angles.last().first().toFloat(), 0.5f);
        // One signal per change: when one control moves the other, that must not send a second
        // angle.
        QCOMPARE(angles.count(), 2);
    }

    void quarterTurns_data()
    {
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("half");
        // A quarter turn goes to the next multiple of 90 in its direction: 45 gives 90 to the
        // right and 0 to the left. A half turn adds 180 to the multiple at or below the angle: 135
        // gives 90 + 180 = 270, written as -90. Results stay above -180 and up to 180, so -180
        // itself appears as 180.
        QTest::newRow("0") << 0 << 90 << -90 << 180;
        QTest::newRow("45") << 45 << 90 << 0 << 180;
        QTest::newRow("89") << 89 << 90 << 0 << 180;
        QTest::newRow("90") << 90 << 180 << 0 << -90;
        QTest::newRow("135") << 135 << 180 << 90 << -90;
        QTest::newRow("180") << 180 << -90 << 90 << 0;
        QTest::newRow("-180") << -180 << -90 << 90 << 0;
        QTest::newRow("-135") << -135 << -90 << 180 << 0;
        QTest::newRow("-91") << -91 << -90 << 180 << 0;
        QTest::newRow("-90") << -90 << 0 << 180 << 90;
        QTest::newRow("-45") << -45 << 0 << -90 << 90;
        QTest::newRow("-1") << -1 << 0 << -90 << 90;
    }
    void quarterTurns()
    {
        QFETCH(int, d);
        QFETCH(int, right);
        QFETCH(int, left);
        QFETCH(int, half);
        QCOMPARE(CropWidget::turnedAngle(d, 90), right);
        QCOMPARE(CropWidget::turnedAngle(d, -90), left);
        QCOMPARE(CropWidget::turnedAngle(d, 180), half);
    }

    void turnAtAnOddAngleTurnsTheFrameInPlace()
    {
        CropWidget panel; // not attached: the frame is the panel's alone
        doc->preset.cropPreset.angle = -45;
        doc->preset.cropPreset.rect = QRectF(100, 50, 200, 100);
        panel.setPreset(doc->preset);
        QSignalSpy angles(&panel, &CropWidget::angleChanged);
        panel.rotateRight();
        QCOMPARE(angles.count(), 2);
        QCOMPARE(angles.at(0).first().toFloat(), 0.0f);
        QCOMPARE(angles.at(1).first().toFloat(), 0.0f);
        // The frame swaps its sides about its own centre, (200, 100): 200 x 100 becomes 100 x 200,
        // starting at x = 200 - 50 and y = 100 - 100.
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(150, 0, 100, 200));
        QCOMPARE(panel.form().rotateSpinBox->value(), 0.0);
    }

    void turnAtZeroCarriesAFreeFrame()
    {
        CropWidget panel;
        doc->preset.mainImg = doc->preset.originImg; // 400 x 300
        doc->preset.cropPreset.angle = 0;
        doc->preset.cropPreset.ratioIndex = 0;
        doc->preset.cropPreset.rect = QRectF(0, 0, 400, 300);
        panel.setPreset(doc->preset);
        panel.rotateRight();
        // Here the frame goes with the photo and covers all of the turned 300 x 400 picture.
        // Swapping the sides about the centre, as at an odd angle, would have put it at (50, -50).
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(0, 0, 300, 400));
        QCOMPARE(panel.form().rotateSpinBox->value(), 90.0);
        panel.rotate180();
        QCOMPARE(panel.form().rotateSpinBox->value(), -90.0);
    }

    void cancel()
    {
        CropWidget panel;
        QSignalSpy reset(&panel, &CropWidget::reset);
        QSignalSpy complete(&panel, &ToolPanel::completeButtonClicked);
        // Opened on an uncropped photo: Cancel resets.
        doc->preset.cropPreset = CropPreset();
        doc->preset.cropPreset.rect = QRectF(doc->preset.originImg.rect());
        // Takes the snapshot that cancel() goes back to. It has to come before the edit below, and
        // its full-photo frame is what makes this Cancel a reset.
        panel.storeCurrentPreset();
        doc->preset.cropPreset.rect = QRectF(10, 10, 100, 100);
        panel.cancel();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(complete.count(), 1);
        // Opened on a cropped, turned photo: Cancel restores the record and the angle.
        doc->preset.cropPreset.rect = QRectF(20, 30, 200, 150);
        doc->preset.cropPreset.angle = 5;
        panel.storeCurrentPreset();
        doc->preset.cropPreset.rect = QRectF(0, 0, 50, 50);
        doc->preset.cropPreset.angle = 20;
        panel.form().rotateSpinBox->setValue(20);
        panel.cancel();
        // Still 1 from the first part: restoring a crop must not also send reset.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(complete.count(), 2);
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(20, 30, 200, 150));
        QCOMPARE(doc->preset.cropPreset.angle, 5.0f);
        QCOMPARE(panel.form().rotateSpinBox->value(), 5.0);
        // A 400 x 300 photo turned by 5 degrees spans about 398 + 26 = 424 pixels across, so a
        // width above 400 shows that the picture was rendered again and not just the record
        // restored.
        QVERIFY(doc->preset.mainImg.width() > 400); // turned again for 5 degrees
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCropWidget)
#include "tst_cropwidget.moc"
