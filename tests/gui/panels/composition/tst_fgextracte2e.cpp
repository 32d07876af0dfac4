// Background removal used as a new user would, through the real main window under X:
// a photo of a subject on a busy background, "Remove background" from the function
// search (the Tools menu entry stays hidden), one
// object and one background stroke, Next, Next, a plain colour; Apply makes the
// composition the photo in one undo step; the object saved as a transparent PNG;
// a second run cancelled leaves the document as it was.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/views.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/dialogs/yesnodialog.h"
#include "core/startup.h"
#include "toolframeharness.h"
#include "tools/fgextract.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

namespace {
const QRectF Subject(220, 140, 200, 200);

bool inSubject(double x, double y)
{
    const double dx = (x - Subject.center().x()) / 100.0, dy = (y - Subject.center().y()) / 100.0;
    return dx * dx + dy * dy <= 1.0;
}

// An orange disc on a blue and green checkered background.
QImage subjectPhoto()
{
    QImage photo(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            if (inSubject(x + 0.5, y + 0.5))
                photo.setPixel(x, y, qRgb(230, 140 + (x / 5) % 2 * 10, 40));
            else
                photo.setPixel(x, y, ((x / 16) + (y / 16)) % 2 ? qRgb(30, 60, 160) : qRgb(40, 140, 60));
        }
    return photo;
}
} // namespace

class TestFgExtractEndToEnd : public QObject
{
    Q_OBJECT

    static QPoint widgetAt(const Document *doc, const QWidget *view, const QPointF &image)
    {
        const QPointF device = doc->transform.map(image);
        const double s = double(view->devicePixelRatioF());
        return QPoint(qRound(device.x() / s), qRound(device.y() / s));
    }
    static void move(QWidget *view, const QPoint &p)
    {
        QMouseEvent event(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Types into the function search and picks the first phrase offered.
    static void search(MainWindow *window, const QString &text)
    {
        SearchWidget *search = window->searchWidget;
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), text);
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->index(0, 0).data().toString(), text);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void stroke(QWidget *view, const QList<QPoint> &points)
    {
        QTest::mouseMove(view, points.first());
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, points.first());
        for (const QPoint &p : points.mid(1))
            move(view, p);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, points.last());
    }

private slots:
    void subjectOnAPlainColour()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        QVERIFY(frame.openPhoto(subjectPhoto()));
        Document *doc = frame.document();
        const Preset opened = doc->preset;
        const int entryPos = doc->historyPos;

        QVERIFY(!form->actionForeground_extraction->isVisible());
        search(window, QStringLiteral("Remove background"));
        auto *panel = qobject_cast<FgExtractWidget *>(window->toolPanel(PanelRow::FgExtract));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), 20);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QWidget *view = window->cpuRenderer;
        view->update();
        QApplication::processEvents();
        QTest::qWait(50);

        // One object stroke across the disc, one background stroke around it.
        stroke(view, {widgetAt(doc, view, {280, 240}), widgetAt(doc, view, {320, 250}), widgetAt(doc, view, {360, 240})});
        panel->form().s1BgRadioButton->click();
        QList<QPoint> ring;
        for (int i = 0; i <= 36; ++i) {
            const double a = i * M_PI / 18;
            ring << widgetAt(doc, view, Subject.center() + QPointF(150 * std::cos(a), 150 * std::sin(a)));
        }
        stroke(view, ring);
        QCOMPARE(panel->form().infoLabel->text(), QStringLiteral("Click \"Next\" and fix the shortcomings"));
        const FgExtractPreset &fg = doc->preset.fgExtractPreset;
        const float k = FgExtract::instance()->workScale;
        QCOMPARE(int(fg.mask.constScanLine(int(240 * k))[int(320 * k)]), 255);
        QCOMPARE(int(fg.mask.constScanLine(int(20 * k))[int(20 * k)]), 0);

        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 1);
        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 2);
        QCOMPARE(panel->form().nextButton->text(), QStringLiteral("Apply"));
        // The catalogue: the own-picture tile, then the eight shipped backgrounds.
        QTRY_COMPARE(panel->form().previewWidget->count(), 9);

        // A plain white-ish colour: the render shows the disc on it.
        panel->form().colorWidget->setColor(rgb8{250, 250, 250});
        emit panel->form().colorWidget->valueChanged();
        QTest::qWait(50);
        const QImage shown = frame.shownImage();
        const QPoint centre = (doc->transform.map(Subject.center()) - doc->viewRect.topLeft()).toPoint();
        const QPoint corner = (doc->transform.map(QPointF(20, 20)) - doc->viewRect.topLeft()).toPoint();
        QVERIFY(qRed(shown.pixel(centre)) > 200 && qBlue(shown.pixel(centre)) < 90);
        QCOMPARE(shown.pixel(corner), qRgb(250, 250, 250));

        // The object saved with a transparent background.
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("object.png"));
        MainWindow::setSaveDialogRunner([&](QWidget *, const QString &, const QString &, const QString &, QString *) { return saved; });
        panel->form().presetButton->click();
        MainWindow::setSaveDialogRunner(nullptr);
        const QImage object(saved);
        QVERIFY(!object.isNull());
        QCOMPARE(object.size(), QSize(640, 480));
        QCOMPARE(qAlpha(object.pixel(20, 20)), 0);
        QCOMPARE(qAlpha(object.pixel(320, 240)), 255);
        QCOMPARE(engine->mode(), 20);

        // Apply: the composition is the photo, one undo step.
        panel->form().nextButton->click();
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.fgExtractUsed);
        QCOMPARE(doc->preset.mainImg.size(), QSize(640, 480));
        QCOMPARE(doc->preset.originImg.pixel(20, 20), qRgb(250, 250, 250));
        QVERIFY(qRed(doc->preset.originImg.pixel(320, 240)) > 200);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(engine->historyEnabled);
        form->actionUndo->trigger();
        QCOMPARE(doc->historyPos, entryPos);
        QCOMPARE(doc->preset.originImg.pixel(20, 20), opened.originImg.pixel(20, 20));
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.originImg.pixel(20, 20), qRgb(250, 250, 250));

        // A second run, cancelled after a stroke, leaves the document as it was.
        const Preset before = doc->preset;
        const int beforePos = doc->historyPos;
        search(window, QStringLiteral("Replace background"));
        QCOMPARE(engine->mode(), 20);
        view->update();
        QApplication::processEvents();
        stroke(view, {widgetAt(doc, view, {100, 100}), widgetAt(doc, view, {140, 100})});
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.isEqual(before, false, false, false));
        QCOMPARE(doc->preset.originImg, before.originImg);
        QCOMPARE(doc->historyPos, beforePos);
    }
};

QTEST_MAIN(TestFgExtractEndToEnd)
#include "tst_fgextracte2e.moc"
