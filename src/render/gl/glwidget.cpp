/*
 * Shows the edited photo, or its original, in an OpenGL widget. Images arrive as textures cut into
 * tiles, and a render asks the host for the document, draws the tiles through the geometry shader
 * into targetFbo, runs the edit passes and presents the frame centred in the widget. Paints
 * without a pending render present the kept frame again, except in the origin view, which renders
 * on each paint. Captions, decorations and the tool overlay are painted over the GL picture by
 * paintEvent. Nearly all GL work depends on gpuSupported, which initializeGL settles.
 */
#include "render/gl/glwidget.h"

#include "algorithms/geometry.h"
#include "algorithms/grainnoise.h"
#include "core/logging.h"
#include "render/gl/glviewhost.h"
#include "render/gl/gpublacklist.h"
#include "render/gl/shadersource.h"

#include <QMatrix4x4>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVector2D>

#include <cmath>

namespace {
constexpr int RepaintIntervalMs = 250;
// The two host modes in which timerEvent repaints the view.
constexpr int HealingBrushMode = 13;
constexpr int AdjustmentBrushMode = 14;
// Sharpen and blur values at or below this count as off and skip their pass.
constexpr float PassThreshold = 0.001f;
const QColor FrameColor(27, 29, 31);
}

// The passes are made without a function table or programs, so they refuse to run until
// initializeGL supplies both.
GLWidget::GLWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , blurPass(new BlurPass)
    , colorBlurPass(new BlurPass)
    , sharpenBlurPass(new BlurPass)
    , blendPass(new BlendPass)
    , sharpenPass(new SharpenPass)
{
    QSurfaceFormat surfaceFormat;
    surfaceFormat.setVersion(2, 0);
    // The passes draw with glBegin, glOrtho and the matrix stack, which a core profile does not
    // offer.
    surfaceFormat.setProfile(QSurfaceFormat::CompatibilityProfile);
    surfaceFormat.setSwapInterval(1);
    surfaceFormat.setSamples(8);
    surfaceFormat.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // The format has to be set before the widget's context is created.
    setFormat(surfaceFormat);
    // Move events then arrive with no button held as well.
    setMouseTracking(true);
    repaintTimer.start(RepaintIntervalMs, this);
}

GLWidget::~GLWidget()
{
    repaintTimer.stop();
    // GL objects are released in this view's context.
    makeCurrent();
    delete targetFbo;
    delete currentFbo;
    delete scratchFbo;
    delete regionSharpFbo;
    releaseRetouch();
    releaseLens();
    // displayFbo is only set to null: it points at a framebuffer owned by blurPass or blendPass.
    targetFbo = currentFbo = displayFbo = colorBlurFbo = regionBlurFbo = scratchFbo = regionSharpFbo = nullptr;
    maskTexture = Texture();
    shadowMaskTexture = Texture();
    curvesTexture = Texture();
    exposureTexture = Texture();
    toneLevelsTexture = Texture();
    hdrUpTexture = Texture();
    hdrDownTexture = Texture();
    releaseLut();
    colorCorrectionVariants.clear();
    // Reset here and not left to the member destructors, because the passes delete framebuffers
    // and the context is released below.
    blurPass.reset();
    colorBlurPass.reset();
    sharpenBlurPass.reset();
    blendPass.reset();
    sharpenPass.reset();
    toneTexture = Texture();
    noiseTexture = Texture();
    raysTexture = Texture();
    imageTiles.clear();
    originalTiles.clear();
    originalKey = 0;
    doneCurrent();
}

bool GLWidget::checkBlackList(const QString &renderer)
{
    return GpuBlackList::isBlackListed(renderer);
}

QString GLWidget::parseIncludeShader(const QString &path)
{
    return ShaderSource::expand(path);
}

bool GLWidget::initShader(QOpenGLShaderProgram &program, const QString &name)
{
    return ShaderSource::buildProgram(program, name);
}

