/*
 * Leads the user through cutting an object out of a photo: strokes that mark object and
 * background, manual border corrections, then a new background with edge and tone settings. The
 * panel keeps its state in the document's fgExtractPreset and calls the FgExtract instance to turn
 * it into pictures. setStep() switches both the visible page and the tool, and activate() has to
 * run at the start because it takes the copy that cancel() gives back. In the last step
 * showCatalogue() swaps the controls for a list of backgrounds, and Blur and Extend changes wait
 * for a short timer before they are computed.
 */
#include "gui/panels/composition/fgextractwidget.h"
#include "platform/apppaths.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/screenscale.h"
#include "presets/effect.h"
#include "services/usagetracker.h"
#include "tools/fgextract.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A marker in place of a file path: the click handler compares against it to open the file dialog,
// so no real background may use this text as its path.
const char *const CustomTile = "___custom___";
// Only marked for translation here; tr() in updateStrokeControls() looks it up, so the context
// must stay the class name.
const char *const NoObjectTip = QT_TRANSLATE_NOOP("FgExtractWidget", "First select the object and background");

// Both lookups are made afresh at each use, and callers test the result for null before using it.
Document *currentDoc() { return Engine::instance()->currentDocument(); }
FgExtract *tool() { return FgExtract::instance(); }

void fitView()
{
    if (FgExtract *t = tool())
        Engine::instance()->fitInView(t->viewFit);
}

QString mainTitle()
{
    if (MainWindow *window = MainWindow::instance())
        return window->windowTitle();
    return QString();
}

// Whether the stroke image has a pixel of exactly this colour (any alpha is ignored).
bool hasColour(const QImage &lines, QRgb colour)
{
    if (lines.isNull())
        return false;
    // The conversion gives a known layout, so rows can be read as QRgb. The mask drops alpha from
    // the comparison, but a fully transparent pixel does not count: 0xffff0000 matches 0xff0000,
    // 0x00ff0000 does not.
    const QImage image = lines.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00ffffffu) == colour && qAlpha(row[x]) != 0)
                return true;
    }
    return false;
}

// Stops at the first row for which test answers true; a null image gives false. The test gets raw
// bytes, so the caller must first convert the image to the format that the test reads.
bool anyPixel(const QImage &image, const std::function<bool(const uchar *, int)> &test)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        if (test(image.constScanLine(y), image.width()))
            return true;
    return false;
}

// Tells whether a mask has a black pixel. A mask that is 255 throughout gives false, and so does a
// null one, which stays null through the conversion.
bool hasZero(const QImage &grey)
{
    return anyPixel(grey.convertToFormat(QImage::Format_Grayscale8), [](const uchar *row, int w) {
        for (int x = 0; x < w; ++x)
            if (row[x] == 0)
                return true;
        return false;
    });
}

// Compares the whole 32-bit value, alpha included, so only 0x00000000 counts as empty.
bool hasNonZero(const QImage &argb)
{
    return anyPixel(argb.convertToFormat(QImage::Format_ARGB32), [](const uchar *row, int w) {
        const QRgb *px = reinterpret_cast<const QRgb *>(row);
        for (int x = 0; x < w; ++x)
            if (px[x] != 0)
                return true;
        return false;
    });
}

struct SliderRow {
    Slider *slider;
    LabelSpinBox *spin;
};

// Fills two grid rows, the text in row and the pair in row + 1, which is why callers count 2, 4, 6
// and put the next item at 8. Slider and spin box set each other without looping, because
// setValue() with an unchanged value emits nothing: slider 40 sets the box to 40, which finds the
// slider at 40 already.
SliderRow sliderRow(QWidget *parent, QGridLayout *grid, int row, const QString &label, int lo, int hi, bool centred,
                    const char *name)
{
    auto *text = new QLabel(label, parent);
    text->setWordWrap(true);
    grid->addWidget(text, row, 0, 1, 3);
    Slider *slider = centred ? static_cast<Slider *>(new SubCenterSlider(parent)) : new SubSlider(parent);
    slider->setObjectName(QLatin1String(name) + QLatin1String("Slider"));
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(lo, hi);
    slider->setSingleStep(5);
    slider->setPageStep(5);
    auto *spin = new LabelSpinBox(parent);
    spin->setObjectName(QLatin1String(name) + QLatin1String("SpinBox"));
    spin->setFrame(false);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignCenter);
    spin->setRange(lo, hi);
    spin->setSingleStep(5);
    grid->addWidget(slider, row + 1, 0, 1, 2);
    grid->addWidget(spin, row + 1, 2);
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    return {slider, spin};
}

OpaqButton *brushButton(QWidget *parent, const QString &text, const QString &icon, const char *name)
{
    auto *button = new OpaqButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(18, 18));
    button->setCheckable(true);
    // Exclusive among buttons of the same parent, so the brushes of step 1 and those of step 2
    // form two separate groups.
    button->setAutoExclusive(true);
    return button;
}

ClickableLabel *resetLink(QWidget *parent, const char *name)
{
    auto *link = new ClickableLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setText(FgExtractWidget::tr("Reset"));
    return link;
}
} // namespace

FgExtractWidget::FgExtractWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // The form has to exist before the signals are connected, and both before setStep(0) at the
    // end, which shows and hides nearly all of it.
    buildForm();
    connectForm();
    m_blurExtendTimer.setInterval(500);
    // Restarting a running single-shot timer puts off its timeout, so a series of changes is
    // computed once, 500 ms after the last.
    m_blurExtendTimer.setSingleShot(true);

    // The own-picture tile leads the catalogue.
    const float s = screenScaleFactor();
    // At a scale of 1.5 this asks for 183 x 122 pixels. The aspect ratio is kept, so the tile may
    // come out smaller on one side; the caption below therefore uses the tile's real width.
    const int w = int(122 * s);
    const int h = (2 * w) / 3;
    QImage tile = QImage(QStringLiteral("://resources/fgExtractImageBg.png"))
                      .scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A picture that did not load is null and cannot be painted on, so a plain tile takes its
    // place.
    if (tile.isNull()) {
        tile = QImage(w, h, QImage::Format_ARGB32);
        tile.fill(QColor(70, 72, 78));
    }
    {
        // The enclosing braces end the painter before the tile is copied into the catalogue entry.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = QApplication::font();
        // QFontInfo gives the pixel size in use even where the font was set in points, for which
        // QFont::pixelSize() returns -1. The lower limit is needed because setPixelSize() wants a
        // value above zero.
        font.setPixelSize(std::max(1, int(QFontInfo(font).pixelSize() * s)));
        font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
        painter.setFont(font);
        painter.setPen(QColor(224, 224, 224));
        // The caption takes the lower part: at h = 81 it starts at 44 and is 36 high.
        painter.drawText(QRect(0, int(0.55 * h), tile.width(), int(0.45 * h)), Qt::AlignCenter, tr("Load"));
    }
    Effect custom;
    custom.preview = tile;
    custom.path = QLatin1String(CustomTile);
    addBackgroundItem(custom);
    ui.s1BgRadioButton->setMinimumWidth(110);
    setStep(0);
}

