/*
 * Builds the widget tree of the tuning panel: fourteen tabs of controls above a Save and a Reset
 * button. Small factory functions create controls with their object name, range and start value,
 * and a short-lived Tab in each block lays them out in grid rows while the pointers are kept in
 * DebugWidgetForm's fields. Start values are set first and the name-based connection to the
 * window's on_ slots is made last, so building the form runs none of those slots. Ownership comes
 * from the layouts: a control made without a parent belongs to the window's tree only once it is
 * added to a tab's grid.
 */
#include "gui/tuning/debugwidgetform.h"
#include "gui/tuning/debugwidget.h"

#include "gui/widgets/slider.h"
#include "gui/widgets/splineviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Looks texts up in the DebugWidget context, so these free functions share their translations with
// DebugWidget::tr. When no translation is found the source text itself comes back, read as UTF-8,
// which the Cyrillic labels of the Wrinkles tab depend on.
QString tr(const char *text)
{
    return QCoreApplication::translate("DebugWidget", text);
}

// The object name is functional: connectSlotsByName at the end of setupUi matches it with slots
// such as on_spinBox_31_valueChanged, so renaming a control here cuts it off from its slot.
// Returning T * keeps the concrete type, which lets the result be assigned straight to a typed
// field.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The range must come before the value, because a new QSpinBox accepts only 0 to 99 and clamps the
// rest: the history limit of 800 would otherwise start as 99.
QSpinBox *spin(const char *name, int min, int max, int value, int step = 1)
{
    auto *box = named(new QSpinBox, name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

// Decimals come first because QDoubleSpinBox rounds its limits and value to the current precision,
// two places by default. The 0.0014 of doubleSpinBox needs its four decimals in force before
// setValue; at two it would become 0.00, and raising the precision afterwards would not bring it
// back.
QDoubleSpinBox *dspin(const char *name, double min, double max, double value, double step, int decimals = 2)
{
    auto *box = named(new QDoubleSpinBox, name);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

// S is Slider or SubSlider, and the result keeps that type so that it fits the form's field. As
// with the spin boxes, the range precedes the value, since a new slider stops at 99.
template<typename S>
S *slider(const char *name, int min, int max, int value, int ticks = 0)
{
    auto *s = named(new S, name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(min, max);
    s->setValue(value);
    // With ticks left at 0 no marks are drawn. An interval of 20 on a range of 0 to 200 gives
    // eleven marks.
    if (ticks > 0) {
        s->setTickPosition(QSlider::TicksAbove);
        s->setTickInterval(ticks);
    }
    return s;
}

// Slider and spin box show one value: each follows the other.
void pair(QSlider *s, QSpinBox *box)
{
    // Takes the range from the slider, so the slider must be fully set up before pair() is called;
    // a later change of its range does not reach the box. Range before value matters here too: the
    // 375 of aHdrBlurSlider would be cut to 99 by a fresh box.
    box->setRange(s->minimum(), s->maximum());
    box->setValue(s->value());
    // The two connections form a loop that ends by itself, because setValue emits valueChanged
    // only on a real change. Typing 40 in the box moves the slider to 40, the slider sets the box
    // to 40 again, and nothing more is emitted. A slot attached to just one of the two therefore
    // also runs when the other is edited.
    QObject::connect(s, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), s, &QSlider::setValue);
}

QCheckBox *check(const char *name, const char *text, bool on)
{
    auto *box = named(new QCheckBox(tr(text)), name);
    box->setChecked(on);
    return box;
}

QPushButton *button(const char *name, const char *text)
{
    return named(new QPushButton(tr(text)), name);
}

// The order of items is part of the contract: slots such as on_hueComboBox_currentIndexChanged
// receive the index, not the text. Adding the first item makes index 0 current, so a filled combo
// never starts without a selection.
QComboBox *combo(const char *name, std::initializer_list<const char *> items)
{
    auto *box = named(new QComboBox, name);
    for (const char *item : items)
        box->addItem(tr(item));
    return box;
}

// One tab with a grid whose rows are added with row().
class Tab
{
public:
    // The grid is installed on the page at once, so each widget added to it becomes a child of the
    // page immediately. The Tab object is only a builder and dies at the end of its block, while
    // page and grid live on in the tab widget. Tab indexes follow the order in which these objects
    // are constructed.
    Tab(QTabWidget *tabs, const char *name, const char *title)
    {
        page = named(new QWidget, name);
        grid = new QGridLayout(page);
        tabs->addTab(page, tr(title));
    }
    // Gives the spare height to the empty row below the last one, which keeps the rows packed at
    // the top. This is why every tab is built in a block of its own: the destructor must run after
    // the last row has been added.
    ~Tab() { grid->setRowStretch(next, 1); }

    // A label (none when null) and the widgets in the following columns.
    void row(const char *label, std::initializer_list<QWidget *> widgets)
    {
        int column = 0;
        // A null label leaves column 0 empty, and the widgets still start in column 1 because
        // column is incremented before use. Rows with and without labels therefore stay aligned.
        if (label)
            grid->addWidget(new QLabel(tr(label)), next, column);
        for (QWidget *w : widgets)
            grid->addWidget(w, next, ++column);
        ++next;
    }
    QWidget *page;
    QGridLayout *grid;
    // First free row. Code that adds to grid directly has to advance it itself, usually with
    // next++ in the last call for that row, or the following row() lands on top of it.
    int next = 0;
};

// A SubSlider with its spin box; with a tab, added as a labelled row.
void subPair(Tab *tab, const char *label, SubSlider *&s, QSpinBox *&box, const char *sliderName, const char *boxName,
             int min, int max, int value)
{
    // Both pointers are references to form fields and are filled here. Without a tab the label is
    // ignored and the two widgets have no parent yet, so the caller must place them in a grid
    // later; until then connectSlotsByName cannot find them and no parent deletes them.
    s = slider<SubSlider>(sliderName, min, max, value);
    box = named(new QSpinBox, boxName);
    pair(s, box);
    if (tab)
        tab->row(label, {s, box});
}

} // namespace

void DebugWidgetForm::setupUi(QWidget *window)
{
    window->setWindowTitle(DebugWidget::tr("Debug"));
    window->resize(735, 727);
    gridLayout = new QGridLayout(window);
    debugSettingsTabWidget = named(new QTabWidget(window), "debugSettingsTabWidget");
    gridLayout->addWidget(debugSettingsTabWidget, 0, 0, 1, 2);
    saveButton = button("saveButton", "Save");
    resetButton = button("resetButton", "Reset to last state");
    gridLayout->addWidget(saveButton, 1, 0);
    gridLayout->addWidget(resetButton, 1, 1);
    QTabWidget *tabs = debugSettingsTabWidget;

    {
        Tab t(tabs, "ccTab", "CC");
        // One set of three sliders serves all eight hue ranges. The chosen index tells DebugWidget
        // which range they show, so the items must keep the order in which the ranges are stored.
        hueComboBox = combo("hueComboBox", {"reds", "oranges", "yellows", "greens", "aquas", "blues", "purpules",
                                            "magentas"});
        t.row("Correct hue for", {hueComboBox});
        hueSliderPos = slider<Slider>("hueSliderPos", 0, 359, 0);
        hueSliderRange = slider<Slider>("hueSliderRange", 0, 179, 0);
        hueSliderSmooth = slider<Slider>("hueSliderSmooth", 0, 179, 0);
        hueSpinBoxPos = named(new QSpinBox, "hueSpinBoxPos");
        hueSpinBoxRange = named(new QSpinBox, "hueSpinBoxRange");
        hueSpinBoxSmooth = named(new QSpinBox, "hueSpinBoxSmooth");
        pair(hueSliderPos, hueSpinBoxPos);
        pair(hueSliderRange, hueSpinBoxRange);
        pair(hueSliderSmooth, hueSpinBoxSmooth);
        t.row("Position", {hueSliderPos, hueSpinBoxPos});
        t.row("Range", {hueSliderRange, hueSpinBoxRange});
        t.row("Smooth", {hueSliderSmooth, hueSpinBoxSmooth});
    }
    {
        Tab t(tabs, "expTab", "Exp");
        ExpComboBox = combo("ExpComboBox", {"Exposure up", "Exposure down"});
        splineViewer = named(new SplineViewer, "splineViewer");
        t.row(nullptr, {ExpComboBox});
        t.grid->addWidget(splineViewer, t.next++, 1);
        // The viewer's row is next - 1, as next++ has already moved on. Its weight of 10 stands
        // against the 1 that ~Tab gives the empty row below, so the viewer takes about ten
        // elevenths of the spare height.
        t.grid->setRowStretch(t.next - 1, 10);
    }
    {
        Tab t(tabs, "partExpTab", "Part exp");
        expRadDbgSlider = slider<Slider>("expRadDbgSlider", 0, 200, 0, 20);
        blacksSpinBox_5 = named(new QSpinBox, "blacksSpinBox_5");
        partExpComboBox = combo("partExpComboBox", {"Highlights", "Shadows", "Whites", "Blacks"});
        expLevelDbgSlider = slider<Slider>("expLevelDbgSlider", 0, 100, 0, 20);
        blacksSpinBox_2 = named(new QSpinBox, "blacksSpinBox_2");
        expSatDbgSlider = slider<Slider>("expSatDbgSlider", -100, 100, 0, 20);
        blacksSpinBox_3 = named(new QSpinBox, "blacksSpinBox_3");
        expComprDbgSlider = slider<Slider>("expComprDbgSlider", 0, 20, 0, 2);
        blacksSpinBox_4 = named(new QSpinBox, "blacksSpinBox_4");
        // The numbers in the box names do not follow the rows: _5 belongs to the radius, _2 to the
        // level, _3 to the saturation and _4 to the compression.
        pair(expRadDbgSlider, blacksSpinBox_5);
        pair(expLevelDbgSlider, blacksSpinBox_2);
        pair(expSatDbgSlider, blacksSpinBox_3);
        pair(expComprDbgSlider, blacksSpinBox_4);
        t.row("Radius", {expRadDbgSlider, blacksSpinBox_5});
        t.row(nullptr, {partExpComboBox});
        t.row("Level", {expLevelDbgSlider, blacksSpinBox_2});
        t.row("Saturation", {expSatDbgSlider, blacksSpinBox_3});
        t.row("Compression", {expComprDbgSlider, blacksSpinBox_4});
    }
    {
        Tab t(tabs, "gpuTab", "GPU");
        gpuSharpnessDbgSlider = slider<Slider>("gpuSharpnessDbgSlider", 0, 100, 0, 20);
        gpuSharpnessSpinBox = named(new QSpinBox, "gpuSharpnessSpinBox");
        pair(gpuSharpnessDbgSlider, gpuSharpnessSpinBox);
        t.row("Sharpness", {gpuSharpnessDbgSlider, gpuSharpnessSpinBox});
    }
    {
        Tab t(tabs, "vignettingTab", "Vignetting");
        // The lower limit of 0.1 on these three keeps zero and negative values from being entered.
        hSpinBox = dspin("hSpinBox", 0.1, 2.0, 0.6, 0.01);
        sSpinBox = dspin("sSpinBox", 0.1, 2.0, 0.4, 0.01);
        thresholdSpinBox = dspin("thresholdSpinBox", 0.1, 2.0, 0.4, 0.01);
        t.row("h", {hSpinBox});
        t.row("s", {sSpinBox});
        t.row("threshold", {thresholdSpinBox});
    }
    {
        Tab t(tabs, "hbTab", "HB");
        patchSizeSpinBox = spin("patchSizeSpinBox", 1, 9999, 12);
        lookupSizeSpinBox = spin("lookupSizeSpinBox", 1, 9999, 16);
        lookupFactorSpinBox = dspin("lookupFactorSpinBox", 0.0, 99.9, 1.9, 0.1, 1);
        lookupIncrementSpinBox = spin("lookupIncrementSpinBox", 1, 9999, 1);
        blendSizeSpinBox = spin("blendSizeSpinBox", 0, 9999, 12);
        // One decimal means that only tenths can be held, eleven values from 0.0 to 1.0.
        // blendDecaySpinBox keeps two decimals because its start value and step of 0.05 would not
        // survive rounding to one.
        blendThresholdSpinBox = dspin("blendThresholdSpinBox", 0.0, 1.0, 0.0, 0.1, 1);
        blendDecaySpinBox = dspin("blendDecaySpinBox", 0.0, 100.0, 0.05, 0.05);
        blendScalesSpinBox = spin("blendScalesSpinBox", 1, 9999, 10);
        isBlendOuterCheckBox = check("isBlendOuterCheckBox", "", true);
        radiusSpinBox = spin("radiusSpinBox", 1, 99999, 10);
        t.row("patchSize", {patchSizeSpinBox});
        t.row("lookupSize", {lookupSizeSpinBox});
        t.row("lookupFactor", {lookupFactorSpinBox});
        t.row("lookupIncrement", {lookupIncrementSpinBox});
        t.row("blendSize", {blendSizeSpinBox});
        t.row("blendThreshold", {blendThresholdSpinBox});
        t.row("blendDecay", {blendDecaySpinBox});
        t.row("blendScales", {blendScalesSpinBox});
        t.row("isBlendOuter", {isBlendOuterCheckBox});
        t.row("radius", {radiusSpinBox});
    }
    {
        Tab t(tabs, "lineTab", "Line");
        // The widths must stay double spin boxes and the opacities integer ones: the slots
        // on_underLineW_valueChanged(double) and on_underLineO_valueChanged(int) are connected by
        // name and argument type together.
        underLineW = dspin("underLineW", 0.05, 5.0, 2.4, 0.05);
        overLineW = dspin("overLineW", 0.05, 5.0, 1.5, 0.05);
        underLineO = spin("underLineO", 0, 255, 200, 5);
        overLineO = spin("overLineO", 0, 255, 255, 5);
        t.row("Under line width:", {underLineW});
        t.row("Over line width:", {overLineW});
        t.row("Under line opacity:", {underLineO});
        t.row("Over line opacity", {overLineO});
    }
    {
        Tab t(tabs, "glamourTab", "Glamour");
        gShowFrame = check("gShowFrame", "Show frame", false);
        gShowEyesMask = check("gShowEyesMask", "Show Eyes Mask", false);
        gShowEyesMask_2 = check("gShowEyesMask_2", "Show Eyes Shadow Mask", false);
        gShowLipsMask = check("gShowLipsMask", "Show Lips Mask", false);
        gShowFaceMask = check("gShowFaceMask", "Show Face Mask", false);
        gShowRednessMask = check("gShowRednessMask", "Show redness mask", false);
        gShowGlareMask = check("gShowGlareMask", "Show glare mask", false);
        t.row(nullptr, {gShowFrame});
        t.row(nullptr, {gShowEyesMask});
        t.row(nullptr, {gShowEyesMask_2});
        subPair(&t, "Blur eyes mask", blurEyesMaskSlider, spinBox, "blurEyesMaskSlider", "spinBox", 0, 50, 18);
        subPair(&t, "Scale eyes mask", scaleEyesMaskSlider, spinBox_2, "scaleEyesMaskSlider", "spinBox_2", 50, 300, 139);
        t.row(nullptr, {gShowLipsMask});
        subPair(&t, "Blur in mouth mask", blurInMouthMaskSlider, spinBox_3, "blurInMouthMaskSlider", "spinBox_3", 0, 50, 10);
        subPair(&t, "Scale in mouth mask", scaleInMouthMaskSlider, spinBox_5, "scaleInMouthMaskSlider", "spinBox_5", 50,
                 300, 100);
        subPair(&t, "Blur out mouth mask", blurOutMouthMaskSlider, spinBox_4, "blurOutMouthMaskSlider", "spinBox_4", 0, 50,
                 12);
        subPair(&t, "Scale out mouth mask", scaleOutMouthMaskSlider, spinBox_6, "scaleOutMouthMaskSlider", "spinBox_6", 50,
                 300, 100);
        t.row(nullptr, {gShowFaceMask});
        subPair(&t, "Skin blur radius", skinBlurRadiusSlider, spinBox_13, "skinBlurRadiusSlider", "spinBox_13", 0, 50, 16);
        // Both blend-mode combos are created without items, so their current index is -1 when
        // setupUi returns. Items put into them must follow the order of
        // DebugWidget::compositionModes(), which is addressed by index.
        skinBlurBlendModeComboBox = named(new QComboBox, "skinBlurBlendModeComboBox");
        skinToneBlendModeComboBox = named(new QComboBox, "skinToneBlendModeComboBox");
        t.row("Skin Blur Blend Mode", {skinBlurBlendModeComboBox});
        t.row("Skin Tone Blend Mode", {skinToneBlendModeComboBox});
        subPair(&t, "Blur brows mask", blurBrowsMaskSlider, spinBox_7, "blurBrowsMaskSlider", "spinBox_7", 0, 50, 13);
        subPair(&t, "Size brows mask", sizeBrowsMaskSlider, spinBox_10, "sizeBrowsMaskSlider", "spinBox_10", 1, 50, 6);
        subPair(&t, "Blur under nose mask", blurUnderNoseMaskSlider, spinBox_8, "blurUnderNoseMaskSlider", "spinBox_8", 0,
                 50, 20);
        subPair(&t, "Scale under nose mask", scaleUnderNoseMaskSlider, spinBox_11, "scaleUnderNoseMaskSlider",
                 "spinBox_11", 50, 300, 137);
        subPair(&t, "Blur face mask", blurFaceMaskSlider, spinBox_9, "blurFaceMaskSlider", "spinBox_9", 0, 50, 15);
        subPair(&t, "Scale face mask", scaleFaceMaskSlider, spinBox_12, "scaleFaceMaskSlider", "spinBox_12", 50, 300, 97);
        t.row(nullptr, {gShowRednessMask});
        t.row(nullptr, {gShowGlareMask});
        hpRadiusSpinBox = spin("hpRadiusSpinBox", 1, 100, 11);
        // With a minimum of 1 and a step of 5, stepping down from 30 ends 10, 5, 1, because 0 is
        // clamped; stepping up again then gives 6, 11 and so on.
        hFaceMaskSpinBox = spin("hFaceMaskSpinBox", 1, 255, 30, 5);
        lFaceMaskSpinBox = spin("lFaceMaskSpinBox", 1, 255, 30, 5);
        t.row("high pass radius", {hpRadiusSpinBox});
        t.row("h", {hFaceMaskSpinBox});
        t.row("l", {lFaceMaskSpinBox});
    }
    {
        Tab t(tabs, "fPlasticTab", "fPlastic");
        // The names, the start values and the loop bounds go together: seven face and six eye
        // coefficients. Adding one means extending both arrays, the loop and the field array in
        // the form.
        static const char *const faceNames[7] = {"facePlasticK_0", "facePlasticK_1", "facePlasticK_2", "facePlasticK_3",
                                                 "facePlasticK_4", "facePlasticK_5", "facePlasticK_6"};
        static const char *const eyeNames[6] = {"eyePlasticK_0", "eyePlasticK_1", "eyePlasticK_2",
                                                "eyePlasticK_3", "eyePlasticK_4", "eyePlasticK_5"};
        static const double faceValues[7] = {0.1, 0.1, 0.1, 0.2, 0.13, 0.04, 0.02};
        static const double eyeValues[6] = {0.2, 0.25, 0.25, 0.25, 0.1, 0.1};
        for (int i = 0; i < 7; ++i) {
            facePlasticK[i] = dspin(faceNames[i], 0.01, 0.9, faceValues[i], 0.05);
            // The label is built here rather than by row(), since row() translates its text as it
            // stands and the number has to be inserted after translation. Labels count from 1, so
            // "Face k 1" is facePlasticK_0. Only the second addWidget advances next, which keeps
            // label and box in one row.
            t.grid->addWidget(new QLabel(DebugWidget::tr("Face k %1").arg(i + 1)), t.next, 0);
            t.grid->addWidget(facePlasticK[i], t.next++, 1);
        }
        for (int i = 0; i < 6; ++i) {
            eyePlasticK[i] = dspin(eyeNames[i], 0.01, 0.9, eyeValues[i], 0.05);
            t.grid->addWidget(new QLabel(DebugWidget::tr("Eye k %1").arg(i + 1)), t.next, 0);
            t.grid->addWidget(eyePlasticK[i], t.next++, 1);
        }
    }
    {
        Tab t(tabs, "historyTab", "History");
        hLimitSpinBox = spin("hLimitSpinBox", 0, 2000, 800, 50);
        // The suffix is display only; value() still returns the plain number.
        hLimitSpinBox->setSuffix(QStringLiteral(" mb"));
        hUsageLabel = named(new QLabel(QStringLiteral("0 mb")), "hUsageLabel");
        hUpdateHistoryUsageButton = button("hUpdateHistoryUsageButton", "Update");
        hComputeHistoryTimeLabel = named(new QLabel(QStringLiteral("0 ms")), "hComputeHistoryTimeLabel");
        t.row("Size limit:", {hLimitSpinBox});
        t.row("Usage:", {hUsageLabel, hUpdateHistoryUsageButton});
        t.row("Compute time:", {hComputeHistoryTimeLabel});
    }
    {
        Tab t(tabs, "autoTab", "Auto");
        toneButton = button("toneButton", "Tone");
        exposureButton = button("exposureButton", "Exposure");
        contrastButton = button("contrastButton", "Contrast");
        wbButton = button("wbButton", "White balance");
        // The buttons and the order boxes of the next row both fill columns 1 to 4, so each box
        // stands under the button of its step. Keep the two lists in the same sequence.
        t.row(nullptr, {toneButton, exposureButton, contrastButton, wbButton});
        // The start order is 1, 2, 3, 4, from partial exposure to white balance. The range bounds
        // each box by itself; it does not make the four numbers distinct.
        orderPartExp = spin("orderPartExp", 1, 4, 1);
        orderExposure = spin("orderExposure", 1, 4, 2);
        orderContrast = spin("orderContrast", 1, 4, 3);
        orderWb = spin("orderWb", 1, 4, 4);
        for (QSpinBox *box : {orderPartExp, orderExposure, orderContrast, orderWb})
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        t.row("Order:", {orderPartExp, orderExposure, orderContrast, orderWb});
        auto power = [](const char *name, double value) { return dspin(name, 0.01, 10.0, value, 0.1); };
        hPower = power("hPower", 1.0);
        hShift = spin("hShift", 0, 100, 50, 5);
        sPower = power("sPower", 1.0);
        sShift = spin("sShift", 0, 100, 20, 5);
        wPower = power("wPower", 1.0);
        wShift = spin("wShift", 0, 100, 20, 5);
        bPower = power("bPower", 1.0);
        bShift = spin("bShift", 0, 100, 50, 5);
        tintPower = power("tintPower", 0.5);
        tempPower = power("tempPower", 0.5);
        wbRange = dspin("wbRange", 0.01, 1.0, 0.35, 0.1);
        cbRangeSlider = slider<SubSlider>("cbRangeSlider", 10, 200, 50);
        // Despite its name this box belongs to cbRangeSlider, not to eShift. Its range of 10 to
        // 200 comes from pair(), and the step of 5 set afterwards applies to the box alone, not to
        // the slider.
        eShift_2 = named(new QSpinBox, "eShift_2");
        pair(cbRangeSlider, eShift_2);
        eShift_2->setSingleStep(5);
        ePower = power("ePower", 0.33);
        eShift = spin("eShift", 0, 255, 117, 5);
        cPower = power("cPower", 1.0);
        cShift = spin("cShift", 0, 250, 230, 5);
        t.row("Highlights power:", {hPower});
        t.row("Highlights shift:", {hShift});
        t.row("Shadows power:", {sPower});
        t.row("Shadows shift:", {sShift});
        t.row("Whites power:", {wPower});
        t.row("Whites shift:", {wShift});
        t.row("Blacks power:", {bPower});
        t.row("Blacks shift:", {bShift});
        t.row("Tint power:", {tintPower});
        t.row("Temp power:", {tempPower});
        t.row("White balance range:", {wbRange});
        t.row("Color balance range:", {cbRangeSlider, eShift_2});
        t.row("Exposure power:", {ePower});
        t.row("Exposure shift:", {eShift});
        t.row("Contrast power:", {cPower});
        t.row("Contrast shift:", {cShift});
    }
    {
        Tab t(tabs, "auto2Tab", "Auto 2");
        // Passes no tab because several rows of this page carry a button as a third widget, which
        // subPair cannot add. Each pair made through this lambda must therefore appear in one of
        // the rows below.
        auto coefficient = [](SubSlider *&s, QSpinBox *&box, const char *sliderName, const char *boxName, int max,
                              int value) { subPair(nullptr, nullptr, s, box, sliderName, boxName, 0, max, value); };
        coefficient(aPortraitSlider, spinBox_16, "aPortraitSlider", "spinBox_16", 100, 0);
        coefficient(aHdrSlider, spinBox_14, "aHdrSlider", "spinBox_14", 100, 0);
        coefficient(aHdrBlurSlider, spinBox_15, "aHdrBlurSlider", "spinBox_15", 500, 375);
        coefficient(aCoefficientSlider, spinBox_18, "aCoefficientSlider", "spinBox_18", 100, 20);
        coefficient(aShiftSlider, spinBox_22, "aShiftSlider", "spinBox_22", 100, 60);
        coefficient(aContrastCoefficientSlider, spinBox_19, "aContrastCoefficientSlider", "spinBox_19", 100, 25);
        coefficient(aVibranceCoefficientSlider, spinBox_20, "aVibranceCoefficientSlider", "spinBox_20", 100, 25);
        coefficient(aSkyColorSlider, spinBox_17, "aSkyColorSlider", "spinBox_17", 100, 10);
        coefficient(aSkyMaskSlider, spinBox_23, "aSkyMaskSlider", "spinBox_23", 100, 20);
        coefficient(aSkyCoefficientSlider, spinBox_21, "aSkyCoefficientSlider", "spinBox_21", 100, 50);
        coefficient(aExpCoefficientSlider, spinBox_24, "aExpCoefficientSlider", "spinBox_24", 100, 25);
        aPortraitButton = button("aPortraitButton", "Auto");
        aHdrButton = button("aHdrButton", "Auto");
        aContrastButton = button("aContrastButton", "Auto");
        aVibranceButton = button("aVibranceButton", "Auto");
        aVibranceButton_2 = button("aVibranceButton_2", "Sat hist");
        aSkyButton = button("aSkyButton", "Auto");
        aSkyButton_2 = button("aSkyButton_2", "Mask");
        aExpButton = button("aExpButton", "Auto");
        t.row("Portrait", {aPortraitSlider, spinBox_16, aPortraitButton});
        t.row("HDR", {aHdrSlider, spinBox_14, aHdrButton});
        t.row("HDR blur", {aHdrBlurSlider, spinBox_15});
        t.row("Coefficient", {aCoefficientSlider, spinBox_18});
        t.row("Shift", {aShiftSlider, spinBox_22});
        // The label spans columns 0 to 2 and the button goes into column 3 of the same row, in
        // line with the other Auto buttons; next moves on only in the second call.
        t.grid->addWidget(new QLabel(DebugWidget::tr("Contrast (slider in basic instuments)")), t.next, 0, 1, 3);
        t.grid->addWidget(aContrastButton, t.next++, 3);
        t.row("Coefficient", {aContrastCoefficientSlider, spinBox_19});
        t.grid->addWidget(new QLabel(DebugWidget::tr("Vibrance (slider in basic instuments)")), t.next, 0, 1, 3);
        t.grid->addWidget(aVibranceButton, t.next++, 3);
        t.row("Coefficient", {aVibranceCoefficientSlider, spinBox_20, aVibranceButton_2});
        t.row("Sky blur color", {aSkyColorSlider, spinBox_17});
        // Placed in the row just added and stretched over the one that follows, rows 9 and 10.
        // This works because the "Sky blur mask" row has only two widgets and leaves column 3
        // free; a third widget there, or a row inserted between the two, would collide with the
        // button.
        t.grid->addWidget(aSkyButton, t.next - 1, 3, 2, 1);
        t.row("Sky blur mask", {aSkyMaskSlider, spinBox_23});
        t.row("Coefficient", {aSkyCoefficientSlider, spinBox_21, aSkyButton_2});
        t.row("Exp coeff", {aExpCoefficientSlider, spinBox_24, aExpButton});

        aPortraitCheckBox = check("aPortraitCheckBox", "portrait", true);
        aCurvesCheckBox = check("aCurvesCheckBox", "curves", true);
        aHdrCheckBox = check("aHdrCheckBox", "hdr", true);
        aExposureCheckBox = check("aExposureCheckBox", "exposure", true);
        aContrastCheckBox = check("aContrastCheckBox", "contrast", true);
        aVibranceCheckBox = check("aVibranceCheckBox", "vibrance", true);
        aSkyCheckBox = check("aSkyCheckBox", "sky", true);
        auto *boxes = new QHBoxLayout;
        // Has to exist before the loop below, which connects every check box to its click(). That
        // call emits clicked and so reaches on_aFullAutoButton_clicked just as a press by the user
        // does. The boxes use clicked rather than toggled, so a setChecked from code does not
        // start a correction.
        aFullAutoButton = button("aFullAutoButton", "F U L L    A U T O");
        aFullAutoButton->setMinimumHeight(50);
        for (QCheckBox *box : {aPortraitCheckBox, aCurvesCheckBox, aHdrCheckBox, aExposureCheckBox, aContrastCheckBox,
                               aVibranceCheckBox, aSkyCheckBox}) {
            boxes->addWidget(box);
            // Toggling a step reruns the whole automatic correction.
            QObject::connect(box, &QCheckBox::clicked, aFullAutoButton, &QPushButton::click);
        }
        // Until this call the check boxes have no parent, since boxes is not yet attached to a
        // widget. Adding the layout to the grid hands them to the page.
        t.grid->addLayout(boxes, t.next++, 0, 1, 4);
        t.grid->addWidget(aFullAutoButton, t.next++, 0, 1, 4);
    }
    {
        Tab t(tabs, "wrinklesTab", "Wrinkles");
        wrinklesShowMaskCB = check("wrinklesShowMaskCB", "Показать маску", false);
        t.row(nullptr, {wrinklesShowMaskCB});
        // Names and labels cross here: this slider is labelled as the blur of the correcting image
        // under the mask, while plasticWrinklesImageBlurRadiusSlider further down is labelled as
        // the blur of the mask itself.
        subPair(&t, "Размытие корректирующего изображения под маской", plasticWrinklesBlurRadiusSlider, spinBox_25,
                "plasticWrinklesBlurRadiusSlider", "spinBox_25", 0, 100, 8);
        subPair(&t, "Диапазон цвета кожи для маскирования", plasticWrinklesMaskRangeSlider, spinBox_26,
                "plasticWrinklesMaskRangeSlider", "spinBox_26", 5, 100, 25);
        plasticWrinklesStrengeSB = dspin("plasticWrinklesStrengeSB", 0.5, 10.0, 2.0, 0.1, 3);
        t.row("Усиление маски", {plasticWrinklesStrengeSB});
        subPair(&t, "Размытие маски", plasticWrinklesImageBlurRadiusSlider, spinBox_27,
                "plasticWrinklesImageBlurRadiusSlider", "spinBox_27", 0, 100, 18);
        subPair(&t, "Контраст маски", plasticWrinklesMaskContrastSlider, spinBox_28, "plasticWrinklesMaskContrastSlider",
                "spinBox_28", 0, 100, 25);
        // The midpoint of the mask contrast runs from 1 to 254, so neither 0 nor 255 can be
        // chosen.
        subPair(&t, "Средняя точка контраста маски", plasticWrinklesMaskContrastPointSlider, spinBox_29,
                "plasticWrinklesMaskContrastPointSlider", "spinBox_29", 1, 254, 28);
        subPair(&t, "Сила маски", plasticWrinklesMaskPowerSlider, spinBox_30, "plasticWrinklesMaskPowerSlider",
                "spinBox_30", 0, 20, 7);
        createWrinklesMaskButton = button("createWrinklesMaskButton", "Построить маску");
        t.row(nullptr, {createWrinklesMaskButton});
    }
    {
        Tab t(tabs, "libTab", "Lib");
        spinBox_31 = spin("spinBox_31", 5, 50, 33);
        doubleSpinBox = dspin("doubleSpinBox", 0.0, 1.0, 0.0014, 0.0001, 4);
        // Stepping by 8 from 512 stays on multiples of 8, as both limits are multiples too; a
        // typed number is not held to that.
        spinBox_32 = spin("spinBox_32", 128, 4096, 512, 8);
        spinBox_33 = spin("spinBox_33", 128, 4096, 1024);
        t.row("renderFactor", {spinBox_31});
        t.row("progress speed", {doubleSpinBox});
        // These two labels are made by hand because row() does not hand back the label it creates,
        // and the loop below needs them.
        scratchesMaskLabel = new QLabel(DebugWidget::tr("scratches mask"));
        maxImageSizeLabel = new QLabel(DebugWidget::tr("maximum image size"));
        t.grid->addWidget(scratchesMaskLabel, t.next, 0);
        t.grid->addWidget(spinBox_32, t.next++, 1);
        t.grid->addWidget(maxImageSizeLabel, t.next, 0);
        t.grid->addWidget(spinBox_33, t.next++, 1);
        // The casts give the list a single element type, without which the loop would not compile.
        // Disabling blocks only the user: a setValue from code still changes the two boxes and
        // emits valueChanged.
        for (QWidget *w : {static_cast<QWidget *>(scratchesMaskLabel), static_cast<QWidget *>(spinBox_32),
                           static_cast<QWidget *>(maxImageSizeLabel), static_cast<QWidget *>(spinBox_33)})
            w->setEnabled(false);
    }
    // Opens on the Lib tab, the last of the fourteen counted from 0. Inserting or removing a tab
    // above shifts this number.
    debugSettingsTabWidget->setCurrentIndex(13);
    // Must stay last. It searches the window's descendants by object name, so every control needs
    // its name and its place in the tree by now, and the window has to be the DebugWidget whose
    // on_ slots are to be matched. Run earlier, it would miss controls and let start values
    // trigger slots.
    QMetaObject::connectSlotsByName(window);
}
