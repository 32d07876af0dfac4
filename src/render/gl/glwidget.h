#pragma once
// The GPU view: shows the current document with its edit state applied, drawn
// with OpenGL 2.0 and GLSL 1.10 programs. The image is kept as tiles no larger
// than the maximum texture size; each render draws the visible part into a pair
// of working framebuffers, runs the pass chain between them and presents the
// result centred in the widget.
#include "presets/preset.h"
#include "render/gl/glfunctions.h"
#include "render/gl/glpasses.h"
#include "render/gl/layercanvas.h"
#include "render/gl/renderparams.h"
#include "render/gl/texture.h"

#include <QBasicTimer>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class GlViewHost;
struct GlViewDocument;
struct FacePartMask;
struct rgb8;
class QOpenGLFramebufferObject;

class GLWidget : public QOpenGLWidget, public OpenGlFunc
{
    Q_OBJECT
public:
    explicit GLWidget(QWidget *parent = nullptr);
    ~GLWidget() override;

    // The unedited view of the side-by-side comparison; set right after construction.
    bool originView = false;

    // The engine's side of the view; null leaves the view showing its background.
    void setHost(GlViewHost *host) { viewHost = host; }
    // Caps tiles below the GPU's maximum texture size (0: no cap). Takes effect
    // at the next upload.
    void setTileSizeLimit(int limit) { tileSizeLimit = limit; }

    bool isGpuSupported() const { return gpuSupported; }
    // How far the shown photo lies from where the document's view transform puts it
    // (view pixels): the frame is presented at whole pixels.
    QPointF presentedShift() const { return photoShift; }
    void setBackgroundColor(const QColor &color) { params.backgroundColor = color; }
    void setBeforeLabelVisible(bool visible);
    void setAfterLabelVisible(bool visible);
    void showOriginal();
    void hideOriginal();
    void requestRender();
    void setImage(const QImage &image);
    void setOriginalImage(const QImage &image);
    // The same, skipped while that picture is the one uploaded.
    void keepOriginalImage(const QImage &image);
    void setToneTexture(const QImage &image);
    void setRaysTexture(const QImage &image);

    // True when the GPU black list rejects renderer.
    static bool checkBlackList(const QString &renderer);
    // Source text of a shader resource with its includes expanded; empty on error.
    static QString parseIncludeShader(const QString &path);
    // Builds program from the ".vert" and ".frag" resources of name.
    static bool initShader(QOpenGLShaderProgram &program, const QString &name);

    // Tiles of the edited and unedited images (rectangles with exclusive right
    // and bottom, column-major order).
    const QVector<QRect> &tileRects() const { return imageTileRects; }
    const QVector<QRect> &originalTileRectangles() const { return originalTileRects; }
    int maxTextureSize() const { return maxTexSize; }
    const RenderParams &renderParams() const { return params; }

    // Face reshaping of the retouch layer: draws from the current framebuffer
    // into the scratch one and returns true when it drew. Null until a face
    // reshaping renderer registers itself.
    using FacePlasticRenderer = std::function<bool(QOpenGLFramebufferObject *current,
                                                   QOpenGLFramebufferObject *scratch, OpenGlFunc *f,
                                                   QOpenGLShaderProgram &drawtex, const Preset &state)>;
    static void setFacePlasticRenderer(FacePlasticRenderer renderer);

    // The skin-tone colour of the portrait pass: base with its saturation raised
    // by 100/255 (up to 256/255), each channel truncated to 0..255.
    static void skinToneTarget(const uchar base[3], uchar out[3]);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // Services of the passes.
    void prepareParams(const GlViewDocument &document, bool uneditedSource);
    void applyBlurEffect();
    // Colour passes of the edited view, each from currentFbo into targetFbo.
    void sunRaysPass();
    void skyPass();
    void prepareColorBlur();
    // The blur every region's partial exposure reads: the frame before sun rays and regions.
    void prepareRegionBlur();
    void colorCorrectionPass();
    void hdrPass();
    void swapFbos()
    {
        std::swap(currentFbo, targetFbo);
        frameStale = QRect();
    }
    // Makes targetFbo equal currentFbo where frameStale says they may differ.
    void refreshTarget();