FgExtractWidget::~FgExtractWidget() = default;

void FgExtractWidget::buildForm()
{
    setObjectName(QStringLiteral("FgExtractWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(409, 1245);
    auto *top = new QVBoxLayout(this);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header);

    ui.infoFrame = new QFrame(this);
    ui.infoFrame->setObjectName(QStringLiteral("infoFrame"));
    // At least the design height; a longer (translated) hint makes it taller.
    ui.infoFrame->setMinimumHeight(50);
    ui.infoFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *infoRow = new QHBoxLayout(ui.infoFrame);
    ui.info = new DrawWidget(ui.infoFrame);
    ui.info->setObjectName(QStringLiteral("info"));
    ui.info->setFixedSize(20, 21);
    // Kept in a member because setImage() gets its address, and a local would be gone when the
    // icon is drawn.
    infoIcon = QImage(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    ui.info->setImage(&infoIcon, QPoint(0, 0), false);
    ui.infoLabel = new QLabel(ui.infoFrame);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setWordWrap(true);
    ui.infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoRow->addWidget(ui.info);
    infoRow->addWidget(ui.infoLabel, 1);
    top->addWidget(ui.infoFrame);

    ui.scrollArea = new ScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setWidgetResizable(true);
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *pages = new QVBoxLayout(contents);
    ui.scrollArea->setWidget(contents);
    top->addWidget(ui.scrollArea);

    const QString opacityText = tr("Opacity background") + QStringLiteral(" <i>") + tr("(on preview)") + "</i>";
    // Step 1.
    ui.step1 = new QWidget(contents);
    ui.step1->setObjectName(QStringLiteral("step1"));
    auto *g1 = new QGridLayout(ui.step1);
    g1->addWidget(new QLabel(tr("Choose brush:"), ui.step1), 0, 0, 1, 3);
    ui.s1FgRadioButton = brushButton(ui.step1, tr("Foreground"), QStringLiteral(":/resources/icons/24/bxExtract (2).png"),
                                     "s1FgRadioButton");
    ui.s1BgRadioButton = brushButton(ui.step1, tr("Background"), QStringLiteral(":/resources/icons/24/bxExtract (1).png"),
                                     "s1BgRadioButton");
    ui.s1EraserRadioButton = brushButton(ui.step1, tr("Eraser"), QStringLiteral(":/resources/icons/24/bxExtract (3).png"),
                                         "s1EraserRadioButton");
    ui.s1FgRadioButton->setChecked(true);
    // Three brushes side by side do not fit the panel: the eraser goes under the other two.
    auto *brushes = new QGridLayout;
    brushes->addWidget(ui.s1FgRadioButton, 0, 0);
    brushes->addWidget(ui.s1BgRadioButton, 0, 1);
    brushes->addWidget(ui.s1EraserRadioButton, 1, 0);
    g1->addLayout(brushes, 1, 0, 1, 3);
    SliderRow r = sliderRow(ui.step1, g1, 2, tr("Brush size"), 1, 100, false, "s1BrushSize");
    ui.s1BrushSizeSlider = r.slider, ui.s1BrushSizeSpinBox = r.spin;
    r = sliderRow(ui.step1, g1, 4, tr("Edge smooth"), 0, 100, false, "s1EdgeSmooth");
    ui.s1EdgeSmoothSlider = r.slider, ui.s1EdgeSmoothSpinBox = r.spin;
    r = sliderRow(ui.step1, g1, 6, opacityText, 0, 100, false, "s1Opacity");
    ui.s1OpacitySlider = r.slider, ui.s1OpacitySpinBox = r.spin;
    ui.s1ResetButton = resetLink(ui.step1, "s1ResetButton");
    g1->addWidget(ui.s1ResetButton, 8, 0);
    // There are no strokes yet; updateStrokeControls() enables these once the stroke image holds
    // the colours they need.
    for (QWidget *w : {static_cast<QWidget *>(ui.s1EdgeSmoothSlider), static_cast<QWidget *>(ui.s1EdgeSmoothSpinBox),
                       static_cast<QWidget *>(ui.s1OpacitySlider), static_cast<QWidget *>(ui.s1OpacitySpinBox)})
        w->setEnabled(false);
    pages->addWidget(ui.step1);

    // Step 2.
    ui.step2 = new QWidget(contents);
    ui.step2->setObjectName(QStringLiteral("step2"));
    auto *g2 = new QGridLayout(ui.step2);
    g2->addWidget(new QLabel(tr("Choose brush:"), ui.step2), 0, 0, 1, 3);
    ui.s2FgRadioButton = brushButton(ui.step2, tr("Foreground"), QStringLiteral(":/resources/icons/24/bxExtract (4).png"),
                                     "s2FgRadioButton");
    ui.s2BgRadioButton = brushButton(ui.step2, tr("Background"), QStringLiteral(":/resources/icons/24/bxExtract (5).png"),
                                     "s2BgRadioButton");
    ui.s2FgRadioButton->setChecked(true);
    g2->addWidget(ui.s2FgRadioButton, 1, 0);
    g2->addWidget(ui.s2BgRadioButton, 1, 1);
    r = sliderRow(ui.step2, g2, 2, tr("Brush size"), 1, 100, false, "s2BrushSize");
    ui.s2BrushSizeSlider = r.slider, ui.s2BrushSizeSpinBox = r.spin;
    r = sliderRow(ui.step2, g2, 4, tr("Brush smooth"), 0, 100, false, "s2BrushSmooth");
    ui.s2BrushSmoothSlider = r.slider, ui.s2BrushSmoothSpinBox = r.spin;
    r = sliderRow(ui.step2, g2, 6, opacityText, 0, 100, false, "s2Opacity");
    ui.s2OpacitySlider = r.slider, ui.s2OpacitySpinBox = r.spin;
    ui.s2ResetButton = resetLink(ui.step2, "s2ResetButton");
    g2->addWidget(ui.s2ResetButton, 8, 0);
    pages->addWidget(ui.step2);

    // Step 3.
    ui.step3 = new QWidget(contents);
    ui.step3->setObjectName(QStringLiteral("step3"));
    auto *g3 = new QGridLayout(ui.step3);
    r = sliderRow(ui.step3, g3, 0, tr("Blur"), 0, 100, false, "s3Blur");
    ui.s3BlurSlider = r.slider, ui.s3BlurSpinBox = r.spin;
    r = sliderRow(ui.step3, g3, 2, tr("Extend"), -100, 100, true, "s3Extend");
    ui.s3ExtendSlider = r.slider, ui.s3ExtendSpinBox = r.spin;
    r = sliderRow(ui.step3, g3, 4, tr("Adapting colors to the background"), 0, 100, false, "s3Tone");
    ui.s3ToneSlider = r.slider, ui.s3ToneSpinBox = r.spin;
    // sliderRow() does not hand out its label, so the three are fetched from the grid by row for
    // showCatalogue() to hide. The numbers must match the rows passed to sliderRow() above: an
    // empty cell would give a null item.
    const auto labelAt = [g3](int row) { return qobject_cast<QLabel *>(g3->itemAtPosition(row, 0)->widget()); };
    ui.typeLabel_2 = labelAt(0), ui.typeLabel_3 = labelAt(2), ui.typeLabel_4 = labelAt(4);
    ui.typeLabel_5 = new QLabel(tr("Color"), ui.step3);
    g3->addWidget(ui.typeLabel_5, 6, 0);
    ui.colorWidget = new ColorSheetWidget(ui.step3);
    ui.colorWidget->setObjectName(QStringLiteral("colorWidget"));
    g3->addWidget(ui.colorWidget, 6, 1, 1, 2);
    // The grid takes ownership; the pointer is kept so that showCatalogue() can change the
    // spacer's size policy.
    ui.spacer1 = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    g3->addItem(ui.spacer1, 7, 0);
    ui.imageButton = new QPushButton(tr("Select an image for the background"), ui.step3);
    ui.imageButton->setObjectName(QStringLiteral("imageButton"));
    g3->addWidget(ui.imageButton, 8, 0, 1, 3);
    ui.previewWidget = new ListWidget(ui.step3);
    ui.previewWidget->setObjectName(QStringLiteral("previewWidget"));
    ui.previewWidget->setFrameShape(QFrame::NoFrame);
    ui.previewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.previewWidget->setViewMode(QListView::IconMode);
    ui.previewWidget->setFlow(QListView::LeftToRight);
    ui.previewWidget->setWrapping(true);
    ui.previewWidget->setMovement(QListView::Free);
    ui.previewWidget->setWordWrap(true);
    ui.previewWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui.previewWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui.previewWidget->setAutoScroll(false);
    ui.previewWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.previewWidget->setTabKeyNavigation(true);
    ui.previewWidget->setDropIndicatorShown(false);
    ui.previewWidget->setSelectionRectVisible(true);
    ui.previewWidget->setResizeMode(QListView::Adjust);
    ui.previewWidget->setItemDelegate(new PreviewDelegate(ui.previewWidget));
    // showCatalogue() stretches this list by its row number, 9, so moving it means changing the
    // number there too.
    g3->addWidget(ui.previewWidget, 9, 0, 1, 3);
    ui.spacer2 = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    g3->addItem(ui.spacer2, 10, 0);
    ui.s3ResetButton = resetLink(ui.step3, "s3ResetButton");
    g3->addWidget(ui.s3ResetButton, 11, 0);
    pages->addWidget(ui.step3);
    // Must stay the last item of this layout, as showCatalogue() reaches it through count() - 1.
    pages->addStretch(1);

    // Button block.
    auto *catalogueRow = new QHBoxLayout;
    ui.applyImgButton = new AlterColorButton(this);
    ui.applyImgButton->setObjectName(QStringLiteral("applyImgButton"));
    ui.applyImgButton->setText(tr("Apply"));
    ui.cancelImgButton = new QPushButton(tr("Cancel"), this);
    ui.cancelImgButton->setObjectName(QStringLiteral("cancelImgButton"));
    catalogueRow->addWidget(ui.applyImgButton);
    catalogueRow->addWidget(ui.cancelImgButton);
    top->addLayout(catalogueRow);
    ui.presetButton = new QPushButton(QIcon(QStringLiteral(":/resources/icons/24/save transparent.png")),
                                      tr("Save with transparent background"), this);
    ui.presetButton->setObjectName(QStringLiteral("presetButton"));
    ui.presetButton->setIconSize(QSize(24, 24));
    top->addWidget(ui.presetButton);
    auto *buttons = new QHBoxLayout;
    ui.backButton = new QPushButton(QIcon(QStringLiteral(":/resources/icons/18/ic_chevron_left_white_24dp.PNG")),
                                    tr("Back"), this);
    ui.backButton->setObjectName(QStringLiteral("backButton"));
    ui.nextButton = new AlterColorButton(this);
    ui.nextButton->setObjectName(QStringLiteral("nextButton"));
    ui.nextButton->setText(tr("Next"));
    ui.nextButton->setIcon(QIcon(QStringLiteral(":/resources/icons/18/ic_chevron_right_white_24dp.PNG")));
    // Puts the arrow icon to the right of the text.
    ui.nextButton->setLayoutDirection(Qt::RightToLeft);
    // Step 3 shows the button without an icon; setStep() puts this one back for the earlier steps.
    nextIcon = ui.nextButton->icon();
    ui.cancelButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")),
                                      tr("Cancel"), this);
    ui.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Full height and sharing the width, as every panel's Apply and Cancel.
    buttons->setSpacing(6);
    for (QPushButton *b : {ui.backButton, static_cast<QPushButton *>(ui.nextButton), ui.cancelButton,
                           static_cast<QPushButton *>(ui.applyImgButton), ui.cancelImgButton}) {
        b->setFixedHeight(37);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Back as wide as its text; Next (Apply) and Cancel share the rest equally whatever their texts ask for.
    ui.backButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    buttons->addWidget(ui.backButton);
    for (QPushButton *b : {static_cast<QPushButton *>(ui.nextButton), ui.cancelButton}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    top->addLayout(buttons);
    // Also found by showCatalogue() as the last item, so nothing may be added to the top layout
    // after it.
    top->addStretch(1);
    showCatalogue(false);
}

void FgExtractWidget::connectForm()
{
    connect(ui.nextButton, &QPushButton::clicked, this, &FgExtractWidget::nextStep);
    // The button is not checkable, so clicked carries false and cancel() goes ahead without its
    // question. Going back from step 1 passes true and may ask.
    connect(ui.cancelButton, &QPushButton::clicked, this, [this](bool checked) { cancel(checked); });
    connect(ui.header, &Header::arrowButtonClicked, this, &FgExtractWidget::prevStep);
    connect(ui.backButton, &QPushButton::clicked, this, &FgExtractWidget::prevStep);
    connect(this, &FgExtractWidget::setQuestionLink, ui.header, &Header::setQuestionLink);
    // These have no work of their own to start, so their change is passed straight on as the
    // panel's.
    for (Slider *slider : {ui.s1BrushSizeSlider, ui.s2BrushSizeSlider, ui.s2OpacitySlider, ui.s2BrushSmoothSlider,
                           ui.s3ToneSlider})
        connect(slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    // One change of brush toggles two buttons and so runs this twice. The hint goes by which
    // button is checked, not by the signal's argument.
    for (OpaqButton *button : {ui.s1FgRadioButton, ui.s1BgRadioButton, ui.s1EraserRadioButton, ui.s2FgRadioButton,
                               ui.s2BgRadioButton})
        connect(button, &QPushButton::toggled, this, [this] {
            updateHint(false);
            emit valueChanged();
        });
    // The four opacity controls are one value.
    connect(ui.s1OpacitySlider, &QSlider::valueChanged, ui.s2OpacitySlider, &QSlider::setValue);
    // Each spin box already follows its slider, so joining the two sliders is enough: 30 typed in
    // step 2 goes to its slider, to the slider of step 1 and on to that one's box. It ends there,
    // since unchanged values emit nothing.
    connect(ui.s2OpacitySlider, &QSlider::valueChanged, ui.s1OpacitySlider, &QSlider::setValue);
    connect(ui.s1OpacitySlider, &QSlider::valueChanged, this, [this] { emit valueChanged(); });
    connect(ui.s1EdgeSmoothSlider, &QSlider::valueChanged, this, [this](int value) {
        Document *d = currentDoc();
        if (!d)
            return;
        // Stored before smooth(), which is given nothing but the document.
        d->preset.fgExtractPreset.s1EdgeSmooth = value;
        if (FgExtract *t = tool())
            t->smooth(d);
        emit valueChanged();
    });
    for (Slider *slider : {ui.s3BlurSlider, ui.s3ExtendSlider})
        connect(slider, &QSlider::valueChanged, this, [this] { m_blurExtendTimer.start(); });
    connect(&m_blurExtendTimer, &QTimer::timeout, this, &FgExtractWidget::computeBlurExtend);
    connect(ui.colorWidget, &ColorSheetWidget::valueChanged, this, [this] {
        Document *d = currentDoc();
        if (!d)
            return;
        // Picking a colour sets mode 0 and choosing a picture sets 1. on_cancelImgButton_clicked()
        // uses the number to decide whether the colour has to be applied again.
        d->preset.fgExtractPreset.toneMode = 0;
        d->preset.fgExtractPreset.bgColor = ui.colorWidget->color();
        if (FgExtract *t = tool())
            t->updateToneColor(d);
        emit valueChanged();
    });
    connect(ui.s1ResetButton, &ClickableLabel::clicked, this, &FgExtractWidget::resetStep1);
    setResetLink(ui.s1ResetButton);
    connect(ui.s2ResetButton, &ClickableLabel::clicked, this, [this] {
        if (FgExtract *t = tool())
            t->resetStep();
        emit valueChanged();
    });
    connect(ui.s3ResetButton, &ClickableLabel::clicked, this, &FgExtractWidget::resetStep3);
    connect(ui.presetButton, &QPushButton::clicked, this, &FgExtractWidget::on_presetButton_clicked);
    connect(ui.imageButton, &QPushButton::clicked, this, &FgExtractWidget::on_imageButton_clicked);
    connect(ui.applyImgButton, &QPushButton::clicked, this, &FgExtractWidget::on_applyImgButton_clicked);
    connect(ui.cancelImgButton, &QPushButton::clicked, this, &FgExtractWidget::on_cancelImgButton_clicked);
    connect(ui.previewWidget, &QListWidget::itemClicked, this, &FgExtractWidget::on_previewWidget_itemClicked);
}

// The tool is reset first because updateStrokeControls() looks at the document's stroke image. The
// two flags are cleared along with the strokes, so the hints start again from the first brush.
void FgExtractWidget::resetStep1()
{
    if (FgExtract *t = tool())
        t->resetStep();
    bgStroked = fgStroked = false;
    updateHint(false);
    updateStrokeControls();
    ui.colorWidget->setColor(rgb8{255, 255, 255});
    emit valueChanged();
}

void FgExtractWidget::resetStep3()
{
    Document *d = currentDoc();
    if (!d)
        return;
    d->preset.fgExtractPreset.bgPath.clear();
    {
        // Holds back only what the panel itself emits. The sliders still signal, so their spin
        // boxes follow, and a changed Blur or Extend starts its timer.
        const QSignalBlocker blocker(this);
        for (Slider *slider : {ui.s3BlurSlider, ui.s3ExtendSlider, ui.s3ToneSlider})
            slider->resetToDefault();
        ui.colorWidget->setColor(FgExtractPreset().bgColor);
    }
    if (FgExtract *t = tool())
        t->resetStep();
    fitView();
}

// Reports the action only if the document differs from initialPreset, otherwise "No_Changed". It
// has to be called while the document still holds the user's work.
void FgExtractWidget::sendUsage(const QString &action)
{
    Document *d = currentDoc();
    const bool same = d && d->preset.isEqual(initialPreset, false, false, false);
    UsageTracker::instance()->sendEvent(QStringLiteral("FgExtract"), same ? QStringLiteral("No_Changed") : action);
}

void FgExtractWidget::activate()
{
    Document *d = currentDoc();
    if (!d)
        return;
    m_cancelled = false;
    // Copied before setStep(0) reaches the tool, so cancel() gives back the state from before the
    // tool did anything.
    cancelPreset = d->preset;
    setStep(0);
    ui.nextButton->setText(tr("Next"));
    ui.header->setTitle(tr("Foreground extraction: step 1 of 3"));
    ui.s1FgRadioButton->setChecked(true);
    ui.s2FgRadioButton->setChecked(true);
    bgStroked = fgStroked = false;
    updateStrokeControls();
    QSettings settings;
    // The key is written on the first activation, so the hint frame is outlined once and later
    // activations find the key present.
    if (!settings.contains(QStringLiteral("infoFrameBlink")))
        FrameOutline::highlight(ui.infoFrame, ui.infoFrame, -5);
    settings.setValue(QStringLiteral("infoFrameBlink"), true);
}

// Makes step s current, held to 0..2, so 5 becomes 2 and -1 becomes 0. Steps 0 and 1 are set up in
// the first branch, which returns early. Step 2 depends on the tool accepting it and falls back to
// step 1 otherwise.
void FgExtractWidget::setStep(int s)
{
    step = qBound(0, s, 2);
    setResetLink(step == 0 ? ui.s1ResetButton : step == 1 ? ui.s2ResetButton : ui.s3ResetButton);
    if (step < 2) {
        // Comes before the lines that follow because it sets the visibility of some of the same
        // buttons. It reads step, which must therefore be assigned already.
        showCatalogue(false);
        ui.step1->setVisible(step == 0);
        ui.step2->setVisible(step == 1);
        ui.step3->hide();
        ui.presetButton->hide();
        ui.backButton->setVisible(step == 1);
        ui.nextButton->setIcon(nextIcon);
        ui.nextButton->setText(tr("Next"));
        ui.header->setTitle(step == 0 ? tr("Foreground extraction: step 1 of 3")
                                      : tr("Foreground extraction: step 2 of 3"));
        // Called once the pages are switched, because the layout's size hint leaves out hidden
        // pages.
        fitScrollArea(238);
        if (layout())
            layout()->invalidate();
        if (FgExtract *t = tool())
            t->setStep(step);
        updateHint(false);
        return;
    }
    FgExtract *t = tool();
    // The tool can refuse the last step. The nested call with 1 takes the branch above, so it
    // cannot come back here; it also returns step, title and buttons to the second step.
    if (t && !t->setStep(2)) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("The image is empty"));
        setStep(1);
        return;
    }
    ui.step1->hide();
    ui.step2->hide();
    ui.step3->show();
    ui.presetButton->show();
    ui.backButton->show();
    ui.nextButton->setIcon(QIcon());
    ui.nextButton->setText(tr("Apply"));
    ui.header->setTitle(tr("Foreground extraction: step 3 of 3"));
    updateHint(false);
    // Called after step 3 is shown, as it measures the page's height for the scroll area.
    showCatalogue(false);
}

// Moves one step on or, in step 3, finishes. Leaving step 1 without both kinds of stroke brings up
// a question, and the user may still go on.
void FgExtractWidget::nextStep()
{
    if (step == 0) {
        Document *d = currentDoc();
        const QImage lines = d ? d->preset.fgExtractPreset.lines.convertToFormat(QImage::Format_ARGB32) : QImage();
        bool bg = false, fg = false;
        // Stops after the row in which both kinds have been found. With no document or no strokes
        // the image is null and its height 0, so both stay false and the text asks for object and
        // background.
        for (int y = 0; y < lines.height() && !(bg && fg); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(lines.constScanLine(y));
            for (int x = 0; x < lines.width(); ++x) {
                // Red above 200 counts as a background stroke and green above 200 as an object
                // stroke. This is looser than hasColour(): a softened red such as (230, 20, 20)
                // passes here but not there.
                bg = bg || qRed(row[x]) > 200;
                fg = fg || qGreen(row[x]) > 200;
            }
        }
        if (!(bg && fg)) {
            YesNoDialog dialog(this);
            dialog.setModal(true);
            dialog.setWindowTitle(mainTitle());
            dialog.resize(350, dialog.height());
            dialog.setText(!bg && !fg ? tr("Specify the object and background using the brush.")
                           : fg       ? tr("Specify the background with the brush.")
                                      : tr("Specify the object with the brush."));
            dialog.setYesText(tr("OK"));
            dialog.setNoText(QStringLiteral("   ") + tr("Skip this step") + QStringLiteral("   "));
            dialog.exec();
            // Only the answer 0, from the skip button, goes on to step 2; OK keeps the user at the
            // strokes.
            if (dialog.answer != 0)
                return;
        }
    }
    if (step == 2) {
        // Must precede the completion signal, or a Blur or Extend value set less than 500 ms ago
        // would be missing from the result.
        flushBlurExtend();
        m_cancelled = false;
        sendUsage(QStringLiteral("Apply"));
        emit completeButtonClicked();
    } else {
        setStep(step + 1);
    }
    emit valueChanged();
}

// Before step 1 there is nothing to go back to, so going back there means cancelling, with the
// question. If the user declines, the panel stays as it is and nothing is emitted.
void FgExtractWidget::prevStep()
{
    if (step == 0) {
        if (!cancel(true))
            return;
    } else {
        setStep(step - 1);
    }
    emit valueChanged();
}

// Returns false only if the user declines to discard the work. Without a document there is nothing
// to give back, so the exit may go ahead.
bool FgExtractWidget::cancel(bool confirm)
{
    Document *d = currentDoc();
    if (!d)
        return true;
    if (confirm) {
        const FgExtractPreset &fg = d->preset.fgExtractPreset;
        // Work means a single stroke pixel, a zero in one of the three masks, or a rectangle with
        // a width or height. If none is found, the question is left out.
        const bool work = hasNonZero(fg.lines) || hasZero(fg.mask) || hasZero(fg.maskPainted) || hasZero(fg.maskObject)
                          || fg.currRect.width() != 0 || fg.currRect.height() != 0;
        if (work) {
            YesNoDialog dialog(this);
            dialog.setModal(true);
            dialog.setWindowTitle(mainTitle());
            dialog.setText(tr("After canceling, all changes will be discarded. Continue?"));
            dialog.setYesText(tr("Yes"));
            dialog.setNoText(tr("No"));
            dialog.exec();
            if (dialog.answer != 1)
                return false;
        }
    }
    // Sent before the saved preset goes out, since the report compares the document as the user
    // left it.
    sendUsage(QStringLiteral("Cancel"));
    // Stopped, not flushed: a later timeout would compute Blur and Extend on the restored
    // document.
    m_blurExtendTimer.stop();
    m_cancelled = true;
    emit Engine::instance()->setPreset(cancelPreset);
    emit completeButtonClicked();
    return true;
}

// Chooses the text for the current step. With afterStroke set in step 1 it also records which
// brush has been used. A first foreground stroke sets fgStroked and asks for the background brush;
// a background stroke after it finds both flags set and points to Next.
void FgExtractWidget::updateHint(bool afterStroke)
{
    // Starts from the text on show, which stays if no case fits, such as an eraser stroke before
    // either brush was used.
    QString text = ui.infoLabel->text();
    if (step == 1) {
        text = tr("Correct the borders of the object and the background manually (if necessary).");
    } else if (step == 2) {
        // isVisibleTo() tells whether the list would show along with the panel, so the text is
        // right even while the panel itself is hidden.
        text = ui.previewWidget->isVisibleTo(this)
                   ? tr("Select an image for the background from the catalog or upload your own file.")
                   : tr("Select a new background. You can change the size and position of the object.");
    } else if (!afterStroke) {
        if (ui.s1FgRadioButton->isChecked())
            text = tr("Drag the brush inside the object along the border with the background.");
        else if (ui.s1BgRadioButton->isChecked())
            text = tr("Drag a brush around the background around the selected object.");
        else
            text = tr("Erase unnecessary strokes.");
    } else {
        const QString next = tr("Click \"Next\" and fix the shortcomings");
        const QString chooseBg = tr("Choose the \"Background\" brush.");
        const QString chooseFg = tr("Choose the \"Foreground\" brush.");
        if (ui.s1FgRadioButton->isChecked()) {
            fgStroked = true;
            text = bgStroked ? next : chooseBg;
        } else if (ui.s1BgRadioButton->isChecked()) {
            bgStroked = true;
            text = fgStroked ? next : chooseFg;
        } else if (fgStroked && bgStroked) {
            text = next;
        } else if (fgStroked) {
            text = chooseBg;
        } else if (bgStroked) {
            text = chooseFg;
        }
    }
    ui.infoLabel->setText(text);
    updateResetLink();
}

// Enables the step 1 controls by what the stroke image really holds, not by the stroke flags:
// opacity needs pure red, edge smoothing needs pure red and pure green. A disabled slider gets a
// tip that says what to do first.
void FgExtractWidget::updateStrokeControls()
{
    Document *d = currentDoc();
    if (!d)
        return;
    const QImage &lines = d->preset.fgExtractPreset.lines;
    const bool red = hasColour(lines, 0xff0000u);
    const bool green = hasColour(lines, 0x00ff00u);
    const QString tip = tr(NoObjectTip);
    ui.s1OpacitySlider->setEnabled(red);
    ui.s1OpacitySpinBox->setEnabled(red);
    ui.s1OpacitySlider->setToolTip(red ? QString() : tip);
    const bool both = red && green;
    ui.s1EdgeSmoothSlider->setEnabled(both);
    ui.s1EdgeSmoothSpinBox->setEnabled(both);
    ui.s1EdgeSmoothSlider->setToolTip(both ? QString() : tip);
}

void FgExtractWidget::readPreset(Preset &p)
{
    FgExtractPreset &fg = p.fgExtractPreset;
    fg.currStep = step;
    fg.s1BrushSize = ui.s1BrushSizeSlider->value();
    fg.s1EdgeSmooth = ui.s1EdgeSmoothSlider->value();
    fg.s2BrushSize = ui.s2BrushSizeSlider->value();
    fg.s2BrushSmooth = ui.s2BrushSmoothSlider->value();
    fg.bgColor = ui.colorWidget->color();
    // Stored apart from the preset, so going back to another preset leaves the preview opacity
    // alone.
    fgExtractPreviewOpacity = ui.s1OpacitySlider->value();
    fg.s3Blur = ui.s3BlurSlider->value();
    fg.s3Extend = ui.s3ExtendSlider->value();
    fg.s3Tone = ui.s3ToneSlider->value();
    // The codes are 0 for foreground, 1 for background and 2 for the eraser; setDefault() decodes
    // the same numbers. If no button is checked, the field keeps its value.
    if (ui.s1BgRadioButton->isChecked())
        fg.s1Brush = 1;
    else if (ui.s1FgRadioButton->isChecked())
        fg.s1Brush = 0;
    else if (ui.s1EraserRadioButton->isChecked())
        fg.s1Brush = 2;
    if (ui.s2BgRadioButton->isChecked())
        fg.s2Brush = 1;
    else if (ui.s2FgRadioButton->isChecked())
        fg.s2Brush = 0;
}

// Shows a preset without telling the panel's listeners. Slider signals still run, so a changed
// Blur or Extend starts the timer; computeBlurExtend() then finds sliders and document equal and
// adds no history step. Brush sizes, brush smoothing and the chosen brushes are not touched here.
void FgExtractWidget::setPreset(const Preset &p)
{
    const QSignalBlocker blocker(this);
    const FgExtractPreset &fg = p.fgExtractPreset;
    // The step is compared first so that the tool is not sent into a step it is already in.
    if (p.mode == 20 && fg.currStep != step)
        setStep(fg.currStep);
    ui.s1EdgeSmoothSlider->setValue(fg.s1EdgeSmooth);
    ui.colorWidget->setColor(fg.bgColor);
    ui.s1OpacitySlider->setValue(fgExtractPreviewOpacity);
    ui.s2OpacitySlider->setValue(fgExtractPreviewOpacity);
    ui.s3BlurSlider->setValue(fg.s3Blur);
    ui.s3ExtendSlider->setValue(fg.s3Extend);
    ui.s3ToneSlider->setValue(fg.s3Tone);
}

// Unlike setPreset() this blocks nothing, so the panel's valueChanged goes out, and it also
// restores brush sizes and brushes.
void FgExtractWidget::setDefault(const Preset &p)
{
    const FgExtractPreset &fg = p.fgExtractPreset;
    if (p.mode == 20)
        setStep(fg.currStep);
    // The numbers are copied into the table, so a handler that writes to a preset while the
    // sliders move cannot alter the values still to be set.
    const struct {
        Slider *slider;
        int value;
    } rows[] = {{ui.s1BrushSizeSlider, fg.s1BrushSize}, {ui.s1EdgeSmoothSlider, fg.s1EdgeSmooth},
                {ui.s2BrushSizeSlider, fg.s2BrushSize}, {ui.s2BrushSmoothSlider, fg.s2BrushSmooth},
                {ui.s3BlurSlider, fg.s3Blur},           {ui.s3ExtendSlider, fg.s3Extend},
                {ui.s3ToneSlider, fg.s3Tone}};
    ui.s1OpacitySlider->setDefaultValue(fgExtractPreviewOpacity);
    ui.s2OpacitySlider->setDefaultValue(fgExtractPreviewOpacity);
    // A pass of its own: setValue() below emits, and a listener that compares with the defaults
    // then finds each row's default in place.
    for (const auto &row : rows)
        row.slider->setDefaultValue(row.value);
    for (const auto &row : rows)
        row.slider->setValue(row.value);
    ui.colorWidget->setColor(fg.bgColor);
    (fg.s1Brush == 1 ? ui.s1BgRadioButton : fg.s1Brush == 2 ? ui.s1EraserRadioButton : ui.s1FgRadioButton)
        ->setChecked(true);
    (fg.s2Brush == 1 ? ui.s2BgRadioButton : ui.s2FgRadioButton)->setChecked(true);
}

// Moves the brush sizes of both steps together and reports one change instead of two. Each slider
// stops at its own limit of 1 or 100: with delta 5, sizes 98 and 40 become 100 and 45.
void FgExtractWidget::changeBrushSize(int delta)
{
    {
        const QSignalBlocker blocker(this);
        ui.s1BrushSizeSlider->setValue(ui.s1BrushSizeSlider->value() + delta);
        ui.s2BrushSizeSlider->setValue(ui.s2BrushSizeSlider->value() + delta);
    }
    emit valueChanged();
}

void FgExtractWidget::computeBlurExtend()
{
    // Needed when flushBlurExtend() calls this directly, as the timer is then still running.
    m_blurExtendTimer.stop();
    // A timed change reaches the edited photo, never the unedited one a held Before shows.
    Engine::instance()->endNormalView();
    Document *d = currentDoc();
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    // A change the document does not hold yet (not one that Undo or Redo brought back).
    const bool changed = fg.s3Blur != ui.s3BlurSlider->value() || fg.s3Extend != ui.s3ExtendSlider->value();
    // These writes make document and sliders equal, so the comparison has to be made before them.
    // Slider 30 against a stored 20 is a change; after an undo both hold 20 and no history step
    // follows.
    fg.s3Blur = ui.s3BlurSlider->value();
    fg.s3Extend = ui.s3ExtendSlider->value();
    if (FgExtract *t = tool())
        t->blurExtend(d);
    emit valueChanged();
    // The slider's release took its history step before the edge changed: the new edge is the step.
    if (changed)
        HistoryCommit::commit();
}

// A Blur or Extend change still waiting for its pause is computed now.
void FgExtractWidget::flushBlurExtend()
{
    if (m_blurExtendTimer.isActive())
        computeBlurExtend();
}

// At least least pixels high, and as high as the step's controls need, so none hides under a scroll bar.
void FgExtractWidget::fitScrollArea(int least)
{
    QWidget *contents = ui.scrollArea->widget();
    // Pages and rows may just have been shown or hidden, so the cached size hint is dropped before
    // it is read.
    if (contents->layout())
        contents->layout()->invalidate();
    // The frame counts twice, for top and bottom. With least 238 and a frame of 1, contents of 300
    // give 302, while contents of 200 give 238.
    const int height = qMax(least, contents->sizeHint().height() + 2 * ui.scrollArea->frameWidth());
    ui.scrollArea->setHintHeight(height);
    ui.scrollArea->setMaximumHeight(height);
}

// ---- catalogue ----

void FgExtractWidget::showCatalogue(bool show)
{
    // Shows either the list with its Apply and Cancel or the ordinary controls and buttons, not
    // both. The loop below ignores the step, so the part for steps 1 and 2 then corrects the
    // buttons they share with step 3.
    ui.previewWidget->setVisible(show);
    ui.applyImgButton->setVisible(show);
    ui.cancelImgButton->setVisible(show);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.imageButton, ui.s3ResetButton, ui.presetButton, ui.backButton, ui.nextButton, ui.cancelButton,
             ui.typeLabel_2, ui.typeLabel_3, ui.typeLabel_4, ui.typeLabel_5, ui.s3BlurSlider, ui.s3BlurSpinBox,
             ui.s3ExtendSlider, ui.s3ExtendSpinBox, ui.s3ToneSlider, ui.s3ToneSpinBox, ui.colorWidget})
        w->setVisible(!show);
    if (step != 2) {
        // Steps 1 and 2 keep their own buttons.
        ui.nextButton->show();
        ui.cancelButton->show();
        ui.presetButton->hide();
        ui.backButton->setVisible(step == 1);
    }
    // Expanding spacers would compete with the list for height, so they give up their claim while
    // it is shown.
    const QSizePolicy::Policy policy = show ? QSizePolicy::Ignored : QSizePolicy::Expanding;
    ui.spacer1->changeSize(10, 0, policy, policy);
    ui.spacer2->changeSize(10, 0, policy, policy);
    if (step == 2) {
        if (show) {
            ui.scrollArea->setHintHeight(-1);
            // Lifts the limit that fitScrollArea() set, so the list can fill the panel.
            ui.scrollArea->setMaximumHeight(99999);
        } else {
            fitScrollArea(255);
        }
    }
    // Without the catalogue the room left over goes under the buttons; with it, to the catalogue.
    if (auto *top = qobject_cast<QBoxLayout *>(layout()))
        top->setStretch(top->count() - 1, show ? 0 : 1);
    if (auto *pages = qobject_cast<QBoxLayout *>(ui.scrollArea->widget()->layout())) {
        // Inside the scroll area the spare height goes to the step 3 page with the catalogue,
        // otherwise to the stretch at the end.
        pages->setStretch(pages->indexOf(ui.step3), show ? 1 : 0);
        pages->setStretch(pages->count() - 1, show ? 0 : 1);
    }
    // Row 9 is where buildForm() puts the list.
    if (auto *grid = qobject_cast<QGridLayout *>(ui.step3->layout()))
        grid->setRowStretch(9, show ? 1 : 0);
    // A spacer's changeSize() takes effect only once its layout is invalidated, and the layouts
    // around it hold cached sizes of their own.
    for (QLayout *l : {layout(), ui.step3->layout(), ui.scrollArea->widget()->layout()})
        if (l)
            l->invalidate();
    updateHint(false);
}

