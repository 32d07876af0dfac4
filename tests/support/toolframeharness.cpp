/*
 * Runs a real main window under test: a frame builds it with chosen tool rows replaced by
 * recording panels, opens photos in it, and free functions feed it mouse and key input and fetch
 * pictures to compare. Panel creation and the answer to the dialog on earlier edits are steered by
 * static hooks, set just before the call that needs them and cleared right after. The engine is
 * one shared instance, so the current document belongs to it and not to a frame, and a frame
 * closes that document when it ends.
 */
#include "toolframeharness.h"

#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/search/searchwidget.h"
#include "render/cpu/cpurenderer.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QTest>

namespace ToolFrameHarness {

RecordingPanel::RecordingPanel(PanelRow row, QStringList *journal, QWidget *parent)
    : ToolPanel(parent)
    , m_row(row)
    , m_journal(journal)
{
    setObjectName(name());
}

// A null journal only turns the recording off; the panel behaves the same otherwise.
void RecordingPanel::record(const char *call)
{
    if (m_journal)
        m_journal->append(name() + QLatin1Char(':') + QLatin1String(call));
}

// The value is stored before the signal goes out, so a slot that reads the preset back through
// readPreset gets the new one. Setting the same value again still emits.
void RecordingPanel::changeValue(int value)
{
    m_value = value;
    emit valueChanged();
}

void RecordingPanel::readPreset(Preset &preset)
{
    record("readPreset");
    if (m_field)
        m_field(preset) = m_value;
}

// One accessor serves both directions and returns a writable reference, hence the const_cast. The
// preset is only read here, so the accessor itself must not write to it.
void RecordingPanel::setPreset(const Preset &preset)
{
    record("setPreset");
    if (m_field)
        m_value = m_field(const_cast<Preset &>(preset));
}

void RecordingPanel::setDefault(const Preset &) { record("setDefault"); }

// As in apply and cancel, the call is recorded before the base class runs, so whatever the base
// calls on this panel in turn lands later in the journal.
void RecordingPanel::storeCurrentPreset()
{
    record("storeCurrentPreset");
    ToolPanel::storeCurrentPreset();
}

void RecordingPanel::apply()
{
    record("apply");
    ++applyCount;
    ToolPanel::apply();
}

// A refusal is still journalled, but the base class never hears of the attempt.
bool RecordingPanel::leave(bool confirm)
{
    record(confirm ? "leave(true)" : "leave(false)");
    if (!leaveAnswer)
        return false;
    return ToolPanel::leave(confirm);
}

void RecordingPanel::cancel()
{
    record("cancel");
    ToolPanel::cancel();
}

bool RecordingPanel::applySearchKey(const QString &suffix, const QVariant &value, Preset &)
{
    record("applySearchKey");
    searchKeys << suffix + QLatin1Char('=') + value.toString();
    return true;
}

QList<PanelRow> allRows()
{
    QList<PanelRow> rows;
    for (int i = 0; i < PanelRowCount; ++i)
        rows << PanelRow(i);
    return rows;
}

// A row in both lists fails, since failing is looked at first. Returning true means the row is
// settled, even with a null panel; false leaves it to the window's own creation.
Frame::Frame(const QList<PanelRow> &doubles, const QList<PanelRow> &failing)
{
    MainWindow::setPanelFactory([this, doubles, failing](PanelRow row, QWidget *parent, ToolPanel *&panel) {
        if (failing.contains(row)) {
            panel = nullptr;
            return true;
        }
        if (!doubles.contains(row))
            return false;
        panel = new RecordingPanel(row, &m_journal, parent);
        return true;
    });
    m_window = std::make_unique<MainWindow>();
    // The factory is static and captures this frame, so it must not stay behind for a window made
    // later.
    MainWindow::setPanelFactory(nullptr);
    m_window->resize(1000, 700);
    m_window->show();
    QTest::qWaitForWindowExposed(m_window.get());
}

// The renderer is waited for before the document it may be drawing is closed. The window goes
// while the journal still exists, because its panels hold a pointer to it.
Frame::~Frame()
{
    Engine *engine = Engine::instance();
    engine->waitRenderer();
    engine->closeDocument();
    engine->setMode(0);
    m_window.reset();
}

namespace {
// Opens path in window, answering No to continuing earlier edits.
void openUnedited(MainWindow *window, const QString &path)
{
    YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
    window->openImageAction(path, false);
    YesNoDialog::setRunner(nullptr);
}
} // namespace

Document *Frame::openFixture(const QString &name)
{
    openUnedited(m_window.get(), TestSupport::fixture(name));
    return document();
}

Document *Frame::openWithFaceModels(const QString &path)
{
    if (Engine::useGpu())
        m_window->setGpuPreference(false);
    Engine::instance()->faceRecognize->startLoader();
    openUnedited(m_window.get(), path);
    return document();
}

// The cast is unchecked: ask only for rows that were given as doubles, as a real panel would be
// taken for a recording one.
RecordingPanel *Frame::panel(PanelRow row) const
{
    return static_cast<RecordingPanel *>(m_window->toolPanel(row));
}

bool Frame::openPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(200, 170, 120));
    gradient.setColorAt(1, QColor(60, 110, 160));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return openPhoto(image);
}

bool Frame::openPhoto(const QImage &image)
{
    // Shared by all frames, so no two photos of a run have the same file name.
    static int counter = 0;
    const QString path = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(++counter));
    if (!image.save(path, "JPG", 95))
        return false;
    // A photo opened before is opened unedited.
    YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
    m_window->openImageAction(path, false);
    YesNoDialog::setRunner(nullptr);
    const Document *doc = document();
    // Canonical paths resolve symbolic links, so a temporary folder reached through one still
    // compares equal.
    return doc && QFileInfo(doc->path).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
}