    // Retouch layer: the image at full size (capped at the texture limit) with
    // face reshaping, healing, patches and spot removal, drawn into the frame.
    bool retouchNeeded() const;
    void buildRetouchBase();
    void facePlasticPass();
    void healingBrush();
    void patch();
    void spotRemovalPass();
    void compositeRetouch(const QTransform &g, bool softEdges);
    void releaseRetouch();
    int textureLimit() const { return tileSizeLimit > 0 ? qMin(tileSizeLimit, maxTexSize) : maxTexSize; }

    // Red eye, portrait and the local-correction regions, each from currentFbo into targetFbo.
    void regionPasses();
    void redEyePass();
    void portraitPass();
    void brushRegionsPass();
    void graduatedRegionsPass();
    void radialRegionsPass();
    // Applies region through the mask in maskTexture; bounds (frame pixels, y down)
    // holds the mask's extent when it is known, else the whole frame is corrected.
    void regionCorrection(RegionPreset &region, const QRect &bounds = QRect());
    // One sharpen-and-contrast step over the mask in maskTexture.
    void facePartSharpContrast(int sharpness, int contrast, int pivot, float radius);
    void reduceEyeShadow(const FacePartMask &area, const rgb8 &colour, int strength);
    // Canvas over target that matches the working framebuffers of the last render.
    LayerCanvas layerCanvas(QImage *target) const
    {
        return LayerCanvas(target, params.viewScale, QPointF(frameOrigin[0], frameOrigin[1]));
    }

    bool gpuSupported = false;
    int maxTexSize = 0;
    int texUnits = 0;
    Preset preset;
    QBasicTimer repaintTimer;
    bool needsRender = false;

    QOpenGLShaderProgram colorCorrection, blur, blend, drawtex, downscale, unsharpmask, geometry, lens;
    QOpenGLShaderProgram skyCC, sky, hdr, raysBlendShader, savedBlur;
    QOpenGLShaderProgram colorCorrectionRetouch, maskShader, redEyesShader, stamp;
    QOpenGLShaderProgram gSkinGlareShader, gSkinRednessShader, gSkinToneShader, gSkinSmoothShader, gIrisContrast,
        gSharpContrast, gHSL, gEnhanceGlare, gReduceEyeShadow;

    QOpenGLFramebufferObject *targetFbo = nullptr;
    QOpenGLFramebufferObject *currentFbo = nullptr;
    QOpenGLFramebufferObject *displayFbo = nullptr; // blur-effect result, owned by a pass
    QOpenGLFramebufferObject *colorBlurFbo = nullptr; // blurred copy of one colour pass, owned by colorBlurPass
    QOpenGLFramebufferObject *regionBlurFbo = nullptr; // the frame blurred before the regions, owned by colorBlurPass
    QOpenGLFramebufferObject *scratchFbo = nullptr;   // sky mask or corrected region, sized as targetFbo
    QOpenGLFramebufferObject *regionSharpFbo = nullptr; // sharpened copy of one region
    QOpenGLFramebufferObject *retouchFbo[2] = {};      // retouch layer: current, scratch
    QOpenGLFramebufferObject *lensFbo = nullptr;       // the photo after the lens correction alone
    int lensFboDistortion = 0;                         // its distortion; 0 when it is out of date
    QRect stampDirty; // layer pixels where scratch differs from current (null: everywhere)
    QRect frameStale; // frame pixels where targetFbo may differ from currentFbo (null: everywhere)

    std::vector<Texture> imageTiles;
    QVector<QRect> imageTileRects;
    QSize imageSize{-1, -1};
    std::vector<Texture> originalTiles;
    QVector<QRect> originalTileRects;
    QSize originalSize{-1, -1};
    qint64 originalKey = 0; // the uploaded picture's cache key

    Texture toneTexture;
    Texture noiseTexture;
    Texture raysTexture;
    Texture curvesTexture;
    QByteArray uploadedCurves;
    Texture exposureTexture;
    Texture toneLevelsTexture; // solid toning, level by level as the saved render paints it
    Texture hdrUpTexture;
    Texture hdrDownTexture;
    Texture maskTexture;       // mask or stamp of the step being drawn
    Texture shadowMaskTexture; // skin shadow of the skin-tone step
    GLuint lutTexture = 0;
    LutPreset uploadedLut; // keeps the uploaded table alive for comparison

    RenderParams params;

