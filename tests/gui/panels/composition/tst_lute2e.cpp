// The 3D LUT tool tried as a new user would, through the real main window: open
// a photo, Tools > 3D LUT, pick a look from the catalogue, strength 40, Apply;
// open it again from the tools page and Cancel; then "Open LUT..." with a .cube
// file and with a malformed one. Screenshots go to e2e-shots/ beside the build's programs.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/lutloader.h"
#include "platform/apppaths.h"
#include "render/cpu/cpurenderer.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "gui/dialogs/yesnodialog.h"
#include "render/gl/glwidget.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QVector3D>

#include <cmath>
#include <functional>
#include <QScopeGuard>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;
using ToolFrameHarness::savedRender;

namespace {

// Sends a real mouse click to the viewport, so the list's own hit testing takes part. An item
// outside the visible part has a rectangle outside the viewport, which is why the list scrolls
// first.
void clickItem(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}



// A table as a function of the grid point (r, g, b), component k, on n points an axis.
using Grid = std::function<double(int r, int g, int b, int k)>;

// The photo looked up in the grid by trilinear interpolation over the input range lo..hi
// of each axis, then mixed with it at percent, to whole levels.
QImage lookedUp(const QImage &photo, const Grid &grid, int n, int percent, const QVector3D &lo = QVector3D(0, 0, 0),
                const QVector3D &hi = QVector3D(1, 1, 1))
{
    // Three bytes per pixel in the order red, green, blue let px advance by 3. Rows may carry
    // padding at their end, so each row starts from scanLine() again.
    QImage out = photo.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uchar *px = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, px += 3) {
            int l[3], h[3];
            double f[3];
            for (int c = 0; c < 3; ++c) {
                // Maps the level to a position between grid points. With red range 0.1..0.8 and n
                // = 5, level 128 is 0.502, which lies 0.574 of the way through the range and so at
                // 2.297: between points 2 and 3, with a fraction of 0.297. Levels outside the
                // range are held at its ends.
                const double at = std::clamp((px[c] / 255.0 - lo[c]) / (hi[c] - lo[c]), 0.0, 1.0) * (n - 1);
                l[c] = std::min(int(at), n - 1);
                // At the top of the range the position is exactly n - 1. The upper neighbour is
                // then held at the same point and the fraction is 0, so the grid is not asked for
                // a point beyond its edge.
                h[c] = std::min(l[c] + 1, n - 1);
                f[c] = at - l[c];
            }
            uchar mixed[3];
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                for (int corner = 0; corner < 8; ++corner) {
                    // The three bits of corner choose the lower or upper neighbour on each axis;
                    // corner 5 is upper red, lower green, upper blue. The eight weights add up to
                    // 1.
                    const bool R = corner & 1, G = corner & 2, B = corner & 4;
                    sum += (R ? f[0] : 1 - f[0]) * (G ? f[1] : 1 - f[1]) * (B ? f[2] : 1 - f[2])
                           * grid(R ? h[0] : l[0], G ? h[1] : l[1], B ? h[2] : l[2], k);
                }
                // Photo and table are mixed before the single rounding. A level of 200 and a table
                // value of 0.5 at 40 percent give 200 * 0.6 + 127.5 * 0.4 = 171. At 0 percent the
                // photo's level comes back exactly.
                mixed[k] = uchar(std::clamp(std::lround(px[k] * (100 - percent) / 100.0 + sum * 255.0 * percent / 100.0), 0L, 255L));
            }
            std::copy_n(mixed, 3, px);
        }
    }
    return out;
}

// The largest channel difference of two images; 999 when their sizes differ.
int worst(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 999;
    // Both sides are brought to the same three channels, so an alpha channel or another byte order
    // does not count as a difference. The inner loop stops at width * 3 and leaves row padding
    // out.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    int w = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int i = 0; i < x.width() * 3; ++i)
            w = std::max(w, std::abs(int(x.constScanLine(r)[i]) - int(y.constScanLine(r)[i])));
    return w;
}

} // namespace