// Adds one tile to the list and registers its path, which is how a click on the tile finds its
// background.
void FgExtractWidget::addBackgroundItem(const Effect &background)
{
    ui.previewWidget->setDragEnabled(false);
    const float s = screenScaleFactor();
    auto *item = new QListWidgetItem;
    auto *widget = new DrawWidget;
    widget->drawAsPixmap = true;
    // The picture is allocated below for this widget alone and no other pointer to it is kept, so
    // the widget is made its owner.
    widget->ownsImage = true;
    const int shift = int(std::lround(2 * s));
    widget->setImage(new QImage(background.preview), QPoint(shift, shift), false);
    // The preview is in screen pixels, so it is divided by the scale: 183 x 122 at 1.5 gives a
    // widget of 122 x 81. The list item gets 4 more each way to leave a margin.
    const QSize size(int(std::lround(background.preview.width() / s)), int(std::lround(background.preview.height() / s)));
    widget->resize(size);
    item->setSizeHint(size + QSize(4, 4));
    backgroundItems.insert(item, background.path);
    ui.previewWidget->addItem(item);
    ui.previewWidget->setItemWidget(item, widget);
}

// Remembers colour, path and tone mode first, since a click on a tile changes the document at
// once; the catalogue's Cancel needs them to go back.
void FgExtractWidget::on_imageButton_clicked()
{
    Document *d = currentDoc();
    if (!d)
        return;
    const FgExtractPreset &fg = d->preset.fgExtractPreset;
    savedBgColor = fg.bgColor;
    savedBgPath = fg.bgPath;
    savedToneMode = fg.toneMode;
    showCatalogue(true);
}

