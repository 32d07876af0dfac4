/*
 * Edits a preset's tone settings: a colour or a texture, with opacity and blend mode. Two
 * auto-exclusive buttons choose between colour and texture and decide which controls show.
 * Opacity, blend, colour and mode travel through setPreset and readPreset, whereas a clicked
 * texture writes its path straight into the document's preset. Textures arrive one at a time
 * through addTexture, become items owned by the panel and are listed only for the current
 * category; finishCategories then arranges the category box. The flag m_showingColor separates
 * colours set by the program from those the user picks.
 */
#include "gui/panels/effects/tonewidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {
// Parallel to BlendValues: one index gives both the name and the stored number, so the two lists
// need the same length and order. Multiply, index 1, is stored as 13.
const char *const BlendNames[] = {QT_TRANSLATE_NOOP("ToneWidget", "Normal"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Multiply"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Screen"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Overlay"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Darken"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Lighten"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Color dodge"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Color burn"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Hard light"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Soft light"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Difference"),
                                  QT_TRANSLATE_NOOP("ToneWidget", "Exclusion")};
// Apart from 0, no combo box index equals its stored number: index 11 stands for 23. Conversions
// therefore go through m_blendModes, which is filled from this list.
const int BlendValues[] = {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// Category names the translation catalogue carries.
const char *const CategoryNames[] = {QT_TRANSLATE_NOOP("ToneWidget", "Colored"),
                                     QT_TRANSLATE_NOOP("ToneWidget", "Highlight"),
                                     QT_TRANSLATE_NOOP("ToneWidget", "Classic"),
                                     QT_TRANSLATE_NOOP("ToneWidget", "Ostrel"),
                                     QT_TRANSLATE_NOOP("ToneWidget", "Other")};

// A free function has no tr of its own. Naming ToneWidget::tr makes the lookup use the context
// that the literals are marked with.
QLabel *label(const char *text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(ToneWidget::tr(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Auto-exclusive works among checkable buttons with the same parent, so both mode buttons have to
// be given the same one. Checking one then unchecks the other.
QPushButton *modeButton(const char *text, const char *icon, QWidget *parent, const char *name, bool checked)
{
    auto *b = new OpaqButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(ToneWidget::tr(text));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setIconSize(QSize(18, 18));
    b->setMinimumHeight(34);
    b->setCheckable(true);
    b->setChecked(checked);
    b->setAutoExclusive(true);
    return b;
}
}

void ToneWidget::Form::setupUi(QWidget *panel)
{
    // The category table just marks the words for the translation tools; addTexture translates
    // each effect's category at run time. This line keeps the compiler from warning about an
    // unused constant.
    Q_UNUSED(CategoryNames);
    panel->resize(406, 608);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    gridLayout->addWidget(header, 0, 0);

    scrollArea = new ScrollArea(panel);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 390, 670);
    gridLayout_3 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setVerticalSpacing(10);
    QMargins margins = gridLayout_3->contentsMargins();
    margins.setRight(9);
    gridLayout_3->setContentsMargins(margins);
    QWidget *c = scrollAreaWidgetContents;

    label_7 = label(QT_TRANSLATE_NOOP("ToneWidget", "Opacity"), c, "label_7");
    label_7->setMinimumWidth(55);
    gridLayout_3->addWidget(label_7, 1, 0);
    toneOpacitySlider = new SubSlider(c);
    toneOpacitySlider->setObjectName(QStringLiteral("toneOpacitySlider"));
    toneOpacitySlider->setOrientation(Qt::Horizontal);
    toneOpacitySlider->setMinimumHeight(28);
    toneOpacitySlider->setBaseSize(50, 0);
    // The spin box below has the same limit of 80. The two must stay equal because each one sets
    // the other.
    toneOpacitySlider->setRange(0, 80);
    toneOpacitySlider->setPageStep(1);
    toneOpacitySlider->setSingleStep(1);
    toneOpacitySlider->setTracking(true);
    toneOpacitySlider->setTickInterval(0);
    gridLayout_3->addWidget(toneOpacitySlider, 1, 1);
    toneOpacitySpinBox = new LabelSpinBox(c);
    toneOpacitySpinBox->setObjectName(QStringLiteral("toneOpacitySpinBox"));
    toneOpacitySpinBox->setMinimumSize(55, 28);
    toneOpacitySpinBox->setFrame(false);
    toneOpacitySpinBox->setAlignment(Qt::AlignCenter);
    toneOpacitySpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    toneOpacitySpinBox->setKeyboardTracking(true);
    toneOpacitySpinBox->setRange(0, 80);
    toneOpacitySpinBox->setSingleStep(1);
    gridLayout_3->addWidget(toneOpacitySpinBox, 1, 2);

    blendLabel = label(QT_TRANSLATE_NOOP("ToneWidget", "Blend"), c, "blendLabel");
    gridLayout_3->addWidget(blendLabel, 2, 0);
    toneBlendComboBox = new ComboBox(c);
    toneBlendComboBox->setObjectName(QStringLiteral("toneBlendComboBox"));
    toneBlendComboBox->setMinimumHeight(34);
    gridLayout_3->addWidget(toneBlendComboBox, 2, 1, 1, 2);

    typeLabel = label(QT_TRANSLATE_NOOP("ToneWidget", "Type"), c, "typeLabel");
    gridLayout_3->addWidget(typeLabel, 3, 0);
    auto *modes = new QGridLayout;
    modes->setObjectName(QStringLiteral("gridLayout_2"));
    modes->setHorizontalSpacing(7);
    colorButton = modeButton(QT_TRANSLATE_NOOP("ToneWidget", "Color"),
                             ":/resources/icons/18/ic_color_lens_white_18dp.png", c, "colorButton", true);
    textureButton = modeButton(QT_TRANSLATE_NOOP("ToneWidget", "Texture"),
                               ":/resources/icons/18/ic_texture_white_18dp.png", c, "textureButton", false);
    modes->addWidget(colorButton, 0, 0);
    modes->addWidget(textureButton, 0, 1);
    gridLayout_3->addLayout(modes, 3, 1, 1, 2);

    // Row 4 shares its place with rows 5 and 6: updateModeControls shows either this picker or the
    // category row with the preview list.
    toneColor = new ColorWidget(c);
    toneColor->setObjectName(QStringLiteral("toneColor"));
    toneColor->setMinimumHeight(290);
    gridLayout_3->addWidget(toneColor, 4, 0, 1, 3);

    categoryLabel = label(QT_TRANSLATE_NOOP("ToneWidget", "Category"), c, "categoryLabel");
    gridLayout_3->addWidget(categoryLabel, 5, 0);
    categoryComboBox = new ComboBox(c);
    categoryComboBox->setObjectName(QStringLiteral("categoryComboBox"));
    categoryComboBox->setMinimumHeight(34);
    gridLayout_3->addWidget(categoryComboBox, 5, 1, 1, 2);

    previewWidget = new ListWidget(c);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewWidget->setMinimumSize(290, 170);
    previewWidget->setFrameShape(QFrame::NoFrame);
    previewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    previewWidget->setAutoScroll(false);
    previewWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewWidget->setTabKeyNavigation(true);
    previewWidget->setDropIndicatorShown(false);
    // This mode makes items draggable; addTexture switches dragging off again, so texture tiles
    // can be clicked but not moved.
    previewWidget->setDragDropMode(QAbstractItemView::DragDrop);
    previewWidget->setDefaultDropAction(Qt::CopyAction);
    previewWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setMovement(QListView::Free);
    previewWidget->setFlow(QListView::LeftToRight);
    previewWidget->setWrapping(true);
    previewWidget->setViewMode(QListView::IconMode);
    previewWidget->setWordWrap(true);
    previewWidget->setSelectionRectVisible(true);
    gridLayout_3->addWidget(previewWidget, 6, 0, 1, 3);
    // Kept in the form because updateModeControls changes its size policy with the mode.
    contentsSpacer = new QSpacerItem(10, 159, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_3->addItem(contentsSpacer, 7, 0, 1, 3);
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 1, 0);

    // Reset, Apply and Cancel go into the outer layout, not the scrolled one, so they stay in
    // sight while the controls scroll.
    auto *bottom = new QGridLayout;
    bottom->setObjectName(QStringLiteral("gridLayout_4"));
    bottom->setHorizontalSpacing(6);
    auto *resetRow = new QGridLayout;
    resetRow->setObjectName(QStringLiteral("gridLayout_5"));
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    resetBatton = new ClickableLabel(ToneWidget::tr("Reset all"), panel);
    resetBatton->setObjectName(QStringLiteral("resetBatton"));
    resetBatton->setMinimumHeight(28);
    resetBatton->setAlignment(Qt::AlignCenter);
    resetRow->addWidget(resetBatton, 0, 1);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    bottom->addLayout(resetRow, 0, 0, 1, 2);
    completeButton = new AlterColorButton(panel);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(ToneWidget::tr("Apply"));
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    completeButton->setIconSize(QSize(18, 18));
    completeButton->setMinimumHeight(37);
    bottom->addWidget(completeButton, 1, 0);
    cancelButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")),
                                   ToneWidget::tr("Cancel"), panel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setIconSize(QSize(18, 18));
    cancelButton->setMinimumHeight(37);
    bottom->addWidget(cancelButton, 1, 1);
    gridLayout->addLayout(bottom, 2, 0);
    // A second adjustable spacer, below the buttons. updateSpacer makes it expanding in colour
    // mode and ignored in texture mode.
    mainSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(mainSpacer, 3, 0);

    // Runs after setWidget, because setTabOrder needs both widgets in the same window. Each call
    // continues from the widget placed by the one before it.
    QWidget::setTabOrder(scrollArea, toneOpacitySlider);
    QWidget::setTabOrder(toneOpacitySlider, toneOpacitySpinBox);
    QWidget::setTabOrder(toneOpacitySpinBox, toneBlendComboBox);
    QWidget::setTabOrder(toneBlendComboBox, colorButton);
    QWidget::setTabOrder(colorButton, textureButton);
    QWidget::setTabOrder(textureButton, categoryComboBox);
    QWidget::setTabOrder(categoryComboBox, previewWidget);
    QWidget::setTabOrder(previewWidget, completeButton);
    QWidget::setTabOrder(completeButton, cancelButton);
    // Slider and spin box drive each other. Moving the slider to 40 sets the spin box to 40, whose
    // signal sets the slider to 40 again; that is no change, so the circle stops.
    QObject::connect(toneOpacitySlider, &QSlider::valueChanged, toneOpacitySpinBox, &QSpinBox::setValue);
    QObject::connect(toneOpacitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), toneOpacitySlider,
                     &QSlider::setValue);
    panel->setWindowTitle(ToneWidget::tr("Form"));
}

ToneWidget::ToneWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    // The form's own slots first, so a click sends its usage event before the signal acts.
    connect(ui->colorButton, &QPushButton::toggled, this, &ToneWidget::on_colorButton_toggled);
    connect(ui->textureButton, &QPushButton::toggled, this, &ToneWidget::on_textureButton_toggled);
    connect(ui->previewWidget, &QListWidget::itemClicked, this, &ToneWidget::on_previewWidget_itemClicked);
    // The signal is taken with an index, but the slot compares texts, so the lambda fetches the
    // current text.
    connect(ui->categoryComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { on_categoryComboBox_currentIndexChanged(ui->categoryComboBox->currentText()); });

    ui->scrollArea->setHintHeight(470);
    updateSpacer();
    ui->previewWidget->setResizeMode(QListView::Adjust);
    connect(ui->completeButton, &QPushButton::clicked, this, &ToolPanel::apply);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ToneWidget::cancel);
    connect(ui->resetBatton, &ClickableLabel::clicked, this, &ToneWidget::reset);
    setResetLink(ui->resetBatton);
    connect(ui->toneOpacitySlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    connect(ui->toneColor, &ColorWidget::colorChanged, this, &ToneWidget::colorChanged);
    connect(ui->toneBlendComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ToolPanel::valueChanged);

    // The list and the combo box are filled in step, so a combo box index can be used directly as
    // an index into m_blendModes.
    for (int i = 0; i < int(sizeof(BlendValues) / sizeof(BlendValues[0])); ++i) {
        m_blendModes.append(BlendValues[i]);
        // Adding to an empty combo box selects the first entry, which would go out as valueChanged
        // through the connection above.
        const QSignalBlocker blocker(ui->toneBlendComboBox);
        ui->toneBlendComboBox->addItem(tr(BlendNames[i]));
    }
    ui->toneBlendComboBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(ui->toneBlendComboBox));
    ui->categoryComboBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(ui->categoryComboBox));
    ui->previewWidget->setItemDelegate(new PreviewDelegate(ui->previewWidget));
    ui->header->setTitle(tr("Tone mapping"));
    connect(ui->header, &Header::arrowButtonClicked, this, &ToolPanel::apply);
    connect(this, &ToneWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    // setupUi checked the colour button before its toggled signal was connected, so the controls
    // for colour mode have to be shown by a direct call.
    updateModeControls(false);
}