void GLWidget::initializeGL()
{
    // On failure glFuncs stays null and the other methods leave early through gpuSupported.
    gpuSupported = initializeOpenGLFunctions();
    if (!gpuSupported) {
        TLOG_ERROR << "can't init initializeOpenGLFunctions";
        return;
    }
    OpenGlFunc *f = glFuncs;
    GlCheck::drainErrors(f, " initializeOpenGLFunctions()");

    const QString renderer = QString::fromLatin1(reinterpret_cast<const char *>(f->glGetString(GL_RENDERER)));
    GlCheck::drainErrors(f, " glGetString(GL_RENDERER)");
    const QString vendor = QString::fromLatin1(reinterpret_cast<const char *>(f->glGetString(GL_VENDOR)));
    GlCheck::drainErrors(f, " glGetString(GL_VENDOR)");
    // This limit sets the tile size in uploadTiles and caps the pictures in uploadCapped.
    GLCALL(f, glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexSize));
    GLCALL(f, glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &texUnits));
    // Result = source + destination x (1 - source alpha). It takes effect only where GL_BLEND is
    // enabled, as in drawTile.
    GLCALL(f, glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    GLCALL(f, glBlendEquation(GL_FUNC_ADD));

    TLOG_INFO << "GPU vendor:" << vendor;
    TLOG_INFO << "GPU renderer:" << renderer;
    TLOG_INFO << "Max texture size:" << maxTexSize;
    TLOG_INFO << "GPU max texture units:" << texUnits;

    // The checks come after the logging, so a refused GPU still leaves its details in the log.
    if (texUnits < 5)
        gpuSupported = false;
    if (checkBlackList(renderer))
        gpuSupported = false;
    if (GpuAcceptance::isRefusedSoftwareRenderer(renderer)) {
        gpuSupported = false;
        return;
    }
    if (!gpuSupported)
        return;

    for (BlurPass *pass : {blurPass.get(), colorBlurPass.get(), sharpenBlurPass.get()})
        pass->setFunctions(f);
    blendPass->setFunctions(f);
    sharpenPass->setFunctions(f);
    // A texture needs the function table before its first createTexture, which for most of these
    // comes much later.
    for (Texture *texture : {&toneTexture, &noiseTexture, &curvesTexture, &raysTexture, &exposureTexture,
                             &toneLevelsTexture, &hdrUpTexture, &hdrDownTexture, &maskTexture, &shadowMaskTexture})
        texture->setFunctions(f);

    GLCALL(f, glEnable(GL_TEXTURE_2D));
    GLCALL(f, glDisable(GL_DEPTH_TEST));
    GLCALL(f, glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST));

    const std::pair<QOpenGLShaderProgram *, const char *> programs[] = {
        {&colorCorrection, "colorCorrection"}, {&drawtex, "drawtex"}, {&blur, "blur"}, {&blend, "blend"},
        {&downscale, "downscale"}, {&unsharpmask, "unsharpmask"}, {&geometry, "geometry"}, {&lens, "lens"},
        {&maskShader, "mask"},
        {&gIrisContrast, "gIrisContrast"}, {&gHSL, "gHSL"}, {&stamp, "stamp"}, {&gSharpContrast, "gSharpContrast"},
        {&gSkinSmoothShader, "gSkinSmoothShader"}, {&gSkinToneShader, "gSkinToneShader"},
        {&gSkinGlareShader, "gSkinGlareShader"}, {&gSkinRednessShader, "gSkinRednessShader"},
        {&colorCorrectionRetouch, "colorCorrectionRetouch"}, {&redEyesShader, "redEyesShader"},
        {&skyCC, "skyCC"}, {&sky, "sky"}, {&hdr, "hdr"}, {&gEnhanceGlare, "gEnhanceGlare"},
        {&gReduceEyeShadow, "gReduceEyeShadow"}, {&raysBlendShader, "raysBlendShader"},
        {&savedBlur, "savedBlur"},
    };
    // Stops at the first program that fails to build, leaving gpuSupported false, so paintGL draws
    // nothing.
    for (const auto &program : programs) {
        gpuSupported = initShader(*program.first, QString::fromLatin1(program.second));
        if (!gpuSupported)
            break;
    }

    for (BlurPass *pass : {blurPass.get(), colorBlurPass.get(), sharpenBlurPass.get()}) {
        // The passes keep pointers to program members of this widget, so they must not outlive it.
        pass->setPrograms(&blur, &downscale);
        pass->setSavedProgram(&savedBlur);
    }
    blendPass->setProgram(&blend);
    sharpenPass->setProgram(&unsharpmask);

    // The grain's gradients, as the CPU renderer reads them.
    std::vector<uint8_t> noise = GrainNoise::table();
    // Two bytes per texel, red and green; GL_REPEAT continues the table past its edges.
    noiseTexture.createTexture(GL_RG8, GrainNoise::Side, GrainNoise::Side, GL_RG, GL_UNSIGNED_BYTE, GL_LINEAR,
                               GL_LINEAR, GL_REPEAT, noise.data(), true);
}