// Nothing is left to apply: the clicked background has already been loaded into the document.
void FgExtractWidget::on_applyImgButton_clicked() { showCatalogue(false); }

void FgExtractWidget::on_cancelImgButton_clicked()
{
    Document *d = currentDoc();
    FgExtract *t = tool();
    if (!d || !t)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    fg.bgColor = savedBgColor;
    fg.bgPath = savedBgPath;
    fg.toneMode = savedToneMode;
    // The old values must be back in the document before this call, which reads them from there.
    // If the load fails, the user is told and the catalogue stays open.
    if (!t->loadBackground(d, true)) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't load image ") + savedBgPath);
        return;
    }
    // Mode 0 means that a picked colour was in use, so it is applied again once the background has
    // been reloaded.
    if (fg.toneMode == 0)
        t->updateToneColor(d);
    fitView();
    showCatalogue(false);
}

void FgExtractWidget::loadChosenBackground(const QString &path)
{
    Document *d = currentDoc();
    FgExtract *t = tool();
    if (!d || !t)
        return;
    // Path and mode are stored first because loadBackground() is given only the document.
    d->preset.fgExtractPreset.bgPath = path;
    d->preset.fgExtractPreset.toneMode = 1;
    if (t->loadBackground(d, true))
        fitView();
    else
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't load image ") + path);
}