ToneWidget::~ToneWidget()
{
    // A pass still running for this panel stops now (the application and its
    // image plugins may go next); a later panel gets the textures from a new pass.
    Engine *engine = Engine::instance();
    // If the engine already points to another panel, its pointer, the done flag and the loader are
    // left alone.
    if (engine->toneWidget() == this) {
        engine->setToneWidget(nullptr);
        engine->toneTexturesDone = false;
        if (ToneTexturesLoader *loader = engine->toneTexturesLoader) {
            // The order counts: the flag asks the pass to stop, wait blocks until the thread has
            // ended, and only then can the flag be lowered for the next pass and the textures be
            // cleared with no thread using them.
            loader->abort = true;
            loader->wait();
            loader->abort = false;
            loader->textures.clear();
        }
    }
    // The list must not delete the items: they are the panel's.
    while (ui->previewWidget->count() > 0)
        ui->previewWidget->takeItem(0);
    // m_items covers all categories, while the list held just the current one, so deletion goes
    // through m_items.
    qDeleteAll(m_items);
    delete ui;
}

// ---- modes

void ToneWidget::updateModeControls(bool texture)
{
    // The one place that swaps the two sets of controls. Colour mode shows the picker and lets the
    // spacer below it expand; texture mode shows the category row and the preview list and sets
    // the spacer to Ignored.
    ui->toneColor->setVisible(!texture);
    ui->categoryLabel->setVisible(texture);
    ui->categoryComboBox->setVisible(texture);
    ui->previewWidget->setVisible(texture);
    const QSizePolicy::Policy policy = texture ? QSizePolicy::Ignored : QSizePolicy::Expanding;
    ui->contentsSpacer->changeSize(10, 0, policy, policy);
    // A spacer resized after it was added to a layout takes effect only once that layout is
    // invalidated.
    ui->gridLayout_3->invalidate();
    emit textureUpdate();
}

