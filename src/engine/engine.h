#pragma once
// The editor's hub: the open document, the tool mode, the view placement and the
// recompute of edits. Every panel and view reaches it through Engine::instance().
// Lives on the GUI thread.
#include "engine/document.h"
#include "engine/brushdab.h"
#include "engine/canvastool.h"
#include "render/gl/glviewhost.h"
#include "imagefiles/imagereader.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTransform>
#include <QTranslator>
#include <QDateTime>
#include <QList>
#include <QVector>

#include <atomic>
#include <functional>

class CpuViewPort;
class PhotoDecoder;
class GLWidget;
class PreviewLoader;
class EffectsLoader;
class LutLoader;
class FaceRecognize;
class ToneTexturesLoader;
class Label;
class LabelPresetLoader;
class QJsonObject;
class QKeyEvent;
class QThread;
class QWidget;
struct Effect;

// Panels the main window registers; the engine only keeps their pointers.
class GlamourWidget;
class FaceSelector;
class GlamourLoader;
class FacePlasticWidget;
class CropWidget;
class Crop;
class Clipart;
class FgExtract;
class Geometry;
class GeometryWidget;
class EffectsWidget;
class ToneWidget;
class FgExtractWidget;
class DenoiseWidget;
class LabelWidget;
class VignettingWidget;
class GrainWidget;
class BasicCorrectionWidget;
class ColorCorrectionWidget;
class SharpnessWidget;
class ModePanel;
class CompositionWidget;
class RetouchWidget;
class SearchWidget;
class ViewControlPanel;
class DebugWidget;

// MD5 digest of the UTF-8 bytes of text as 32 lower-case hexadecimal characters.
QString md5Hex(const QString &text);
struct EditedFileRecord;
class CurveWidget;
class AutoWidget;
class LutWidget;
class ToolHeader;
class ClipartWidget;
class Preview;
class SunraysWidget;
class Sunrays;
class ColoringWidget;
class HistogramWidget;
class RawPresetWidget;
struct EnginePlugins;

// Image to view: translate(centre), scale(s), translate(-position), translate(-imageCentre).
QTransform composeViewTransform(const QPointF &viewCentre, float scale, const QPointF &position, const QPointF &imageCentre);
// The rectangle from the mapped top-left corner to the mapped bottom-right corner
// (width and height may come out negative).
QRectF mapRectByCorners(const QRectF &rect, const QTransform &transform);

// Width of effect and portrait preview thumbnails: 135 logical pixels in device pixels.
int previewThumbnailWidth();
// Replaces every byte of every scan line by its complement (a null image is left alone).
void invertImage(QImage &image);