// Items without a registered path are ignored. The own-picture tile holds the marker instead of a
// file, so it leads to the file dialog.
void FgExtractWidget::on_previewWidget_itemClicked(QListWidgetItem *item)
{
    if (!currentDoc() || !backgroundItems.contains(item))
        return;
    const QString path = backgroundItems.value(item);
    if (path == QLatin1String(CustomTile)) {
        openBackgroundImage();
        return;
    }
    loadChosenBackground(path);
}

void FgExtractWidget::openBackgroundImage()
{
    if (!currentDoc())
        return;
    QSettings settings;
    QString start = settings.value(QStringLiteral("fgExtractLastPath")).toString();
    if (start.isEmpty())
        start = AppPaths::picturesFolder();
    const QStringList formats = Engine::imageFormats();
    // Builds one entry for all readable types: formats png and jpg give "All images (*.png
    // *.jpg)".
    QString filter = tr("All images") + QStringLiteral(" (");
    for (int i = 0; i < formats.size(); ++i)
        filter += (i ? QStringLiteral(" *.") : QStringLiteral("*.")) + formats.at(i);
    filter += QLatin1Char(')');
    const QString path = MainWindow::askOpenFileName(this, tr("Open image"), start, filter);
    if (path.isEmpty())
        return;
    // Remembers the file itself, and before the load, so the next dialog starts there even if the
    // picture cannot be read.
    settings.setValue(QStringLiteral("fgExtractLastPath"), path);
    loadChosenBackground(path);
}