void ToneWidget::updateSpacer()
{
    // Reads the button instead of taking a parameter, so it must be called after the button has
    // changed state, as both toggled slots do.
    const QSizePolicy::Policy policy = ui->colorButton->isChecked() ? QSizePolicy::Expanding : QSizePolicy::Ignored;
    ui->mainSpacer->changeSize(10, 0, policy, policy);
    ui->gridLayout->invalidate();
}

void ToneWidget::on_colorButton_toggled(bool checked)
{
    // A mode switch toggles both buttons, so both slots run. The negation makes them agree:
    // choosing Texture passes false here and true to the other slot, and both then show the
    // texture controls.
    updateModeControls(!checked);
    updateSpacer();
}

void ToneWidget::on_textureButton_toggled(bool checked)
{
    updateModeControls(checked);
    updateSpacer();
}

// Works through the toggled signal, which switches the controls as well. If the button is already
// checked, nothing is emitted and nothing changes.
void ToneWidget::setColorMode() { ui->colorButton->setChecked(true); }
void ToneWidget::setTextureMode() { ui->textureButton->setChecked(true); }

bool ToneWidget::applySearchKey(const QString &suffix, const QVariant &, Preset &preset)
{
    if (suffix == QLatin1String("color")) {
        // The mode is written before the button is switched, because the switch can emit
        // textureUpdate and its listeners may read the preset.
        preset.tonePreset.mode = 0;
        setColorMode();
    } else if (suffix == QLatin1String("texture")) {
        preset.tonePreset.mode = 1;
        setTextureMode();
    } else {
        return false;
    }
    return true;
}