#define ENGINE_REGISTRY_ENTRY(Type, name, Setter)                                                                      \
public:                                                                                                                \
    void Setter(Type *widget) { m_##name = widget; }                                                                   \
    Type *name() const { return m_##name; }                                                                            \
                                                                                                                       \
private:                                                                                                               \
    Type *m_##name = nullptr;

class Engine : public QObject, public GlViewHost
{
    Q_OBJECT
public:
    enum OpenError { OpenFailed = 0, OpenedReduced = 2, Opened = 3 };
    Q_ENUM(OpenError)

    // Working images hold at most this many bytes in 8-bit RGB (75 MiB).
    static constexpr qint64 ImageByteLimit = qint64(75) * 1024 * 1024;
    static constexpr float MinViewScale = 0.005f;
    static constexpr float MaxViewScale = 32.0f;
    static constexpr float ZoomStep = 1.15f;
    // Fit factor of the crop, geometry and background-removal tools.
    static constexpr float ToolFitMultiplier = 0.95f;

    static Engine *instance();

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Documents and modes.
    Document *currentDocument() const;
    Document *document() const { return currentDocument(); }
    void setMode(int mode, bool unused = false);

    // Whether the interactive view is the GPU view (preference "Preferences/useGpu",
    // on by default; the GPU check may turn it off). Process-wide.
    static bool useGpu();
    static void setUseGpu(bool on);

    // Opening and closing. open decodes on the worker thread and waits for it. The main
    // window instead starts the decode, keeps handling events while it runs, and then
    // finishes it or cancels it; a cancelled open changes nothing.
    OpenError open(const QString &path);
    // False (nothing started) while an earlier decode is still running.
    bool startOpen(const QString &path);
    bool openDecoding() const;
    // Percent of the running decode.
    int openProgress() const;
    void cancelOpen();
    // Waits for the decode, then makes its photo the document (or reports why not).
    OpenError finishOpen();
    // Why the last open failed (empty after a successful open).
    QString lastOpenError() const { return m_lastOpenError; }
    static QStringList rawFormats();
    static QStringList imageFormats();
    static QStringList supportedFormats();
    static bool isRawFile(const QString &path);
    // Copy of the open file's metadata, once its reader has finished.
    QMap<QString, QString> imageMetadata();
    static bool limitImage(QImage &image);
    // Turns an image stored with the EXIF orientation code into its upright form.
    static QImage orientImage(const QImage &image, int orientation);
    void closeDocument();
    void closeCurrentImage() { closeDocument(); }
    // Undoes what the tools baked into the current document: the crop, the
    // working images and the applied retouch and geometry.
    void resetDocument();
    // Hands the current document's base exposure to the preset records; called
    // whenever the current document or its base state changes.
    void publishDocumentBase();

    // Start-up services.
    QString dataPath() const { return m_dataPath; }
    // Where pasted pictures are kept; trimmed by clearCache.
    QString cacheFolder() const { return m_dataPath + QStringLiteral("cache/"); }
    static void loadFonts();
    static QString languageCode();
    static QString localeResourcePath();
    // Base names (without ".qm") of the interface and Qt translations for a code.
    static QStringList translationFiles(const QString &code);
    void loadTranslators();
    QString utmCampaign() const;

    // View and compute.
    void applyViewScale(float scale, bool needUpdate);
    void computeSync();
    void updateHistogram();
    // Size of the active view in device pixels.
    QSize viewPixelSize() const;
    float lastFitMultiplier() const { return fitMul; }
    void waitRenderer();

    // The GPU views' side of the engine.
    bool renderDocument(bool originView, bool uneditedSource, GlViewDocument &document) override;
    bool openingImage() const override { return computeSuspended; }
    int mode() const override { return m_mode; }
    void computeGeometry(QRectF &rect, QTransform &transform) override;
    bool viewResized(bool originView, float &viewScale, QPointF &viewPosition) override;
    // Input and overlays of both views reach the canvas tool of the current mode
    // (see enginecanvas.cpp).
    void resizeEvent(QWidget *view, QResizeEvent *event) override;
    void mousePressEvent(QWidget *view, QMouseEvent *event) override;
    void mouseMoveEvent(QWidget *view, QMouseEvent *event) override;
    void mouseReleaseEvent(QWidget *view, QMouseEvent *event) override;
    void mouseDoubleClickEvent(QWidget *view, QMouseEvent *event) override;
    // Text labels and stickers over the GPU view (see enginelabels.cpp).
    void drawDecorations(QPainter &painter, QWidget *view, const Preset &state) override;
    void drawOverlay(QPainter &painter, QWidget *view) override;

    // Stops and waits for every thread the engine owns (also run at application exit).
    void stopThreads();
    // G'MIC's command library was unpacked when the engine was built.
    bool gmicLibraryReady() const { return m_gmicLibraryReady; }

    // Views.
    // Registering a GPU view makes the engine its host.
    void setGlWidget(GLWidget *view);
    GLWidget *glWidget() const { return m_glWidget; }
    void setGlWidgetOrigin(GLWidget *view);
    GLWidget *glWidgetOrigin() const { return m_glWidgetOrigin; }
    void setCpuRenderer(CpuViewPort *view) { m_cpuRenderer = view; }
    CpuViewPort *cpuRenderer() const { return m_cpuRenderer; }
    void setCpuRendererOrigin(CpuViewPort *view) { m_cpuRendererOrigin = view; }
    CpuViewPort *cpuRendererOrigin() const { return m_cpuRendererOrigin; }
    // The view that shows the edited photo: the GPU view when it is in use, else the CPU view.
    QWidget *shownView() const;

    ENGINE_REGISTRY_ENTRY(GlamourWidget, glamourWidget, setGlamourWidget)
    ENGINE_REGISTRY_ENTRY(FacePlasticWidget, facePlasticWidget, setFacePlasticWidget)
    ENGINE_REGISTRY_ENTRY(GeometryWidget, geometryWidget, setGeometryWidget)
    ENGINE_REGISTRY_ENTRY(ToneWidget, toneWidget, setToneWidget)
    ENGINE_REGISTRY_ENTRY(FgExtractWidget, fgExtractWidget, setFgExtractWidget)
    ENGINE_REGISTRY_ENTRY(DenoiseWidget, denoiseWidget, setDenoiseWidget)
    ENGINE_REGISTRY_ENTRY(LabelWidget, labelWidget, setLabelWidget)
    ENGINE_REGISTRY_ENTRY(VignettingWidget, vignettingWidget, setVignettingWidget)
    ENGINE_REGISTRY_ENTRY(GrainWidget, grainWidget, setGrainWidget)
    ENGINE_REGISTRY_ENTRY(BasicCorrectionWidget, basicCorrectionWidget, setBasicCorrectionWidget)
    ENGINE_REGISTRY_ENTRY(ColorCorrectionWidget, colorCorrectionWidget, setColorCorrectionWidget)
    ENGINE_REGISTRY_ENTRY(SharpnessWidget, sharpnessWidget, setSharpnessWidget)
    ENGINE_REGISTRY_ENTRY(ModePanel, modePanel, setModePanel)
    ENGINE_REGISTRY_ENTRY(CompositionWidget, compositionWidget, setCompositionWidget)
    ENGINE_REGISTRY_ENTRY(RetouchWidget, retouchWidget, setRetouchWidget)
    ENGINE_REGISTRY_ENTRY(SearchWidget, searchWidget, setSearchWidget)
    ENGINE_REGISTRY_ENTRY(ViewControlPanel, viewControlPanel, setViewControlPanel)
    ENGINE_REGISTRY_ENTRY(DebugWidget, debugWidget, setDebugWidget)
    ENGINE_REGISTRY_ENTRY(CurveWidget, curveWidget, setCurveWidget)
    ENGINE_REGISTRY_ENTRY(AutoWidget, autoWidget, setAutoWidget)
    ENGINE_REGISTRY_ENTRY(ToolHeader, toolHeader, setToolHeader)
    ENGINE_REGISTRY_ENTRY(ClipartWidget, clipartWidget, setClipartWidget)
    ENGINE_REGISTRY_ENTRY(Preview, previewWidget, setPreviewWidget)
    ENGINE_REGISTRY_ENTRY(SunraysWidget, sunraysWidget, setSunraysWidget)
    ENGINE_REGISTRY_ENTRY(ColoringWidget, coloringWidget, setColoringWidget)
    ENGINE_REGISTRY_ENTRY(HistogramWidget, histogram, setHistogram)
    ENGINE_REGISTRY_ENTRY(RawPresetWidget, rawPresetWidget, setRawPresetWidget)

public:
    // The crop tool, created with the engine (its canvas tool of mode 1).
    Crop *crop() const { return m_crop; }
    // The geometry corrections (mode 2), owned by the engine; the canvas slot may be taken over.
    Geometry *geometry() const { return m_geometry; }
    // The background-removal tool (mode 20).
    FgExtract *fgExtractTool() const;
    // The picture-layer tool (mode 24), or null.
    Clipart *clipart() const;
    // Once a clipart panel is registered: the catalogue loader reads "cliparts/".
    void prepareClipartsLoader();
    // Attaches the crop panel to the crop tool: its angle drives the rotation,
    // its reset resets the frame.
    void setCropWidget(CropWidget *widget);
    CropWidget *cropWidget() const { return m_cropWidget; }

private:
    Crop *m_crop = nullptr;
    Geometry *m_geometry = nullptr;
    CropWidget *m_cropWidget = nullptr;

public:
    // Canvas tools, one per slot; null until the tool's owner registers it.
    void setCanvasTool(CanvasSlot slot, CanvasTool *tool) { m_canvasTools[int(slot)] = tool; }
    CanvasTool *canvasTool(CanvasSlot slot) const { return m_canvasTools[int(slot)]; }
    // The face selection of modes 17 and 22 (see tools/faceselector.cpp).
    FaceSelector *faceSelector() const;

    // Keys the main window's event filter hands to the canvas.
    Q_SLOT void keyPressEvent(QKeyEvent *event);
    // True while a handle of the selected label or clipart layer, or the sun
    // marker, is being dragged.
    bool canvasObjectSelected() const;
    // The colouring tool's brush, used for its cursor on the overlay.
    BrushDab coloringBrush{true};
    // Repaints one view after a routed event; unset, the view is updated (tests record the calls).
    std::function<void(QWidget *)> canvasRepaint;

private:
    enum class CanvasRepaint { None, Cpu, Both };
    void repaintCanvas(CanvasRepaint kind);
    void drawColoringCursor(QPainter &painter, QWidget *view, Document *doc);
    CanvasTool *m_canvasTools[int(CanvasSlot::Count)] = {};

public:
    bool normalView = false;
    // A result that arrives on its own (faces found, a timed run) is about to change the
    // edit: the unedited view still held ends first, or its release would put the edit
    // back without it.
    void endNormalView();
    bool computeSuspended = false;
    bool refitOnCompute = false;
    bool spaceHeld = false;
    bool colorPicking = false;
    bool retouchApplied = false;
    bool geometryCommitted = false;
    bool historyEnabled = true;
    bool rawFile = false;
    bool splitView = false;
    std::atomic<bool> faceMaskAbort{false};
    QString fileSuffix;
    ImageReader imageReader;
    int saveResizeUnit = -1;
    int saveDpi = -1;
    double saveWidth = -1;
    double saveHeight = -1;
    int saveInterpolation = -1;
    int saveSharpen = -1;
    std::atomic<int> batchIndex{0};
    QTimer historyTimer;

signals:
    void documentChanged(Document *document);
    void readPreset(Preset &preset);
    void setPreset(Preset preset);
    void zoomChanged();
    void startCompute();
    void setColorizeProgress(int value, int max);
    // Each asks the main window to open one tool or panel.
    void modeColorCorrectionActivate();
    void modeCropActivate();
    void modeGeometryActivate();
    void modeFgExtract();
    void modeDenoise();
    void modeVignettingActivate();
    void modeCompositionActivate();
    void modeRetouchActivate();
    void modeEffectsActivate();
    void modeEffectsMenuActivate();
    void modeToneActivate();
    void modeLabelActivate();
    void modeSpotRemovalActivate();
    void modePatchActivate();
    void modeHealingBrushActivate();
    void modeAdjustmentBrushActivate();
    void modeGraduatedFilterActivate();
    void modeGlamourActivate();
    void modeFacePlasticActivate();
    void modeRedEyesActivate();
    void modeRadialFilterActivate();
    void modeCurveActivate();
    void modeGrainActivate();
    void modeCCBasicActivate();
    void modeCCColorActivate();
    void modeCCSharpnessActivate();
    void modeResizeAndSaveActivate();
    void modeLutActivate();
    void modeClipartActivate();
    void modeSunraysActivate();
    void modeColoringActivate();
    void checkHistoryButtons();
    // Asks the main window to open a file as the new document (its open action).
    void openImageRequested(const QString &path, bool fromTutor);
    // The decode started by startOpen has ended (queued from the worker).
    void openDecoded();
    // Emitted by endNormalView while the unedited view is held (the main window ends it).
    void normalViewEnding();

public slots:
    // restored: the document's saved state was just read (its images are cut even with retouch edits).
    void precompute(bool read = true, bool restored = false);
    void compute();
    void computeOnly();
    void fillMeta();
    void fitRectInView(QRectF rect);
    void fitInView(float mul = 0.99f);
    void fitInViewUpd(float mul, bool needUpdate);
    void view100();
    void zoomIn();
    void zoomOut();
    void zoomInShift(QPointF shift);
    void zoomOutShift(QPointF shift);
    void setScale(float scale);
    void moved(bool needUpdate = true);
    void addPos(QPointF pos, bool needUpdate = true);
    void setPos(QPointF pos, bool needUpdate = true);
    void localHistoryOpen();
    void localHistoryClose();
    void pasteImageFromClipboard();
    void openImageFromClipboard();
    QString saveImageToCache(QImage img);


    // ---- Library loaders (see engineloaders.cpp) ----
public:
    // The loader threads in the order stopLoaders waits for them. Each loader's
    // owner registers it; a slot stays null until then.
    enum class LoaderSlot {
        ToneTextures, Stickers, MyStickers, Cliparts, Backgrounds, LabelPresets, Effects, Lut, Glamour, RawPresets,
        Count
    };
    // abortFlag: the loader's stop request, or null for loaders that always finish.
    void setLoader(LoaderSlot slot, QThread *thread, std::atomic<bool> *abortFlag = nullptr);
    QThread *loader(LoaderSlot slot) const { return m_loaders[int(slot)].thread; }
    // The effect, LUT and RAW-profile loaders; null when absent or of another kind.
    PreviewLoader *previewLoader(LoaderSlot slot) const;

    void stopLoaders(bool abort);
    void stopLutLoader(bool abort);
    void waitStickerLoaders();
    void waitLabelPresetLoader();
    void waitClipartsLoader();
    void refreshEffectPreviews();
    void refreshEffectsAndFaces();
    void refreshLutPreviews();
    void refreshRawPresetPreviews();
    int rawPresetThumbnailWidth() const;
    void toneTextureUpdate(bool needMove);
    // The toning texture file behind a preset's name, only inside the texture
    // folders; empty when it resolves elsewhere or is no regular file.
    static QString resolveToneTexture(const QString &name);
    void applyFacePlastic(QImage &image, Preset &preset);
    // Thread-safe: loader threads call it while rendering previews. The name is translated in
    // context (none: drawn as it is); the user's own effects keep theirs.
    void drawEffectCaptions(Effect &effect, const char *context = "EffectsWidget");
    // Builds one effect from a parsed effect file on the document's base state,
    // renders its preview and hands it to the effects panel (GUI thread).
    void loadEffect(const QString &fileName, const QString &category, QJsonObject &json);
    // The effects panel; registering it connects the effect loader's results to it.
    void setEffectsWidget(EffectsWidget *widget);
    EffectsWidget *effectsWidget() const { return m_effectsWidget; }
    // The effect library and RAW-profile loaders (owned; registered in their slots).
    EffectsLoader *effectsLoader = nullptr;
    EffectsLoader *rawPresetsLoader = nullptr;
    // The portrait preset loader (owned; registered in its slot).
    GlamourLoader *glamourLoader = nullptr;
    // Fills the portrait preset loader from the current document and starts it.
    void startGlamourLoader();
    // The LUT catalogue loader (owned; registered in its slot).
    LutLoader *lutLoader = nullptr;
    // The LUT panel; registering it connects the LUT loader's results to it.
    void setLutWidget(LutWidget *widget);
    LutWidget *lutWidget() const { return m_lutWidget; }
    // The image catalogue loaders (owned; registered in their slots). The toning
    // one reads "Textures/"; the others are set up and started by their owners.
    ToneTexturesLoader *toneTexturesLoader = nullptr;
    ToneTexturesLoader *stickersLoader = nullptr;
    ToneTexturesLoader *myStickersLoader = nullptr;
    ToneTexturesLoader *clipartsLoader = nullptr;
    ToneTexturesLoader *backgroundsLoader = nullptr;
    // Starts reading the toning textures once per run, after the panel is registered.
    void startToneTexturesLoader();
    // Text tool (see enginelabels.cpp): the canvas tool of mode 11, the text-style
    // loader and the sticker loaders, which start only once a text panel is registered.
    Label *label() const { return m_label; }
    LabelPresetLoader *labelPresetLoader = nullptr;
    // Largest text size the text tool gives a label: the height of the last opened photo.
    int maxTextSize = 800;
    void startLabelPresetLoader();
    void startStickersLoader();
    void startMyStickersLoader();
    void reportProgress(int percent);

    // The sun-ray layer of the current document (owned).
    Sunrays *sunrays = nullptr;
    // Face recognition (owned), and stand-ins for its two calls (tests record them).
    FaceRecognize *faceRecognize = nullptr;
    std::function<bool()> faceRecognizing;
    std::function<void()> faceWaitAndFill;
    // Starts face detection on a copy of the current document's mainImg.
    void recognizeFaces();
    // Faces found on an earlier picture of the photo (before a crop, a turn or a
    // geometry correction) are looked for again on mainImg, unless a face holds edits;
    // waits for the result.
    void refreshStaleFaces();
    // Hands a finished detection to its document (waits for a running one).
    void waitFaces();
    bool facesRecognizing() const;
    // Face reshaping, registered by its owner.
    std::function<void(QImage &, const Preset &)> facePlasticApply;

    // Set once a slot has handed its library over; see the slots.
    bool toneTexturesDone = false;
    bool backgroundsDone = false;
    bool effectsDone = false;
    bool glamourPresetsDone = false;
    bool rawPresetsDone = false;

public slots:
    void toneTexturesSet();
    void fgExtractImagesSet();
    void stickersSet();
    void myStickersSet();
    void clipartsSet();
    void labelPresetSet();
    void lutsSet();
    void effectsSet();
    void rawPresetsWait();
    void glamourPresetSet();

private:
    struct LoaderEntry {
        QThread *thread = nullptr;
        std::atomic<bool> *abort = nullptr;
    };
    void waitLoader(LoaderSlot slot);
    void setLoaderAbort(LoaderSlot slot, bool value);
    // Aborts and awaits a preview loader, then fills its preview source from doc.
    bool preparePreviewLoader(PreviewLoader *loader, Document *doc, bool effects);
    void createEffectLoaders();
    void createTextureLoaders();
    void createLabelTools();
    Label *m_label = nullptr;
    Label *m_decorLabel = nullptr;
    EffectsWidget *m_effectsWidget = nullptr;
    LutWidget *m_lutWidget = nullptr;
    LoaderEntry m_loaders[int(LoaderSlot::Count)];
    // ---- end of library loaders ----

    // ---- Edit history, per-file saved state and saving ----
public:
    void limitHistoryMemory();
    void syncHistoryImages();
    void removeDuplicateHistory();
    // Memory limit of the history in MiB while no tuning panel is registered
    // (the panel's limit holds once it is).
    int historyLimitMb = 800;

    bool saveDocument(Document *doc);
    // What leaving a document keeps: its edits when it holds any; an unedited document
    // removes a saved state it restored (its edits were taken back) and leaves one its
    // user declined alone. True when a state was written.
    bool saveEdits(Document *doc);
    bool canRestored(const QString &path);
    void restoreDocument(Document *doc);
    // Records older than this many months are stale.
    static constexpr int SavedStateMonths = 1;
    static constexpr qint64 CacheByteLimit = qint64(512) * 1024 * 1024;
    // Clock of the saved-state staleness test (tests move it).
    std::function<QDateTime()> savedStateClock;

    // Renders the current document at full size and writes it; false when nothing was written.
    bool save(const QString &path, int quality);
    // The picture save writes: the full-size render, resized when a resize is set; null on failure.
    QImage savePicture();
    // The G'MIC resize-and-sharpen command of a resized save for a render of size rendered;
    // empty when the target size is below one pixel.
    QString saveResizeCommand(const QSize &rendered, QSize *target = nullptr) const;

signals:
    // Memory the history uses (MiB) and the time its measure took (ms).
    void historyUsageMeasured(qint64 megabytes, qint64 milliseconds);

public slots:
    void addToHistory();
    void addToQueueHistory(int ms);
    void discardQueueHistory();
    void resetHistory();
    void undo();
    void redo();
    // False when the open tool refused to close (its question answered No): nothing changed.
    bool restoreFromHistory(Preset preset);
    bool checkFileEdited(QString path);
    void clearCache();
    void copyImageToClipboard();

private:
    void installHistoryHooks();
    // False when the index is missing, unreadable or damaged; a damaged one is renamed
    // to "data.damaged" (setAside tells whether it is out of the way).
    bool readEditedIndex(QList<EditedFileRecord> &records, bool *setAside = nullptr);
    bool writeEditedIndex(const QList<EditedFileRecord> &records);
    void purgeStale(QList<EditedFileRecord> &records, const QString &hash, const QDateTime &fileTime);
    QString savedStateFolder(const QString &hash) const;
    // ---- end of edit history, saved state and saving ----

    // ---- whole-image operations, automatic correction and batch processing ----
public:
    // Renders every edit at full size and makes the result the unedited image with
    // the base state's parameters. False (document unchanged, logged) when the
    // full-size render gave no image.
    bool flattenEdits();
    // Takes over the crop and geometry result the CPU geometry path left in mainImg.
    void commitGeometry();
    // Whether the crop or geometry parameters differ from the unchanged state
    // (an empty crop rectangle counts as the whole image).
    bool geometryChanged() const;
    // Whether the current state renders to its working image unchanged: every edit
    // equal to the base state's, no crop, geometry or retouch changes.
    bool editsNeutral() const;
    // Blends the sun rays into the unedited image and resets their parameters.
    void bakeSunrays();
    // The document's sun-ray layer at full size, handed to the GPU view when asked.
    void showSunrays(Document *doc, bool toGpuView);
    // Renders the retouch regions, face retouch and red-eye corrections into the
    // unedited image and empties their lists.
    void applyRetouch();
    // Reshapes the faces of preset into image (the stand-in when one is set).
    void reshapeFaces(QImage &image, Preset &preset);
    bool hasRetouchChanges() const;
    // Bakes the face reshaping into the unedited image and drops the per-face records.
    void resetFaces();
    // Draws the healing, patch and spot-removal regions of preset onto image (any
    // thread). A region whose mask does not fit its pixels is skipped with a log line.
    static void paintRetouchRegions(QImage *image, const Preset *preset);
    // Colourises image (worker thread; flatten first on the GUI thread). On success
    // image is replaced and the RGB888 result returned; when the back-end fails,
    // image is left and the result is null.
    static QImage colorize(QImage &image, bool useModule);
    // Recolours the brush area of the colouring tool under a view point.
    void applyColorAtPoint(QPoint viewPoint);
    // mainImg = luminance image (ImageSet 9) x colour layer; both are dropped after.
    void combineColorImage();
    // Splits mainImg into a luminance image (ImageSet 9) and a colour layer and shows both.
    void splitColorImage();
    // Mean colour of the 5 x 5 screen pixels around a global point.
    static rgb8 screenColorAt(QPoint globalPos);

    // Runs the enabled correction steps in the tuned order on an analysis copy and
    // writes them into target (null: the document's Preset, then setPreset is emitted).
    void autoCorrect(bool whiteBalance, bool contrast, bool exposure, bool toneRanges, bool curves,
                     Preset *target, QSize size, const QImage *source);
    // Stores the measured auto-improvement values into preset (any thread).
    static void fillAutoCorrection(Preset &preset, int width, int height, const QImage &source);
    // Mean colour of about 5 x 5 view pixels under a view point; *failed when none.
    rgb8 averageColorAt(QPoint viewPoint, bool *failed);
    // The analysis copy: image scaled to exactly size (smooth), in RGB888.
    static QImage analysisCopy(const QImage &image, const QSize &size);

    // Restores and/or colourises a set of files into a chosen folder.
    void batchProcess();

    // Operations other parts of the editor register (see engineplugins.h).
    static EnginePlugins &plugins();

    // A patch selection waits for its drag.
    bool patchPending = false;
    // ---- end of whole-image operations ----

private:
    Engine();
    ~Engine() override;

    // Places the main view (false) or the split view's second view (true); see applyViewScale.
    struct Placement {
        QTransform transform;
        QRectF visible;    // visible rectangle, device pixels
        QPointF drawOffset; // image pixels
    };
    const QImage &beforeImage(const Document *doc) const;
    Placement placeView(bool secondView, const QSize &viewSize, const QPointF &viewCentre);
    // Toning texture slots: 4 holds the texture the edit state names at the working
    // image's size (loaded again when the name or that size changed), 5 its view
    // copy for the CPU view (null until drawn for the current placement).
    void loadToneTexture(Document *doc);
    // Draws work into the view image (slot 2) as the current placement shows it;
    // a valid clip (view image pixels) limits the pixels written.
    void paintMainView(Document *doc, const QImage &work, const QRect &clip);
    void syncToneTexture(Document *doc);
    void paintToneView(Document *doc);
    void zoomShift(QPointF shift, bool in);
    // False (and a log line) when the clipboard holds no usable image; else the cached path.
    QString cacheClipboardImage();
    void releaseDocument();

    float fitMul = -1.0f;
    QVector<Document *> documents;
    int currentIndex = -1;
    int m_mode = 0;
    QString m_dataPath;
    QString m_lastOpenError;
    PhotoDecoder *m_decoder = nullptr;
    bool m_gmicLibraryReady = false;
    QTranslator appTranslator;
    QTranslator qtTranslator;

    GLWidget *m_glWidget = nullptr;
    GLWidget *m_glWidgetOrigin = nullptr;
    CpuViewPort *m_cpuRenderer = nullptr;
    CpuViewPort *m_cpuRendererOrigin = nullptr;
};

#undef ENGINE_REGISTRY_ENTRY