void GLWidget::setBeforeLabelVisible(bool visible)
{
    beforeCaptionVisible = visible;
    update();
}

void GLWidget::setAfterLabelVisible(bool visible)
{
    afterCaptionVisible = visible;
    update();
}

void GLWidget::showOriginal()
{
    if (originView || !gpuSupported)
        return;
    // While this is set, render takes the original's tiles and skips the edit passes, and
    // paintEvent leaves out the decorations and overlay.
    showingOriginal = true;
    update();
}

void GLWidget::hideOriginal()
{
    if (originView || !gpuSupported)
        return;
    showingOriginal = false;
    update();
}

void GLWidget::requestRender()
{
    if (!gpuSupported)
        return;
    // Qt merges update calls, so several requests before the next paint cost one render.
    needsRender = true;
    update();
}

void GLWidget::uploadTiles(const QImage &image, std::vector<Texture> &tiles, QVector<QRect> &rects, QSize &size)
{
    // Needed before the clear as well, since dropping the old tiles releases their textures.
    makeCurrent();
    tiles.clear();
    rects.clear();
    size = image.size();
    // A width of 5000 with a limit of 2048 gives tiles 2048, 2048 and 904 wide.
    const int t = tileSizeLimit > 0 ? qMin(tileSizeLimit, maxTexSize) : maxTexSize;
    // A step of 0 would never end the loops below. The list of tiles stays empty, and paintGL then
    // shows only the background.
    if (t <= 0) {
        doneCurrent();
        return;
    }
    for (int x = 0; x < image.width(); x += t) {
        for (int y = 0; y < image.height(); y += t) {
            const int w = qMin(t, image.width() - x);
            const int h = qMin(t, image.height() - y);
            Texture tile;
            tile.setFunctions(glFuncs);
            tile.createTexture(image.copy(x, y, w, h), GL_RGB, GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE);
            tiles.push_back(std::move(tile));
            // Right and bottom are stored exclusive, so QRect::width() reads one too many. Use the
            // edges, as drawTile does. Rectangles and tiles are appended together because
            // drawTiles pairs them by index.
            rects.append(QRect(QPoint(x, y), QPoint(x + w, y + h)));
        }
    }
    doneCurrent();
}

void GLWidget::setImage(const QImage &image)
{
    if (originView || !gpuSupported)
        return;
    uploadTiles(image, imageTiles, imageTileRects, imageSize);
    // lensCorrected never reuses a result marked 0, so a new photo of the same size and distortion
    // is corrected afresh.
    lensFboDistortion = 0;
}

void GLWidget::setOriginalImage(const QImage &image)
{
    if (!gpuSupported)
        return;
    uploadTiles(image, originalTiles, originalTileRects, originalSize);
    originalKey = image.cacheKey();
}

void GLWidget::keepOriginalImage(const QImage &image)
{
    // Copies of a QImage that share their pixels have the same key, so handing over the same
    // original again costs no upload.
    if (image.cacheKey() != originalKey || originalTiles.empty())
        setOriginalImage(image);
}

void GLWidget::uploadCapped(const QImage &image, Texture &texture)
{
    makeCurrent();
    // Each side is capped on its own: 8000 x 3000 with a limit of 4096 becomes 4096 x 3000.
    // Texture coordinates from 0 to 1 still span the whole picture.
    const QSize capped(qMin(maxTexSize, image.width()), qMin(maxTexSize, image.height()));
    texture.createTexture(image.scaled(capped, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), GL_RGB,
                          GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE);
    doneCurrent();
}