// ---- user changes

void ToneWidget::raiseZeroOpacity()
{
    // Lifts an opacity of exactly 0 to 40, so that a newly picked colour or texture shows; an
    // opacity of 5 stays 5. The slider's change goes out as valueChanged.
    if (ui->toneOpacitySlider->value() == 0)
        ui->toneOpacitySlider->setValue(40);
}

void ToneWidget::colorChanged()
{
    // Ignores changes made by showColor. Without this, merely displaying a preset with opacity 0
    // could raise it to 40.
    if (m_showingColor)
        return;
    raiseZeroOpacity();
    emit valueChanged();
}

void ToneWidget::on_previewWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // readPreset does not fill in imgName, so the path is stored here directly. It is set before
    // the opacity is raised, since that step can already emit valueChanged.
    doc->preset.tonePreset.imgName = m_itemPaths.value(item);
    raiseZeroOpacity();
    emit textureUpdate();
}

void ToneWidget::reset()
{
    // setPreset blocks the panel's signals, so the whole reset goes out as the one valueChanged
    // below. setPreset has no control for imgName and does not use it.
    setPreset(Preset());
    emit valueChanged();
}

// ---- the document's state

void ToneWidget::selectBlend(int blend)
{
    // A number outside the list gives indexOf -1, which clears the selection: 14 selects index 2,
    // 5 selects nothing. readPreset relies on this to leave an unlisted blend as it was.
    ui->toneBlendComboBox->setCurrentIndex(m_blendModes.indexOf(blend));
}