// The loader's wait comes first, then the events that its thread may have queued for this one. An
// empty catalogue counts as not arrived.
bool effectPreviewsArrived(EffectsWidget *panel)
{
    Engine::instance()->effectsLoader->wait();
    QCoreApplication::processEvents();
    const auto entries = panel->entries();
    if (entries.isEmpty())
        return false;
    for (const QVector<EffectEntry> &list : entries)
        for (const EffectEntry &e : list)
            if (e.title.isNull())
                return false;
    return true;
}

// Sets both the stored settings and the values already in memory. Nothing here undoes it, so it
// holds for the rest of the process.
void forceGpuView()
{
    qputenv(GpuAcceptance::ForceSwitch, "1");
    QSettings settings;
    settings.setValue(QStringLiteral("CheckGpuWindow"), true);
    settings.setValue(QStringLiteral("Preferences/useGpu"), true);
    AppPreferences::instance().useGpu = true;
    Engine::setUseGpu(true);
}

// Needs an open document, whose view rectangle cuts the photo out of the framebuffer.
QImage gpuView(MainWindow *window)
{
    QTest::qWait(300); // events delivered, asleep between them
    const Document *doc = Engine::instance()->currentDocument();
    return window->glWidget->grabFramebuffer().copy(doc->viewRect.toRect()).convertToFormat(QImage::Format_RGB888);
}

QImage savedRender()
{
    Engine *engine = Engine::instance();
    engine->computeSync();
    CpuViewPort *renderer = engine->cpuRenderer();
    QImage *result = renderer ? renderer->resultImage() : nullptr;
    // Taken before the renderer's result is deleted; the image keeps its own hold on the pixels.
    // Without a renderer or a result it is null.
    const QImage saved = result ? result->convertToFormat(QImage::Format_RGB888) : QImage();
    if (renderer)
        renderer->deleteResultImage();
    return saved;
}

// For one pixel, (10, 20, 30) against (13, 20, 24) gives (3 + 0 + 6) / 3 = 3. Rows are read
// through constScanLine, since their ends may be padded.
double difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return 1e9;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += qAbs(int(p[i]) - int(q[i]));
    }
    return sum / (3.0 * x.width() * x.height());
}

Document *Frame::document() const { return Engine::instance()->currentDocument(); }

QImage Frame::shownImage() const
{
    CpuRenderer *view = m_window->cpuRenderer;
    if (!view)
        return QImage();
    // Each finish may start the merged follow-up render: the picture is taken once none
    // runs, however slow the machine. A view still drawing after the limit gives no
    // picture rather than the one of an older state.
    QElapsedTimer timer;
    timer.start();
    // The limit is checked only between waits, so one long render can overrun it.
    do {
        view->wait();
        QCoreApplication::processEvents();
    } while (view->isRendering() && timer.elapsed() < 300000);
    if (view->isRendering()) {
        qWarning("the view was still drawing after five minutes");
        return QImage();
    }
    const QImage *front = view->frontImage();
    return front ? front->copy() : QImage();
}

// Each call adds a connection: calling it twice for a row computes twice per change.
void Frame::connectCompute(PanelRow row)
{
    if (RecordingPanel *recording = panel(row))
        QObject::connect(recording, &ToolPanel::valueChanged, Engine::instance(), &Engine::compute);
}

// The transform gives device pixels, while widget events use logical ones: at a ratio of 2, device
// (301, 150) becomes (151, 75).
QPoint widgetPoint(const Document *doc, const QPointF &image, const QWidget *view)
{
    const QPointF device = doc->transform.map(image);
    const double s = double(view->devicePixelRatioF());
    return QPoint(qRound(device.x() / s), qRound(device.y() / s));
}

// The path needs at least one point; with just one it is a press and release without moves.
void drag(QWidget *view, const QVector<QPoint> &path)
{
    QTest::mouseMove(view, path.first());
    QTest::qWait(30);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, path.first());
    for (const QPoint &p : path.mid(1)) {
        // Built by hand so that the move reports the left button as held, and sent directly so
        // that every point arrives in order.
        QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, path.last());
    QTest::qWait(400); // the history takes the step once the mouse rests
}

void drag(QWidget *view, const QPoint &from, const QPoint &to) { drag(view, line(from, to, 4)); }

QVector<QPoint> line(const QPoint &a, const QPoint &b, int steps)
{
    QVector<QPoint> points;
    // Multiplying before dividing keeps the end exact, as QPoint rounds each division: from 0 to
    // 10 in 4 steps gives 0, 3, 5, 8, 10, while dividing first would end at 12. Steps must be at
    // least 1.
    for (int i = 0; i <= steps; ++i)
        points << a + (b - a) * i / steps;
    return points;
}

// A failed check returns from this function only, so the caller runs on unless it tests for the
// failure itself.
void chooseBySearch(MainWindow *window, const QString &typed, const QString &entry)
{
    SearchWidget *search = window->searchWidget;
    QVERIFY(search);
    // The line edit can take the keyboard focus only in the active window.
    QApplication::setActiveWindow(window);
    search->lineEdit()->setFocus();
    QTRY_VERIFY(search->lineEdit()->hasFocus());
    QTest::keyClicks(search->lineEdit(), typed);
    QAbstractItemView *popup = search->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QVERIFY2(popup->model()->index(0, 0).data().toString().startsWith(entry),
             qPrintable(popup->model()->index(0, 0).data().toString()));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace ToolFrameHarness