void GLWidget::setToneTexture(const QImage &image)
{
    // The flag alone records a null image; the previous texture is left in place.
    toneTextureMissing = image.isNull();
    if (!image.isNull() && gpuSupported)
        uploadCapped(image, toneTexture);
}

void GLWidget::setRaysTexture(const QImage &image)
{
    raysTextureMissing = image.isNull();
    if (!image.isNull() && gpuSupported)
        uploadCapped(image, raysTexture);
}

// The texture has one row of 256 levels per curve. A table of any other size is ignored, as the
// upload would read a fixed number of bytes from it.
void GLWidget::uploadCurves()
{
    // The table texture is made once; later renders upload only a changed table.
    if (params.curves.size() != RenderParams::CurveCount * 256)
        return;
    if (!curvesTexture.isCreated()) {
        curvesTexture.createTexture(GL_R8, 256, RenderParams::CurveCount, GL_RED, GL_UNSIGNED_BYTE, GL_NEAREST,
                                    GL_NEAREST, GL_CLAMP_TO_EDGE, params.curves.data(), true);
        // The table is remembered only after a successful upload, so a failed one is tried again
        // by the next render.
        if (curvesTexture.isCreated())
            uploadedCurves = params.curves;
    } else if (params.curves != uploadedCurves && curvesTexture.updatePixels(params.curves.constData())) {
        uploadedCurves = params.curves;
    }
}

void GLWidget::prepareParams(const GlViewDocument &document, bool uneditedSource)
{
    if (!document.source || !gpuSupported)
        return;
    // A copy, because the host's pointer is not kept and paintEvent needs this state later for the
    // decorations.
    preset = *document.source;
    RenderViewInput view = document.view;
    view.sourceImageSize = uneditedSource ? originalSize : imageSize;
    params.prepare(preset, view);
    // After prepare, so that this render's curves are compared with the uploaded ones.
    uploadCurves();
}

void GLWidget::paintGL()
{
    if (!gpuSupported)
        return;
    makeCurrent();
    OpenGlFunc *f = glFuncs;
    const QColor background = params.backgroundColor.isValid() ? params.backgroundColor : QColor(Qt::black);
    GLCALL(f, glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f));
    GLCALL(f, glClear(GL_COLOR_BUFFER_BIT));
    // The clear comes first, so leaving here shows the plain background.
    if (!viewHost || viewHost->openingImage())
        return;

    bool renderNow;
    if (originView)
        renderNow = !originalTiles.empty();
    else if (imageTiles.empty())
        return;
    else
        renderNow = needsRender;

    if (originView && !renderNow)
        return;
    // Presenting the kept frame skips every pass, which keeps repaints cheap when only the overlay
    // has changed.
    if (renderNow) {
        render();
    } else if (currentFbo && targetFbo) {
        present();
    }
}