// The first test turns the GPU view off and follows edit state, history and messages; the second
// forces the GPU view and compares pixels with tables computed here. The dialog runners, the event
// observer and the GPU preference reach beyond one test, so they are put back before a test ends,
// mostly by scope guards.
class TestLutEndToEnd : public QObject
{
    Q_OBJECT
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/lut")};

    void shoot(QWidget *window, const QString &name)
    {
        // QVERIFY leaves only this helper when it fails: the test is marked as failed, but the
        // caller goes on.
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase() { QVERIFY(m_shots.mkpath(QStringLiteral("."))); }

    void newUser()
    {
        QStringList events, warnings;
        // Keeps the first three fields of an event, joined by slashes, so an event whose third
        // field is empty ends in a slash, as in "Lut/Cancel/".
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 3).join('/'); });
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        // The hooks hold references to the local lists above. The guard also runs when a failed
        // check returns early, so no hook is left pointing at a list that is gone.
        const auto restore = qScopeGuard([] {
            MainWindow::setOpenDialogRunner(nullptr);
            MainWindow::setWarningRunner(nullptr);
            UsageTracker::setEventObserver(nullptr);
        });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        LutWidget *panel = window->lutWidget;
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        QVERIFY(panel && page);
        qApp->installEventFilter(window);
        // Declared after frame and therefore destroyed before it, so the filter is taken off the
        // application while the window still exists.
        const auto unfilter = qScopeGuard([window] { qApp->removeEventFilter(window); });
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        // The starting point for the history checks. They count from here, so they do not depend
        // on how many steps opening the photo made.
        const int entry = doc->historyPos;

        // Tools > 3D LUT: the catalogue fills with previews of this photo.
        QVERIFY(form->action3D_LUT->isEnabled());
        QVERIFY(page->lutButton->isEnabled());
        form->action3D_LUT->trigger();
        // Opening the tool switches the engine to mode 23; both Apply and Cancel below must bring
        // it back to 6, with the tools page in front again.
        QCOMPARE(engine->mode(), 23);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!form->menuRotateImage->isEnabled());
        QListWidget *list = panel->form().previewWidget;
        const int looks = LutLoader::catalogue(engine->lutLoader->folders(), "").size();
        QVERIFY(looks >= 12);
        QTRY_COMPARE(list->count(), looks);
        // The list is first filled with placeholders, and a name is known only once that item's
        // preview has arrived. Waiting for as many names as looks therefore waits for all
        // previews, for up to two minutes.
        QTRY_COMPARE_WITH_TIMEOUT(panel->itemNames().size(), looks, 120000);
        QCOMPARE(panel->itemNames().value(list->item(0)), QStringLiteral("Identity"));
        // Placeholders are plain grey, so any other colour here means that a preview was really
        // drawn.
        QVERIFY(panel->itemWidget(list->item(3))->image->pixel(10, 10) != QColor(Qt::gray).rgb());
        shoot(window, QStringLiteral("1-catalogue"));

        // A click shows the look on the photo, the strength popup slides in.
        int row = -1;
        // The row is looked up by name because its place depends on what the catalogue holds.
        for (int i = 0; i < list->count(); ++i)
            if (panel->itemNames().value(list->item(i)) == QStringLiteral("Teal and orange"))
                row = i;
        QVERIFY(row >= 0);
        clickItem(list, row);
        QVERIFY(doc->preset.lutPreset.name.endsWith(QStringLiteral("Teal and orange.cube.bin")));
        QCOMPARE(doc->preset.lutPreset.opacity, 100);
        const QImage full = frame.shownImage();
        QVERIFY2(difference(full, opened) > 2, qPrintable(QString::number(difference(full, opened))));
        QTRY_VERIFY(panel->strengthSlider()->isVisible());
        // The popup's bottom sits 71 px (plus the file strip) above the window's, also after a resize.
        const auto lift = [form] { return 71 + (form->previewWidget->isVisible() ? form->previewWidget->height() : 0); };
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the + 1 to get the edge.
        QCOMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        window->resize(window->width() + 60, window->height() + 40);
        // The popup follows the new window size with a delay, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        QCOMPARE(panel->strengthButton()->geometry().bottom() + 1, window->height() - lift());
        // Showing the file strip lifts both.
        window->fileButtonPressed(!form->previewWidget->isVisible());
        QTRY_COMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        window->fileButtonPressed(!form->previewWidget->isVisible());

        // Strength 40 by the popup's slider.
        panel->strengthSlider()->slider()->setValue(40);
        QCOMPARE(doc->preset.lutPreset.opacity, 40);
        const QImage weaker = frame.shownImage();
        // At 40 percent the picture has to lie between the two others: closer to the opened photo
        // than the full look, yet still visibly changed.
        QVERIFY(difference(weaker, opened) < difference(full, opened));
        QVERIFY(difference(weaker, opened) > 0.5);
        shoot(window, QStringLiteral("2-strength-40"));

        // Apply: one undo step, the LUT stays.
        panel->form().completeButton->click();
        QCOMPARE(events.last(), QStringLiteral("Lut/Apply/From_Catalog"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(form->menuRotateImage->isEnabled());
        QVERIFY(!engine->lutLoader->isRunning());
        // historyPos is an index and size() a count. Starting from 0, one applied step gives
        // position 1 and size 2.
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QVERIFY(doc->history.last().lutPreset.isEqual(doc->preset.lutPreset));
        QCOMPARE(doc->preset.lutPreset.opacity, 40);
        QVERIFY(form->actionUndo->isEnabled());
        // A copy of the state as applied, kept to show that Cancel further down restores it
        // completely.
        const Preset applied = doc->preset;
        const QImage appliedView = frame.shownImage();

        // The tools page's button, another look, Cancel: state and history as before.
        QTest::mouseClick(page->lutButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 23);
        // Taken after the tool is open again. The click on another look adds one step to the
        // history, and Cancel must take away both the step and the entry.
        const int reopen = doc->historyPos;
        QTRY_COMPARE_WITH_TIMEOUT(panel->itemNames().size(), looks, 120000);
        clickItem(list, 0);
        QVERIFY(doc->preset.lutPreset.name.endsWith(QStringLiteral("Identity.cube.bin")));
        // The newly picked look starts at full strength and does not inherit the 40 of the applied
        // one. After Cancel the popup shows 40 again, in line with the restored state.
        QCOMPARE(panel->strengthSlider()->value(), 100);
        QCOMPARE(doc->historyPos, reopen + 1);
        panel->form().cancelButton->click();
        QCOMPARE(events.last(), QStringLiteral("Lut/Cancel/"));
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.isEqual(applied, false, false, true));
        QCOMPARE(panel->strengthSlider()->value(), 40);
        QCOMPARE(doc->historyPos, reopen);
        QCOMPARE(doc->history.size(), reopen + 1);
        QVERIFY(difference(frame.shownImage(), appliedView) < 0.5);

        // "Open LUT..." with a generated .cube applies it; a malformed one warns.
        QTemporaryDir dir;
        const QString cube = dir.filePath(QStringLiteral("negative.cube"));
        QFile file(cube);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two points on each axis make eight rows, with red running fastest. The first row, for
        // black, is white, and the second, for pure red, is cyan: each corner maps to its
        // complement, which gives a negative.
        file.write("TITLE \"negative\"\nLUT_3D_SIZE 2\n1 1 1\n0 1 1\n1 0 1\n0 0 1\n1 1 0\n0 1 0\n1 0 0\n0 0 0\n");
        file.close();
        const QString malformed = dir.filePath(QStringLiteral("malformed.cube"));
        QFile bad(malformed);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Malformed in two ways: the second row has two numbers instead of three, and only two of
        // the eight rows are there.
        bad.write("LUT_3D_SIZE 2\n1 1 1\n0 1\n");
        bad.close();
        QString answer = cube;
        // The runner holds answer by reference, so assigning another path later changes what the
        // next dialog returns without installing a new runner.
        MainWindow::setOpenDialogRunner([&answer](QWidget *, const QString &, const QString &, const QString &) { return answer; });
        form->action3D_LUT->trigger();
        QCOMPARE(engine->mode(), 23);
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        // The edit state names a copy in the user's library, which saved states may read.
        const QString kept = doc->preset.lutPreset.name;
        QCOMPARE(kept, QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut/negative.cube")));
        QFile copy(kept);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy must match the opened file byte for byte, title line included.
        QCOMPARE(copy.readAll(), QByteArray("TITLE \"negative\"\nLUT_3D_SIZE 2\n1 1 1\n0 1 1\n1 0 1\n0 0 1\n1 1 0\n0 1 0\n1 0 0\n0 0 0\n"));
        const QImage negative = frame.shownImage();
        QVERIFY2(difference(negative, appliedView) > 8, qPrintable(QString::number(difference(negative, appliedView))));
        shoot(window, QStringLiteral("3-open-cube"));
        answer = malformed;
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        // The full list is compared, so this also shows that the well-formed file before it raised
        // no warning.
        QCOMPARE(warnings, QStringList{QStringLiteral("Can't load LUT ") + malformed});
        // A file that fails to load leaves the earlier LUT in place, both in the edit state and in
        // the picture.
        QCOMPARE(doc->preset.lutPreset.name, kept);
        QVERIFY(difference(frame.shownImage(), negative) < 0.5);
        // Return on the photo applies, as the Apply button does.
        QTest::keyClick(window->cpuRenderer, Qt::Key_Return);
        QCOMPARE(engine->mode(), 6);
        // The source reported is the file, since the last LUT that loaded came from the dialog and
        // not from a click in the catalogue.
        QCOMPARE(events.last(), QStringLiteral("Lut/Apply/From_File"));
        QCOMPARE(doc->preset.lutPreset.name, kept);
    }

    // The shipped coffee photo in the GPU view at 100 %: a shipped look and a user's own
    // .cube (a non-ASCII name, an input range of its own) at strengths 0, 40 and 100. The
    // saved render is the table looked up by trilinear interpolation and mixed by the
    // strength, 0 the photo itself; the view shows what is saved.
    void looksMatchTheirTables()
    {
        // Comes before the frame, so that the GPU choice is already made when the window is built.
        ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        // A machine without a GPU view skips the test instead of failing it.
        if (!window->glWidget)
            QSKIP("no GPU view on this display");
        const auto cpuAgain = qScopeGuard([window] { window->setGpuPreference(false); });
        Engine *engine = Engine::instance();
        LutWidget *panel = window->lutWidget;
        // Any yes/no question raised while the photo opens is answered with No at once, so no
        // modal dialog holds up the test. The runner is taken away straight after.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(TestSupport::fixture(QStringLiteral("skimage/coffee.png")), false);
        YesNoDialog::setRunner(nullptr);
        Document *doc = frame.document();
        QVERIFY(doc);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        // At scale 1 the view shows one pixel for each pixel of the photo. The comparison of view
        // and saved render needs this, as worst() returns 999 for differing sizes.
        QCOMPARE(doc->scale, 1.0f);
        const QImage photo = QImage(TestSupport::fixture(QStringLiteral("skimage/coffee.png"))).convertToFormat(QImage::Format_RGB888);
        // Runs one look through the three strengths: first the saved render against the table
        // computed here, then the view against the saved render. A failed check leaves only this
        // lambda, so the test is marked as failed while the code after the call still runs.
        const auto check = [&](const QString &look, const Grid &grid, int n, const QVector3D &lo, const QVector3D &hi) {
            for (int percent : {100, 40, 0}) {
                panel->strengthSlider()->slider()->setValue(percent);
                QCOMPARE(doc->preset.lutPreset.opacity, percent);
                const QImage saved = savedRender();
                const QImage expected = lookedUp(photo, grid, n, percent, lo, hi);
                const int off = worst(saved, expected);
                // At strength 0 the render must equal the photo exactly. At the others one level
                // of difference is allowed, for rounding.
                QVERIFY2(percent == 0 ? off == 0 : off <= 1, qPrintable(QStringLiteral("%1 at %2: saved %3 off").arg(look).arg(percent).arg(off)));
                // Makes sure that the look does something at all; a table that changed nothing
                // could otherwise match its own lookup.
                if (percent == 100)
                    QVERIFY(difference(saved, photo) > 4);
                // The view is computed again at the current strength before it is grabbed.
                engine->compute();
                const int view = worst(ToolFrameHarness::gpuView(window), saved);
                QVERIFY2(view <= 1, qPrintable(QStringLiteral("%1 at %2: view %3 off").arg(look).arg(percent).arg(view)));
            }
        };

        window->form()->action3D_LUT->trigger();
        QCOMPARE(engine->mode(), 23);
        QListWidget *list = panel->form().previewWidget;
        QTRY_COMPARE(list->count(), LutLoader::catalogue(engine->lutLoader->folders(), "").size());
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (panel->itemPaths().value(list->item(i)).endsWith(QStringLiteral("/Teal and orange.cube.bin")))
                row = i;
        QVERIFY(row >= 0);
        clickItem(list, row);
        const QString shipped = panel->itemPaths().value(list->item(row));
        QCOMPARE(doc->preset.lutPreset.name, shipped);
        QFile bin(shipped);
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QDataStream in(&bin);
        // QDataStream reads a float as eight bytes unless single precision is set; the table holds
        // four for each value.
        in.setFloatingPointPrecision(QDataStream::SinglePrecision);
        qint32 n = 0;
        in >> n;
        // Checked before the allocation below, because the size of the table grows with the cube
        // of n: 65 points already mean 823875 floats.
        QVERIFY(n >= 2 && n <= 65);
        std::vector<float> table(size_t(n) * n * n * 3);
        for (float &v : table)
            in >> v;
        // The status stays Ok only if the file really held every value asked for.
        QCOMPARE(in.status(), QDataStream::Ok);
        check(QStringLiteral("Teal and orange"), [&table, n](int r, int g, int b, int k) {
            // Red runs fastest, then green, then blue, with three floats for each point. With n =
            // 2, the point red 1, green 0, blue 1 starts at ((1 * 2 + 0) * 2 + 1) * 3 = 15.
            return table[((size_t(b) * n + size_t(g)) * n + size_t(r)) * 3 + size_t(k)];
        }, n, QVector3D(0, 0, 0), QVector3D(1, 1, 1));

        // A bent table over red 0.1..0.8 and green 0..0.6, opened with "Open LUT...".
        const Grid bent = [](int r, int g, int b, int k) {
            // Each output channel follows a different input in a different way: red the root of
            // red, green a line over blue from 0.25 to 0.75, blue the square of green. Axes
            // swapped anywhere on the way would change the picture.
            return k == 0 ? std::sqrt(r / 4.0) : k == 1 ? 0.25 + b / 8.0 : (g / 4.0) * (g / 4.0);
        };
        QByteArray text("TITLE \"bent\"\nDOMAIN_MIN 0.1 0 0\nDOMAIN_MAX 0.8 0.6 1\nLUT_3D_SIZE 5\n");
        // Blue is the outermost loop and red the innermost, which is the row order of a .cube
        // file. Six decimals keep the error of the text far below one level.
        for (int b = 0; b < 5; ++b)
            for (int g = 0; g < 5; ++g)
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 3; ++k)
                        text += QByteArray::number(bent(r, g, b, k), 'f', 6) + (k < 2 ? " " : "\n");
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("caf\u00e9 \u6696\u304b\u3044.cube"));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        MainWindow::setOpenDialogRunner([&own](QWidget *, const QString &, const QString &, const QString &) { return own; });
        const auto undialog = qScopeGuard([] { MainWindow::setOpenDialogRunner(nullptr); });
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        // Only the file name is compared, since the edit state names a copy in another folder. The
        // accented and Japanese letters must survive the copying.
        QCOMPARE(QFileInfo(doc->preset.lutPreset.name).fileName(), QFileInfo(own).fileName());
        // The limits repeat the DOMAIN lines of the text above; the two have to be changed
        // together.
        check(QStringLiteral("own"), bent, 5, QVector3D(0.1f, 0, 0), QVector3D(0.8f, 0.6f, 1));
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 6);
    }
};

QTEST_MAIN(TestLutEndToEnd)
#include "tst_lute2e.moc"