    std::unique_ptr<BlurPass> blurPass, colorBlurPass, sharpenBlurPass;
    std::unique_ptr<BlendPass> blendPass;
    std::unique_ptr<SharpenPass> sharpenPass;

    bool toneTextureMissing = true;
    bool raysTextureMissing = true;
    bool showingOriginal = false;
    QSize workingSize; // working image of the current render
    QSize radiusSize;  // the photo as opened, uncropped: its sides scale the blur radii
    double frameOrigin[2] = {0.0, 0.0};
    QPointF photoShift;
    bool beforeCaptionVisible = false;
    bool afterCaptionVisible = false;

private:
    void uploadTiles(const QImage &image, std::vector<Texture> &tiles, QVector<QRect> &rects, QSize &size);
    void uploadCapped(const QImage &image, Texture &texture);
    void uploadCurves();
    void uploadLut();
    void releaseLut();
    void uploadHdrTable(Texture &texture, const QVector<float> &table);
    // Exposure table texture: lifts in the first channel, cuts in the second.
    void uploadExposureTable(const int table[256]);
    void uploadToneLevels();
    // Uploads image (Grayscale8 or RGBA) into texture, reusing it when the size and format allow.
    void uploadMask(Texture &texture, QImage image, int format, int wrap);
    // A mask as big as targetFbo, cleared to 0, and its upload (mirrored) into maskTexture.
    QImage frameCanvas() const;
    void uploadFrameMask(const QImage &canvas, Texture &texture);
    // The face's part masks k (and second, when not negative) into texture.
    void uploadFaceMask(const FacePartMask &first, const FacePartMask *second, Texture &texture);
    // Draws program over the frame (tex on unit 0, maskTexture on unit 1 unless told
    // otherwise) into targetFbo and exchanges the pair.
    void drawMaskedStep(QOpenGLShaderProgram &program, int maskUnit = 1);
    // Common start of a stamp: the layer copied into scratch, projection in image pixels.
    void beginStamp();
    void endStamp(const QRectF &drawn);
    void imagePixelProjection(int w, int h);
    // Limits drawing into a framebuffer of height h to rect (y down); a null rect lifts the limit.
    void limitDrawing(const QRect &rect, int h);
    // Draws the stamp in maskTexture over rect (image pixels, top row first) onto the layer.
    void stampImage(const QRectF &rect);
    // One quad over r (y down) with the bound texture upright, top row first.
    void drawImageQuad(const QRectF &r);
    // Paints a gradient mask for the frame, halved while halve(w, h, scale) holds.
    template <class Halve, class Paint>
    QRect paintGradientMask(Halve halve, Paint paint); // frame pixels the mask reaches
    QPointF frameOriginPoint() const { return QPointF(frameOrigin[0], frameOrigin[1]); }
    // The colour-correction program (or the region program) without the steps
    // whose bits are set in unused (built on first use); the full program when that fails.
    // MaskedVariant: the region program mixing its result into frameTex through maskTex.
    static constexpr int MaskedVariant = 1 << 12;
    QOpenGLShaderProgram *colorCorrectionProgram(int unused, bool region = false);
    std::map<int, std::unique_ptr<QOpenGLShaderProgram>> colorCorrectionVariants;
    // One quad over targetFbo with image coordinates (set 0) and crop-area coordinates (set 1).
    void drawAreaQuad();
    void render();
    void drawTiles(const std::vector<Texture> &tiles, const QVector<QRect> &rects, const QSize &imageExtent,
                   bool softEdges);
    // Draws the texture bound to unit 0 over t, a part of the picture of size imageExtent;
    // softEdges fades the picture's outer edges to white rather than to the frame colour.
    void drawTile(const QRect &t, const QSize &imageExtent, bool softEdges);
    // The edited photo's lens correction at its own pixels, as the saved render
    // corrects it before the rest of the geometry, kept until the photo or the
    // distortion changes; null (and released) without distortion, or for a photo
    // in more than one tile.
    QOpenGLFramebufferObject *lensCorrected(int distortion, QOpenGLFramebufferObject *layer = nullptr);
    void releaseLens();
    void present();
    void drawCaption(QPainter &painter, const QRect &rect, const QString &text);
    qreal screenScale() const { return devicePixelRatioF(); }

    GlViewHost *viewHost = nullptr;
    int tileSizeLimit = 0;
};