void ToneWidget::showColor(const Preset &preset)
{
    // Covers the colorChanged signals that setColor causes directly. The flag has to be lowered
    // again, or the user's own choices would be ignored too.
    m_showingColor = true;
    ui->toneColor->setColor(preset.tonePreset.color);
    m_showingColor = false;
}

void ToneWidget::setPreset(const Preset &preset)
{
    // Silences valueChanged and textureUpdate from the panel while the child widgets keep
    // signalling, so the spin box and the visible controls still follow. The blocker puts back the
    // former state on leaving the method.
    const QSignalBlocker blocker(this);
    const TonePreset &tone = preset.tonePreset;
    selectBlend(tone.blend);
    showColor(preset);
    ui->toneOpacitySlider->setValue(tone.opacity);
    // Checking a button runs its toggled slot even now, which swaps the controls. A mode other
    // than 0 or 1 leaves the buttons as they are.
    if (tone.mode == 0)
        ui->colorButton->setChecked(true);
    else if (tone.mode == 1)
        ui->textureButton->setChecked(true);
}

void ToneWidget::readPreset(Preset &preset)
{
    TonePreset &tone = preset.tonePreset;
    const rgb8 c = ui->toneColor->color();
    tone.color = c;
    tone.opacity = ui->toneOpacitySlider->value();
    // Without a selection (a value outside the list) the stored blend stays.
    const int index = ui->toneBlendComboBox->currentIndex();
    // Turns the position back into the stored number, for example index 2 into 14.
    if (index >= 0 && index < m_blendModes.size())
        tone.blend = m_blendModes.at(index);
    // Uses the same numbers that setPreset and applySearchKey do: 0 for colour, 1 for texture.
    tone.mode = ui->colorButton->isChecked() ? 0 : 1;
}

void ToneWidget::setDefault(const Preset &preset)
{
    // Opacity just gets a new default value, while colour and blend are set on the controls
    // themselves. Signals are not blocked here, so a changed blend index emits valueChanged.
    ui->toneOpacitySlider->setDefaultValue(preset.tonePreset.opacity);
    showColor(preset);
    selectBlend(preset.tonePreset.blend);
}

void ToneWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    if (Document *doc = Engine::instance()->currentDocument())
        m_historyStart = doc->historyPos;
}

void ToneWidget::cancel()
{
    // Reports the usage and leaves the rest to whoever handles cancelClicked. The event is sent
    // before the signal, so isUnchanged still sees the preset as the user left it.
    if (Document *doc = Engine::instance()->currentDocument())
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                   : QStringLiteral("Cancel"));
    emit cancelClicked();
}