// Builds the whole frame: document and parameters, framebuffers, geometry, then the edit passes
// and present. The early returns leave needsRender set, so the next paint tries again.
void GLWidget::render()
{
    OpenGlFunc *f = glFuncs;
    const bool unedited = showingOriginal || originView;
    GlViewDocument document;
    if (!viewHost->renderDocument(originView, unedited, document) || !document.source)
        return;
    prepareParams(document, unedited);
    workingSize = document.mainImageSize;
    // As the saved render: a cropped photo keeps the radii of the whole photo.
    radiusSize = document.view.uneditedImageSize;

    const std::vector<Texture> &tiles = unedited ? originalTiles : imageTiles;
    const QVector<QRect> &rects = unedited ? originalTileRects : imageTileRects;
    const QSize sourceSize = unedited ? originalSize : imageSize;
    // Identity transform and full rectangle unless computeGeometry changes them; it may shrink r
    // to the constrained crop.
    QRectF r(0, 0, sourceSize.width(), sourceSize.height());
    QTransform g;
    if (!unedited)
        viewHost->computeGeometry(r, g);

    const qreal scale = screenScale();
    const float viewScale = params.viewScale;
    // The frame covers the visible part only. A 4000 x 3000 photo in a 2400 x 1600 surface gets
    // 2000 x 1500 at scale 0.5 and 2400 x 1600 at scale 1.
    const int fw = qMin(int(viewScale * r.width()), int(width() * scale));
    const int fh = qMin(int(viewScale * r.height()), int(height() * scale));
    if (fw <= 0 || fh <= 0)
        return;

    const bool retouch = !unedited && retouchNeeded();
    // The saved render corrects the lens first, at the photo's pixels, and draws that
    // through the rest of the geometry: so does the view (the pass is kept between renders).
    // With retouching the retouched layer is the source, corrected after its passes.
    QOpenGLFramebufferObject *lensed = unedited || retouch ? nullptr : lensCorrected(int(params.distortion));

    // Both are created together at one size, so either one matching is enough to keep the pair.
    if (!(currentFbo && targetFbo && (currentFbo->size() == QSize(fw, fh) || targetFbo->size() == QSize(fw, fh)))) {
        delete currentFbo;
        delete targetFbo;
        currentFbo = GlPass::newFramebuffer(QSize(fw, fh));
        targetFbo = GlPass::newFramebuffer(QSize(fw, fh));
    }

    // Bound only after lensCorrected, which binds its own program and framebuffer.
    geometry.bind();
    geometry.setUniformValue("tex", 0);
    geometry.setUniformValue("geometry", QMatrix4x4(g));
    geometry.setUniformValue("size", sourceSize);
    // A lens-corrected source must not be corrected twice. With several tiles there is no lensed
    // copy, and this shader does the correction.
    geometry.setUniformValue("distortion", lensed ? 0.0f : params.distortion);
    geometry.setUniformValue("bottomUp", false);
    geometry.setUniformValue("ssSize", params.ssSize);
    geometry.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);

    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    // Scale comes before the translation, so the translation and the quads below are in photo
    // pixels.
    GLCALL(f, glScalef(viewScale, viewScale, viewScale));

    const QPointF translation = document.viewTranslation;
    // In photo pixels: a translation of -300 at scale 0.5 gives an offset of 600.
    params.viewOffset = QPointF(-translation.x() / viewScale, -translation.y() / viewScale);
    // present() puts the frame at a whole pixel; the photo's corner goes to its view
    // place rounded to a whole pixel, so at any zoom it sits where the view's transform
    // puts it (within half a pixel) and at 100 % each pixel is drawn unfiltered.
    const int presentX = qRound((int(width() * scale) - fw) * 0.5);
    const int presentY = qRound((int(height() * scale) - fh) * 0.5);
    const int photoX = qRound(translation.x()), photoY = qRound(translation.y());
    // The photo position at the frame's left edge. With the frame at 0, the photo's corner at -300
    // and scale 2, the edge shows r.x() + 150.
    const double tx = r.x() + (presentX - photoX) / double(viewScale);
    const double ty = r.y() + (presentY - photoY) / double(viewScale);
    GLCALL(f, glTranslatef(-float(tx), -float(ty), 0.0f));
    frameOrigin[0] = tx;
    frameOrigin[1] = ty;
    // What the rounding moved the photo by, at most half a pixel per axis: 10.3 is drawn at 10,
    // giving -0.3.
    photoShift = QPointF(photoX - translation.x(), photoY - translation.y());

    // Taken from the current state even when an unedited source is drawn, so the surround follows
    // the document's own geometry settings.
    const GeometryPreset &geo = document.current ? document.current->geometryPreset : preset.geometryPreset;
    const bool geometryActive = geo.angle != 0.0f || geo.vertical != 0 || geo.horizontal != 0 || geo.aspect != 0
                                || params.distortion != 0.0f;

    if (geometryActive && geo.constrainCrop)
        GLCALL(f, glClearColor(FrameColor.redF(), FrameColor.greenF(), FrameColor.blueF(), 1.0f));
    else
        GLCALL(f, glClearColor(1.0f, 1.0f, 1.0f, 1.0f));
    GLCALL(f, glClear(GL_COLOR_BUFFER_BIT));

    if (retouch) {
        buildRetouchBase();
        facePlasticPass();
        healingBrush();
        patch();
        spotRemovalPass();
        // Gets the same transform and edge choice as the two tile paths below.
        compositeRetouch(g, geometryActive && !geo.constrainCrop);
    } else if (lensed) {
        GlPass::sampleFramebuffer(f, 0, lensed);
        // As a tile's: right and bottom exclusive.
        const QRect whole(QPoint(0, 0), QPoint(sourceSize.width(), sourceSize.height()));
        drawTile(whole, sourceSize, geometryActive && !geo.constrainCrop);
    } else {
        drawTiles(tiles, rects, sourceSize, geometryActive && !geo.constrainCrop);
    }
    // Asks retouchNeeded again instead of using retouch, which is also false while the original is
    // shown. The retouch buffers then survive until the edited view returns.
    if (!retouchNeeded())
        releaseRetouch();
    // The passes below read the finished picture from currentFbo and draw into targetFbo, swapping
    // after each draw.
    swapFbos();

    if (!unedited) {
        prepareRegionBlur();
        sunRaysPass();
        regionPasses();
        if (params.sharpenAmount > PassThreshold && params.sharpenRadius > PassThreshold) {
            QOpenGLFramebufferObject *blurred = sharpenBlurPass->runAsSaved(currentFbo, params.sharpenRadius);
            // Without a blurred copy there is no swap, and the unsharpened frame goes on to the
            // next pass.
            if (blurred) {
                sharpenPass->run(targetFbo, currentFbo, blurred, params.sharpenAmount, params.sharpenThreshold);
                swapFbos();
            }
        }
        skyPass();
        colorCorrectionPass();
        hdrPass();
        // Runs last because its result goes to displayFbo and not into the swapped pair; a later
        // pass reading currentFbo would miss the blur.
        applyBlurEffect();
    }

    present();
    needsRender = false;
}

