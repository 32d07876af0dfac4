// The function search, Scan and Print tried as a new user would, through the
// real main window: open a photo, click into the search line and see the
// suggestions, type and pick a function, scan a page from the test scanner,
// print. Screenshots go to e2e-shots/ beside the build's programs.
// test-sources: ../../../support/toolframeharness.cpp
#include "../../../scan/ferrowtesthost.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/search/searchboxes.h"
#include "gui/shell/search/searchwidget.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// Mean red minus mean blue: above zero a warm picture.
double warmth(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += int(row[3 * x]) - int(row[3 * x + 2]);
    }
    return sum / qMax(1, image.width() * image.height());
}
} // namespace

class TestSearchEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/search")};

    // The window with its child boxes, plus the popup drawn where it stands.
    void shoot(QWidget *window, const QString &name, QWidget *popup = nullptr)
    {
        QImage image = window->grab().toImage();
        if (popup && popup->isVisible()) {
            QPainter painter(&image);
            painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        }
        QVERIFY(image.save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_shots.mkpath(QStringLiteral(".")));
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmp.path()));
        QSettings().remove(QStringLiteral("lastSearch"));
    }

    void newUser()
    {
        // Every tool stands in as a recording panel, so the shipped map offers all its phrases.
        Frame frame;
        MainWindow *window = frame.window();
        window->resize(1100, 720);
        SearchWidget *search = window->searchWidget;
        QVERIFY(search && !search->isEnabled());
        QVERIFY(frame.openPhoto(QSize(800, 600)));
        QVERIFY(search->isEnabled());
        QVERIFY(search->isVisible());

        // A click into the empty line: after a second, three suggestions.
        QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        QCOMPARE(search->recentTimer().interval(), SearchWidget::SuggestionDelay);
        search->showRecentBox();
        QCOMPARE(search->recentBox()->label()->text(), QStringLiteral("Try"));
        QCOMPARE(search->recentBox()->listWidget()->count(), 3);
        shoot(window, QStringLiteral("1-try-suggestions"));
        search->hideRecentBoxIfClickedOutside();
        search->recentBox()->hide();

        // Typing shows the matching phrases; Down and Return pick one.
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("expo"));
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(popup->model()->rowCount() >= 2);
        QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Exposure +20"));
        shoot(window, QStringLiteral("2-search-popup"), popup);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(frame.document()->preset.exposure.value, 20);
        QTRY_VERIFY(search->lineEdit()->text().isEmpty());

        // A text nothing matches.
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("make coffee"));
        QTRY_VERIFY(search->isNotFoundBoxVisible());
        shoot(window, QStringLiteral("3-not-found"));
        search->resetSearch();

        // The next click lists the last search at once.
        QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        QCOMPARE(search->recentTimer().interval(), 0);
        search->showRecentBox();
        QCOMPARE(search->recentBox()->label()->text(), QStringLiteral("Last search"));
        QCOMPARE(search->recentBox()->listWidget()->item(0)->text(), QStringLiteral("Exposure +20"));
        shoot(window, QStringLiteral("4-last-search"));
        search->recentBox()->reject();

        // Scan: the mode bar's button, the test scanner, OK; the page opens.
        QWidget *scanButton = window->form()->modePanel->findChild<QWidget *>(QStringLiteral("scanButton"));
        QVERIFY(scanButton && scanButton->isEnabled());
        QImage dialogShot;
        FerrowTestHost::answerModalDialog([&dialogShot](QDialog *dialog) {
            auto *resolution = dialog->findChild<QComboBox *>(QStringLiteral("cbResolution"));
            resolution->setCurrentIndex(resolution->findText(QStringLiteral("75 dpi")));
            dialogShot = dialog->grab().toImage();
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
        QTest::mouseClick(scanButton, Qt::LeftButton);
        QVERIFY(!dialogShot.isNull());
        QVERIFY(dialogShot.save(m_shots.filePath(QStringLiteral("5-scan-dialog.png"))));
        QVERIFY(frame.document()->path.endsWith(QLatin1String(".bmp")));
        QVERIFY(!frame.shownImage().isNull());
        shoot(window, QStringLiteral("6-scanned-page"));

        // Print: File > Print hands the full-size render over.
        QImage printed;
        MainWindow::setPrintHandOff([&printed](const QImage &image) { printed = image; });
        QVERIFY(window->form()->actionPrint->isEnabled());
        window->form()->actionPrint->trigger();
        MainWindow::setPrintHandOff(nullptr);
        QVERIFY(!printed.isNull());
        QCOMPARE(printed.size(), Engine::instance()->currentDocument()->preset.originImg.size());
        QVERIFY(printed.save(m_shots.filePath(QStringLiteral("7-printed-render.png"))));
    }

    // The shipped entries on the shipped photo with the real tools: "Warmer" warms and
    // "Cooler" cools the picture; after the user set a value, every entry found by a word
    // of that control keeps it (an entry naming the control without a number must not
    // put it back to zero).
    void shippedEntriesKeepTheirWord_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("warmer"); // +1 warmer, -1 cooler, 0 kept as after first
        QTest::newRow("warmer") << QString() << "Warmer" << 1;
        QTest::newRow("cooler") << QString() << "Cooler" << -1;
        QTest::newRow("sharpening kept") << "Sharpen" << "sharp" << 0;
        QTest::newRow("distortion kept") << "Remove barrel distortion" << "distortion" << 0;
        QTest::newRow("aspect kept") << "Stretch photo" << "aspect" << 0;
    }
    void shippedEntriesKeepTheirWord()
    {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(int, warmer);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->setGpuPreference(false);
        const QString photo = m_tmp.filePath(QStringLiteral("chelsea.png"));
        QFile::remove(photo);
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), photo));
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(photo, false);
        YesNoDialog::setRunner(nullptr);
        QVERIFY(frame.document() && frame.document()->path == photo);
        SearchWidget *search = window->searchWidget;
        const auto pick = [&](const QString &phrase) {
            search->activated(phrase);
            QCoreApplication::processEvents();
        };
        // The user's own setting, applied.
        if (!first.isEmpty()) {
            pick(first);
            QVERIFY(window->closeCurrMode(true));
        }
        const Preset before = frame.document()->preset;
        const QImage shownBefore = frame.shownImage();
        QVERIFY(!shownBefore.isNull());

        QStringList found;
        for (const QListWidgetItem *item : search->entryItems())
            if (item->text().contains(typed, Qt::CaseInsensitive))
                found << item->text();
        QVERIFY(!found.isEmpty());
        for (const QString &phrase : found) {
            pick(phrase);
            const Preset &now = frame.document()->preset;
            const QImage shown = frame.shownImage();
            QVERIFY(!shown.isNull());
            if (warmer != 0) {
                QVERIFY2(warmer * (warmth(shown) - warmth(shownBefore)) > 1.0,
                         qPrintable(QStringLiteral("%1: warmth %2 -> %3")
                                        .arg(phrase)
                                        .arg(warmth(shownBefore))
                                        .arg(warmth(shown))));
                continue;
            }
            QVERIFY2(now.unsharpMask.amount == before.unsharpMask.amount
                         && now.geometryPreset.distortion == before.geometryPreset.distortion
                         && now.geometryPreset.aspect == before.geometryPreset.aspect,
                     qPrintable(phrase));
            QVERIFY(window->closeCurrMode(true));
            const double moved = ToolFrameHarness::difference(frame.shownImage(), shownBefore);
            QVERIFY2(moved < 0.5, qPrintable(QStringLiteral("%1: the picture moved by %2").arg(phrase).arg(moved)));
        }
    }
};

QTEST_MAIN(TestSearchEndToEnd)
#include "tst_searchendtoend.moc"