// ---- the texture catalogue

void ToneWidget::addTexture(const Effect &effect)
{
    ui->previewWidget->setDragEnabled(false);
    auto *item = new QListWidgetItem;
    // The item is registered in full before the category box is touched. Adding the first category
    // runs on_categoryComboBox_currentIndexChanged at once, and that slot looks the item up in
    // m_items, m_itemCategories and m_itemPreviews.
    m_items.append(item);
    m_itemPaths.insert(item, effect.path);
    m_itemCategories.insert(item, effect.category);
    m_itemPreviews.insert(item, effect.preview);
    // Translates a string known only at run time; a category the catalogue lacks is shown as it
    // stands.
    const QString shown = tr(effect.category.toUtf8().constData());
    if (ui->categoryComboBox->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        ui->categoryComboBox->addItem(shown); // the first one selects itself and lists its items
    // The row test prevents a second insertion. For the first Classic texture the box selects
    // Classic and the slot has already listed the item; for the second one row gives -1 and it is
    // inserted here. A texture of another category waits until that category is chosen.
    if (ui->categoryComboBox->currentText() == shown && ui->previewWidget->row(item) < 0)
        insertPreviewItem(item);
}

void ToneWidget::insertPreviewItem(QListWidgetItem *item)
{
    const float s = screenScaleFactor();
    // The item must have been registered by addTexture, because operator[] would otherwise create
    // an empty image for it.
    const QImage &preview = m_itemPreviews[item];
    auto *widget = new DrawWidget;
    widget->drawAsPixmap = true;
    // The offset grows with the screen scale: 2 at scale 1, 3 at 1.5 and 4 at 2.
    const int shift = int(std::lround(2 * s));
    widget->setImage(&m_itemPreviews[item], QPoint(shift, shift), false);
    // Converts image pixels to widget units: a 300 x 200 preview at scale 2 becomes 150 x 100, and
    // the size hint below then reserves 154 x 104.
    const QSize size(int(std::lround(preview.width() / s)), int(std::lround(preview.height() / s)));
    widget->resize(size);
    item->setSizeHint(size + QSize(4, 4));
    // The item has to be in the list before setItemWidget can attach a widget to it. The list
    // takes over that widget, so each insertion creates a new one.
    ui->previewWidget->addItem(item);
    ui->previewWidget->setItemWidget(item, widget);
}

void ToneWidget::on_categoryComboBox_currentIndexChanged(const QString &text)
{
    // takeItem hands the items back without deleting them, as they return when their category is
    // chosen again. clear() would delete them and leave dangling pointers in m_items.
    while (ui->previewWidget->count() > 0)
        ui->previewWidget->takeItem(0);
    // Loading order, so the list reads the same on every run.
    for (QListWidgetItem *item : qAsConst(m_items))
        if (tr(m_itemCategories.value(item).toUtf8().constData()) == text)
            insertPreviewItem(item);
}

void ToneWidget::finishCategories()
{
    // Moves Other to the end of the box and then selects Colored. It suits the end of loading,
    // since a category added later would again land after Other.
    ComboBox *box = ui->categoryComboBox;
    const QString other = tr("Other");
    const int at = box->findText(other, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
        // Removing and adding entries can change the current index, which would refill the preview
        // list for nothing. The blocker ends with this block, so the selection of Colored below
        // does refill it.
        const QSignalBlocker blocker(box);
        const bool wasCurrent = box->currentIndex() == at;
        box->removeItem(at);
        box->addItem(other);
        // With Classic, Other, Colored and Other selected, the move gives Classic, Colored, Other,
        // and index 2 selects Other again. The preview list still fits, as the current category is
        // the same.
        if (wasCurrent)
            box->setCurrentIndex(box->count() - 1);
    }
    // Looked up after the move, because removing Other shifts the entries behind it. Without a
    // Colored category the current selection stays.
    const int colored = box->findText(tr("Colored"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (colored >= 0)
        box->setCurrentIndex(colored);
}

// Compares the document's tone settings with a newly constructed Preset, the same source that
// reset uses, and not with the state of the controls.
bool ToneWidget::atDefaults(const Document &doc) const { return doc.preset.tonePreset.isEqual(Preset().tonePreset); }