void GLWidget::drawTiles(const std::vector<Texture> &tiles, const QVector<QRect> &rects, const QSize &imageExtent,
                         bool softEdges)
{
    for (size_t i = 0; i < tiles.size() && int(i) < rects.size(); ++i) {
        // Puts the tile on unit 0, where drawTile then sets its filters and wrapping.
        const_cast<Texture &>(tiles[i]).bind(0);
        drawTile(rects.at(int(i)), imageExtent, softEdges);
    }
}

void GLWidget::drawTile(const QRect &t, const QSize &imageExtent, bool softEdges)
{
    OpenGlFunc *f = glFuncs;
    const QColor border = softEdges ? QColor(Qt::white) : FrameColor;
    const GLfloat borderColor[4] = {GLfloat(border.redF()), GLfloat(border.greenF()), GLfloat(border.blueF()), 1.0f};
    // The border colour softens the image's outer edges only: along an axis
    // with neighbouring tiles it would draw lines at the seams when zoomed in.
    const bool wholeWidth = t.left() == 0 && t.right() == imageExtent.width();
    const bool wholeHeight = t.top() == 0 && t.bottom() == imageExtent.height();
    // With a photo 5000 wide cut at 2048 no tile spans the width, so the sides use the edge texels
    // and only an uncut height can use the border colour.
    const GLint wrapS = wholeWidth ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    const GLint wrapT = wholeHeight ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    // Without the smoothing kernel (not zoomed out) a corrected picture is read
    // bilinearly wherever it is squeezed, as the saved render reads it.
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, params.ssSize.isNull() ? GL_LINEAR : GL_NEAREST));
    GLCALL(f, glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColor));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT));
    // Lets a fragment with alpha below 1 keep part of the clear colour behind it.
    GLCALL(f, glEnable(GL_BLEND));
    // Corners as stored: right and bottom exclusive.
    drawImageQuad(QRectF(QPointF(t.left(), t.top()), QPointF(t.right(), t.bottom())));
    if (softEdges) {
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    }
    GLCALL(f, glDisable(GL_BLEND));
}

