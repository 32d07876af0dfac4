#pragma once
// The main window with recording tool panels in place of (or beside) the real
// ones, for tests that drive tools end to end: open a photo, open a tool,
// change a control, apply or cancel, and look at the history and the buttons.
// A test file that uses it adds "// test-sources: ../support/toolframeharness.cpp".
#include "gui/panels/toolpanel.h"
#include "gui/shell/mainwindow/mainwindow.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

struct Document;

namespace ToolFrameHarness {

// A panel that records every call the main window makes on it ("name:call") in
// a journal shared by all panels, and edits one int of the Preset through its
// single control.
class RecordingPanel : public ToolPanel
{
public:
    using Field = std::function<int &(Preset &)>;

    RecordingPanel(PanelRow row, QStringList *journal, QWidget *parent);

    PanelRow row() const { return m_row; }
    QString name() const { return QLatin1String(panelRowName(m_row)); }

    // The field the control edits (none by default).
    void setField(Field field) { m_field = std::move(field); }
    // The control: a user change emits valueChanged.
    int value() const { return m_value; }
    void changeValue(int value);
    // What leave() answers; false refuses to close.
    bool leaveAnswer = true;
    QString usage;
    int applyCount = 0;
    // Steps of changeBrushSize, in order.
    QList<int> brushSteps;

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return usage; }
    void apply() override;
    bool leave(bool confirm) override;
    void cancel() override;
    // Records "applySearchKey" and keeps "suffix=value" in searchKeys.
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    QStringList searchKeys;
    void changeBrushSize(int step) override { brushSteps << step; }

private:
    void record(const char *call);

    PanelRow m_row;
    QStringList *m_journal;
    Field m_field;
    int m_value = 0;
};

// Every tool-area row.
QList<PanelRow> allRows();

// Mean absolute difference of two pictures of one size, per channel (1e9 for other sizes).
double difference(const QImage &a, const QImage &b);

// The widget point over image point of doc's working image in view.
QPoint widgetPoint(const Document *doc, const QPointF &image, const QWidget *view);
// A left-button drag on view through path: the pointer rests over the start (the
// overlay paints and the tool learns its view), then the rest after which the
// history takes the step.
void drag(QWidget *view, const QVector<QPoint> &path);
// The same from from to to in four moves.
void drag(QWidget *view, const QPoint &from, const QPoint &to);
// steps + 1 evenly spaced points from a to b.
QVector<QPoint> line(const QPoint &a, const QPoint &b, int steps);

// Types typed into the window's function search and takes the first suggestion,
// which must begin with entry (a failed check fails the running test).
void chooseBySearch(MainWindow *window, const QString &typed, const QString &entry);

// Whether the effects catalogue's loader finished and every effect has its preview.
bool effectPreviewsArrived(class EffectsWidget *panel);

// The GPU view on, with the software rasteriser of the test display standing in
// for a GPU and the GPU question already answered.
void forceGpuView();
// The photo as the GPU view shows it, after 300 ms of events.
QImage gpuView(MainWindow *window);
// The saved render of the current document's state now (the synchronous full render).
QImage savedRender();

// Owns a main window whose rows in doubles are recording panels; rows in
// failing fail their creation. The window is shown at 1000 x 700.
class Frame
{
public:
    explicit Frame(const QList<PanelRow> &doubles = allRows(), const QList<PanelRow> &failing = {});
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    MainWindow *window() const { return m_window.get(); }
    RecordingPanel *panel(PanelRow row) const;
    QStringList &journal() { return m_journal; }

    // Writes a JPEG test photo of size with a soft gradient and opens it; false
    // when it did not become the current document.
    bool openPhoto(const QSize &size = QSize(640, 480));
    // The same with a picture of the test's own.
    bool openPhoto(const QImage &image);
    Document *document() const;
    // Opens the shipped photo name (a path under the fixtures folder) in the view in use,
    // answering No to continuing earlier edits; its document, null when none opened.
    Document *openFixture(const QString &name);
    // Opens the photo at path on the CPU view with the face models loading as at start-up,
    // answering No to continuing earlier edits; its document, null when none opened.
    Document *openWithFaceModels(const QString &path);
    // The picture the CPU view shows once no render runs or waits (null if it never settles).
    QImage shownImage() const;
    // The panel's control changes the field and the view re-renders.
    void connectCompute(PanelRow row);

private:
    QTemporaryDir m_dir;
    QStringList m_journal;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace ToolFrameHarness