// ---- saving the object ----

QString FgExtractWidget::proposedSavePath(const QString &documentPath)
{
    // The main window's proposal: "lastSave" or the pictures folder, base name + "_edited".
    return MainWindow::defaultSaveName(documentPath, QStringLiteral("png"));
}

// Saves the cut-out object as a PNG file. A chosen name keeps its text and gets the suffix if
// needed: "photo.jpg" becomes "photo.jpg.png", while "photo.PNG" stays.
void FgExtractWidget::on_presetButton_clicked()
{
    Document *d = currentDoc();
    FgExtract *t = tool();
    if (!d || !t)
        return;
    QString path = MainWindow::askSaveFileName(this, tr("Save image"), proposedSavePath(d->path),
                                               QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    // Computes a waiting edge change now, so the file shows the Blur and Extend values on the
    // sliders.
    flushBlurExtend();
    // Always a PNG: another suffix would drop the transparency.
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".png");
    const QImage image = t->resultImage(true);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The chain
    // stops at the first failure, so an existing file survives an empty image or a broken write.
    QSaveFile file(path);
    const bool written = !image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG")
                         && file.commit();
    if (!written) {
        TLOG_ERROR << "can't save image";
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't save image by this path: ") + path);
        return;
    }
    // Only the folder is kept, and only after a successful save.
    QSettings().setValue(QStringLiteral("lastSave"), QFileInfo(path).absolutePath());
    if (MainWindow *window = MainWindow::instance())
        window->showInExplorerPopup(path, true);
}

bool FgExtractWidget::atDefaults(const Document &doc) const
{
    // The step the record is at, whichever step of the history it came from.
    const FgExtract *t = tool();
    // Without a tool only the strokes can be judged: an absent or wholly empty stroke image counts
    // as default.
    return t ? t->stepAtDefaults(doc) : !hasNonZero(doc.preset.fgExtractPreset.lines);
}