QOpenGLFramebufferObject *GLWidget::lensCorrected(int distortion, QOpenGLFramebufferObject *layer)
{
    // The lens shader reads a single texture that covers the whole photo, so a photo in several
    // tiles gets null, and so does a layer of another size.
    if (distortion == 0 || (layer ? layer->size() != imageSize : imageTiles.size() != 1)) {
        releaseLens();
        return nullptr;
    }
    // Only the photo's own correction is reused, so zooming or changing other settings does not
    // repeat it.
    if (!layer && lensFbo && lensFbo->size() == imageSize && lensFboDistortion == distortion)
        return lensFbo;
    if (lensFbo && lensFbo->size() != imageSize)
        releaseLens();
    if (!lensFbo)
        lensFbo = GlPass::newFramebuffer(imageSize);
    // With null returned, render falls back to the distortion in the geometry shader.
    if (!lensFbo->isValid()) {
        releaseLens();
        return nullptr;
    }
    OpenGlFunc *f = glFuncs;
    // Built from the full photo size, so the correction does not depend on the zoom.
    const Geometry::LensModel model = Geometry::lensModel(imageSize.width(), imageSize.height(), distortion);
    lens.bind();
    lens.setUniformValue("tex", 0);
    lens.setUniformValue("size", QSizeF(imageSize));
    lens.setUniformValue("centre", QVector2D(model.centreX, model.centreY));
    lens.setUniformValue("radius", model.radius);
    lens.setUniformValue("scale", model.scale);
    // Tells the shader that a layer's rows run the other way from those of the photo's texture.
    lens.setUniformValue("bottomUp", layer != nullptr);
    // Row 0 of the result is the photo's top row, as in the photo's own texture.
    GlPass::setupOutput(f, lensFbo, imageSize.width(), imageSize.height());
    // The framebuffer is reused without a clear, so the quad has to replace the old pixels and not
    // mix with them.
    GLCALL(f, glDisable(GL_BLEND));
    if (layer)
        GlPass::sampleFramebuffer(f, 0, layer);
    else
        imageTiles[0].bind(0);
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    drawTexturedQuad(imageSize.width(), imageSize.height(), f);
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // A layer's correction is redone each time: the photo's is kept.
    lensFboDistortion = layer ? 0 : distortion;
    return lensFbo;
}

void GLWidget::releaseLens()
{
    delete lensFbo;
    lensFbo = nullptr;
    lensFboDistortion = 0;
}

void GLWidget::drawImageQuad(const QRectF &r)
{
    OpenGlFunc *f = glFuncs;
    if (!f) {
        GlCheck::logMissingFunctions();
        return;
    }
    const float x1 = float(r.left()), y1 = float(r.top());
    const float x2 = float(r.right()), y2 = float(r.bottom());
    f->glBegin(GL_QUADS);
    // Texture row 0 goes to the top edge here, the reverse of drawTexturedQuad, because photo
    // textures store their top row first.
    f->glTexCoord2f(0.0f, 1.0f);
    f->glVertex2f(x1, y2);
    f->glTexCoord2f(1.0f, 1.0f);
    f->glVertex2f(x2, y2);
    f->glTexCoord2f(1.0f, 0.0f);
    f->glVertex2f(x2, y1);
    f->glTexCoord2f(0.0f, 0.0f);
    f->glVertex2f(x1, y1);
    f->glEnd();
    GlCheck::drainErrors(f, " image quad");
}

void GLWidget::applyBlurEffect()
{
    // Reset first, so that switching the blur off does not leave the previous result on show.
    displayFbo = nullptr;
    if (params.blurRadius > PassThreshold && params.blurBlend > PassThreshold) {
        displayFbo = blurPass->runAsSaved(currentFbo, params.blurRadius);
        // At 0.25 the result is a quarter blurred and three quarters sharp. From 1 on the blurred
        // picture is used as it is.
        if (displayFbo && params.blurBlend < 1.0f)
            displayFbo = blendPass->run(displayFbo, currentFbo, params.blurBlend, currentFbo->size());
    }
}

void GLWidget::present()
{
    OpenGlFunc *f = glFuncs;
    const qreal scale = screenScale();
    const int w = int(width() * scale);
    const int h = int(height() * scale);
    // Null selects the widget's own framebuffer.
    GlPass::setupOutput(f, nullptr, w, h);
    // Must round exactly as presentX and presentY in render, which place the photo on the
    // assumption that the frame lands here.
    GLCALL(f, glTranslatef(float(qRound((w - targetFbo->width()) * 0.5)),
                           float(qRound((h - targetFbo->height()) * 0.5)), 0.0f));
    drawtex.bind();
    drawtex.setUniformValue("tex", 0);
    drawtex.setUniformValue("ssSize", QVector2D(0.0f, 0.0f));
    // Renders of the original skip applyBlurEffect, so displayFbo may still hold the edited
    // picture from before.
    const bool showDisplay = displayFbo && !showingOriginal && !originView;
    GlPass::sampleFramebuffer(f, 0, showDisplay ? displayFbo : currentFbo);
    drawTexturedQuad(targetFbo->width(), targetFbo->height(), f);
    GLCALL(f, glFlush());
    // Waits until the GPU has finished the frame.
    GLCALL(f, glFinish());
}

void GLWidget::drawCaption(QPainter &painter, const QRect &rect, const QString &text)
{
    painter.fillRect(rect, QColor(17, 19, 21, 150));
    painter.setPen(QColor(255, 255, 255, 200));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, text);
}

void GLWidget::paintEvent(QPaintEvent *event)
{
    // The base class runs paintGL first; the painter then draws over its picture.
    QOpenGLWidget::paintEvent(event);
    QPainter painter(this);
    if (beforeCaptionVisible)
        drawCaption(painter, QRect(QPoint(width() - 89, 10), QPoint(width() - 10, 35)), tr("Before"));
    if (originView || showingOriginal)
        return;
    if (afterCaptionVisible)
        drawCaption(painter, QRect(QPoint(10, 10), QPoint(89, 35)), tr("After"));
    if (!viewHost)
        return;
    // Until a frame exists, preset has not been filled by a render that got as far as drawing.
    if (currentFbo && targetFbo)
        viewHost->drawDecorations(painter, this, preset);
    viewHost->drawOverlay(painter, this);
}

void GLWidget::resizeGL(int, int)
{
    if (!gpuSupported || !viewHost)
        return;
    // The current scale is handed in, and both values are stored only when the host reports a
    // document.
    float scale = params.viewScale;
    QPointF position;
    if (viewHost->viewResized(originView, scale, position)) {
        params.viewScale = scale;
        params.viewOffset = position;
    }
}

void GLWidget::resizeEvent(QResizeEvent *event)
{
    // The GL surface is resized first, so the host hears of the new size after the view has
    // adapted.
    QOpenGLWidget::resizeEvent(event);
    if (viewHost)
        viewHost->resizeEvent(this, event);
}

void GLWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repaintTimer.timerId()) {
        QOpenGLWidget::timerEvent(event);
        return;
    }
    // An origin view has no brush to animate, so its first tick ends the timer.
    if (originView) {
        repaintTimer.stop();
        return;
    }
    // The tick asks for a paint, not a render: the kept frame is presented and the overlay drawn
    // anew.
    if (!showingOriginal && isVisible() && gpuSupported && viewHost
        && (viewHost->mode() == HealingBrushMode || viewHost->mode() == AdjustmentBrushMode))
        update();
}

void GLWidget::mousePressEvent(QMouseEvent *event)
{
    // Mouse input reaches the host only while the edited picture is shown; moves and releases
    // follow the same rule.
    if (viewHost && !originView && !showingOriginal)
        viewHost->mousePressEvent(this, event);
}

void GLWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (viewHost && !originView && !showingOriginal)
        viewHost->mouseMoveEvent(this, event);
}

void GLWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (viewHost && !originView && !showingOriginal)
        viewHost->mouseReleaseEvent(this, event);
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Unlike the other mouse events, double clicks are also forwarded from the origin view and
    // while the original is shown.
    if (viewHost)
        viewHost->mouseDoubleClickEvent(this, event);
}
