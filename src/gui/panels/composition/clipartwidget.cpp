/*
 * Builds a tool page that places pictures as layers on the current document and edits the opacity
 * and shadow of the selected one. Category names are read while the panel is built, and previews
 * added later fill a map from category to tiles; the list shows one category at a time. A tile
 * click replaces the selected layer's picture or appends a new layer. The selection lives in the
 * engine's Clipart tool, so the sliders, the enabled state and the preset transfer all depend on
 * it. prepareMode() must run on entry, because apply() and cancel() use the history position it
 * records.
 */
#include "gui/panels/composition/clipartwidget.h"

#include "algorithms/clipart.h"
#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/toolhistory.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/records/decorstack.h"
#include "services/usagetracker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <cmath>

namespace {

// Stands in m_paths where other tiles have a picture path. The click handler tests for it first
// and opens the file dialog, so it must not equal a real picture name.
const char *const CustomMarker = "___custom___";
// Settings key holding the full path of the last picture added from disk. It is written only after
// that picture became a layer.
const char *const LastPathKey = "clipartLastPath";

// Shared by all panels of the process; while it is empty, the order file under the data root is
// used.
QString g_orderFile;

// The text is translated here, so callers wrap their literals in QT_TRANSLATE_NOOP to get them
// into the catalogue.
QLabel *caption(const char *text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(ClipartWidget::tr(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// The range is set before the value because a fresh slider only spans 0 to 99: an initial 1350 set
// first would be clamped to 99 and stay there.
template <class S> S *slider(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = new S(parent);
    s->setObjectName(QLatin1String(name));
    s->setOrientation(Qt::Horizontal);
    s->setMinimumHeight(28);
    s->setSingleStep(10);
    s->setPageStep(1);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Serves both the integer and the floating-point box; range, value and suffix are left to the
// caller.
template <class B> B *spinBox(QWidget *parent, const char *name)
{
    auto *b = new B(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(28);
    b->setFrame(false);
    b->setAlignment(Qt::AlignCenter);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return b;
}

// Range comes before value here too: the default maximum of a spin box is 99, so an initial 100
// would otherwise turn into 99.
LabelSpinBox *intBox(QWidget *parent, const char *name, int value)
{
    auto *b = spinBox<LabelSpinBox>(parent, name);
    b->setRange(0, 100);
    b->setValue(value);
    b->setSuffix(QString());
    return b;
}

// The two-way connection does not loop, since setValue() emits only when the value really changes.
// It suits only pairs with the same unit and range.
void link(QSlider *s, QSpinBox *b)
{
    QObject::connect(s, &QSlider::valueChanged, b, &QSpinBox::setValue);
    QObject::connect(b, QOverload<int>::of(&QSpinBox::valueChanged), s, &QSlider::setValue);
}

// The list item widget of one preview picture.
DrawWidget *previewWidgetFor(const QImage &preview)
{
    // Previews are held in device pixels and widgets are sized in logical ones: at a scale of 1.5
    // a picture 216 pixels wide gives a widget 144 wide. The widget receives its own heap copy of
    // the image and is marked as its owner.
    const float s = screenScaleFactor();
    auto *widget = new DrawWidget;
    widget->ownsImage = true;
    const int shift = int(std::lround(2 * s));
    widget->setImage(new QImage(preview), QPoint(shift, shift), true);
    widget->resize(int(std::lround(preview.width() / s)), int(std::lround(preview.height() / s)));
    return widget;
}

// The translated name serves both as the combo box text and as the key of m_categoryItems, so
// every lookup must go through the same translation. A name without a translation comes back
// unchanged.
QString categoryKey(const QString &name)
{
    return ClipartWidget::tr(name.toUtf8().constData());
}

// Names of the shipped categories, for the translation catalogue.
const char *const ShippedCategories[] = {
    QT_TRANSLATE_NOOP("ClipartWidget", "All"),      QT_TRANSLATE_NOOP("ClipartWidget", "Festive"),
    QT_TRANSLATE_NOOP("ClipartWidget", "Kids"),     QT_TRANSLATE_NOOP("ClipartWidget", "Romance"),
    QT_TRANSLATE_NOOP("ClipartWidget", "Thematic"), QT_TRANSLATE_NOOP("ClipartWidget", "Universal")};

} // namespace

// Creates the controls, lays them out and sets their initial values before any signal is
// connected. The object names are functional: the last call finds the handlers through them, so
// renaming a control silently disconnects its slot.
void ClipartWidget::Form::setupUi(QWidget *panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("ClipartWidget"));
    panel->resize(461, 741);
    panel->setWindowTitle(ClipartWidget::tr("Form"));
    gridLayout_3 = new QGridLayout(panel);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setHorizontalSpacing(2);
    gridLayout_3->setVerticalSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    gridLayout_3->addWidget(header, 0, 0);

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(7);
    gridLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    addButton = new AlterColorButton(panel);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setMinimumHeight(37);
    addButton->setIconSize(QSize(16, 14));
    gridLayout->addWidget(addButton, 1, 0);
    loadButton = new QPushButton(panel);
    loadButton->setObjectName(QStringLiteral("loadButton"));
    loadButton->setMinimumHeight(37);
    loadButton->setIconSize(QSize(16, 14));
    gridLayout->addWidget(loadButton, 1, 1);
    deleteButton = new QPushButton(panel);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setFixedSize(37, 37);
    deleteButton->setIcon(QIcon(QStringLiteral(":/resources/icons/16/DELETE.png")));
    deleteButton->setIconSize(QSize(11, 15));
    gridLayout->addWidget(deleteButton, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
    gridLayout_3->addLayout(gridLayout, 1, 0);

    gridLayout_4 = new QGridLayout;
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    // The two page buttons share a parent and are auto-exclusive, so checking one unchecks the
    // other. Showing the matching page is left to their click handlers.
    clipartButton = new LeftGroupButton(panel);
    clipartButton->setObjectName(QStringLiteral("clipartButton"));
    clipartButton->setFixedHeight(34);
    clipartButton->setCheckable(true);
    clipartButton->setChecked(true);
    clipartButton->setAutoExclusive(true);
    gridLayout_4->addWidget(clipartButton, 0, 0);
    settingsButton = new RightGroupButton(panel);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setFixedHeight(34);
    settingsButton->setCheckable(true);
    settingsButton->setAutoExclusive(true);
    gridLayout_4->addWidget(settingsButton, 0, 1);
    gridLayout_3->addLayout(gridLayout_4, 2, 0);

    categoryBox = new ComboBox(panel);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setMinimumHeight(34);
    gridLayout_3->addWidget(categoryBox, 3, 0);

    previewWidget = new ListWidget(panel);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewWidget->setMinimumSize(270, 170);
    previewWidget->setFrameShape(QFrame::NoFrame);
    previewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    previewWidget->setAutoScroll(false);
    previewWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewWidget->setTabKeyNavigation(true);
    previewWidget->setProperty("showDropIndicator", QVariant(false));
    previewWidget->setDefaultDropAction(Qt::CopyAction);
    previewWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setMovement(QListView::Free);
    previewWidget->setFlow(QListView::LeftToRight);
    previewWidget->setProperty("isWrapping", QVariant(true));
    previewWidget->setViewMode(QListView::IconMode);
    previewWidget->setWordWrap(true);
    previewWidget->setSelectionRectVisible(true);
    gridLayout_3->addWidget(previewWidget, 4, 0);

    // The settings page sits in the row below the tile list; the page handlers hide one and show
    // the other, so they appear to occupy the same place.
    contentWidget = new QWidget(panel);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    contentWidget->setStyleSheet(QStringLiteral("background: rgb(61, 63, 69);"));
    gridLayout_6 = new QGridLayout(contentWidget);
    gridLayout_6->setObjectName(QStringLiteral("gridLayout_6"));
    gridLayout_6->setHorizontalSpacing(9);
    gridLayout_6->setVerticalSpacing(2);
    gridLayout_6->setContentsMargins(9, 9, 9, 9);
    QWidget *c = contentWidget;
    opacityLabel = caption(QT_TRANSLATE_NOOP("ClipartWidget", "Opacity"), c, "opacityLabel");
    opacitySlider = slider<SubSlider>(c, "opacitySlider", 0, 100, 100);
    opacitySpinBox = intBox(c, "opacitySpinBox", 100);
    gridLayout_6->addWidget(opacityLabel, 0, 0);
    gridLayout_6->addWidget(opacitySlider, 0, 1);
    gridLayout_6->addWidget(opacitySpinBox, 0, 2);

    auto *title = new QGridLayout;
    title->setObjectName(QStringLiteral("gridLayout_7"));
    title->setHorizontalSpacing(15);
    for (int column : {0, 2}) {
        auto *line = new QFrame(c);
        line->setObjectName(column == 0 ? QStringLiteral("line_2") : QStringLiteral("line_7"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setMaximumHeight(2);
        title->addWidget(line, 0, column);
    }
    label_17 = new QLabel(ClipartWidget::tr("Shadow"), c);
    label_17->setObjectName(QStringLiteral("label_17"));
    label_17->setAlignment(Qt::AlignCenter);
    title->addWidget(label_17, 0, 1);
    gridLayout_6->addLayout(title, 1, 0, 1, 3);

    opacityLabel_2 = caption(QT_TRANSLATE_NOOP("ClipartWidget", "Level"), c, "opacityLabel_2");
    sOpacitySlider = slider<SubSlider>(c, "sOpacitySlider", 0, 100, 0);
    sOpacitySpinBox = intBox(c, "sOpacitySpinBox", 0);
    opacityLabel_3 = caption(QT_TRANSLATE_NOOP("ClipartWidget", "Softness"), c, "opacityLabel_3");
    sSoftessSlider = slider<SubSlider>(c, "sSoftessSlider", 0, 100, 30);
    sSoftessSpinBox = intBox(c, "sSoftessSpinBox", 30);
    opacityLabel_4 = caption(QT_TRANSLATE_NOOP("ClipartWidget", "Angle"), c, "opacityLabel_4");
    // The slider counts tenths of a degree: 1350 stands for 135 degrees, and the ends are -180 and
    // 180.
    sAngleSlider = slider<SubCenterSlider>(c, "sAngleSlider", -1800, 1800, 1350);
    // This box counts whole degrees, so it cannot be tied to its slider by link(); the two angle
    // slots convert between them.
    sAngleSpinBox = spinBox<LabelDoubleSpinBox>(c, "sAngleSpinBox");
    sAngleSpinBox->setFixedHeight(28);
    sAngleSpinBox->setRange(-180, 180);
    sAngleSpinBox->setDecimals(0);
    sAngleSpinBox->setSingleStep(5);
    sAngleSpinBox->setValue(135);
    sAngleSpinBox->setSuffix(QStringLiteral("\u00b0"));
    opacityLabel_5 = caption(QT_TRANSLATE_NOOP("ClipartWidget", "Shift"), c, "opacityLabel_5");
    sShiftSlider = slider<SubSlider>(c, "sShiftSlider", 0, 100, 30);
    sShiftSpinBox = intBox(c, "sShiftSpinBox", 30);
    QWidget *const rows[][3] = {{opacityLabel_2, sOpacitySlider, sOpacitySpinBox},
                                {opacityLabel_3, sSoftessSlider, sSoftessSpinBox},
                                {opacityLabel_4, sAngleSlider, sAngleSpinBox},
                                {opacityLabel_5, sShiftSlider, sShiftSpinBox}};
    // Opacity and the shadow title occupy grid rows 0 and 1, so the four shadow rows start at row
    // 2 and end at row 5.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 3; ++col)
            gridLayout_6->addWidget(rows[r][col], r + 2, col);
    gridLayout_6->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 1);
    addButton_2 = new QPushButton(c);
    addButton_2->setObjectName(QStringLiteral("addButton_2"));
    addButton_2->setMinimumHeight(37);
    addButton_2->setIconSize(QSize(16, 14));
    gridLayout_6->addWidget(addButton_2, 7, 0, 1, 3);
    gridLayout_3->addWidget(contentWidget, 5, 0);

    gridLayout_5 = new QGridLayout;
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    resetButton = new ClickableLabel(panel);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setMinimumHeight(28);
    resetButton->setAlignment(Qt::AlignCenter);
    gridLayout_5->addWidget(resetButton, 0, 1);
    gridLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout_5->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 2);
    gridLayout_3->addLayout(gridLayout_5, 6, 0);

    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setHorizontalSpacing(0);
    completeButton = new AlterColorButton(panel);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setFixedHeight(37);
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    completeButton->setIconSize(QSize(18, 18));
    gridLayout_2->addWidget(completeButton, 0, 0);
    gridLayout_2->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    cancelButton = new QPushButton(panel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setFixedHeight(37);
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    cancelButton->setIconSize(QSize(18, 18));
    gridLayout_2->addWidget(cancelButton, 0, 2);
    gridLayout_3->addLayout(gridLayout_2, 7, 0);

    addButton->setText(ClipartWidget::tr("Add clipart"));
    loadButton->setText(ClipartWidget::tr("Choose from file"));
    deleteButton->setText(QString());
    deleteButton->setToolTip(ClipartWidget::tr("Delete layer"));
    clipartButton->setText(ClipartWidget::tr("Cliparts"));
    settingsButton->setText(ClipartWidget::tr("Settings"));
    addButton_2->setText(ClipartWidget::tr("Add another clipart"));
    resetButton->setText(ClipartWidget::tr("Reset all"));
    completeButton->setText(ClipartWidget::tr("Apply"));
    cancelButton->setText(ClipartWidget::tr("Cancel"));

    QWidget::setTabOrder(addButton, loadButton);
    QWidget::setTabOrder(loadButton, deleteButton);
    QWidget::setTabOrder(deleteButton, completeButton);
    QWidget::setTabOrder(completeButton, cancelButton);

    // Only the pairs with equal units are linked. This happens after the initial values are in,
    // which both controls of a pair were given separately.
    link(opacitySlider, opacitySpinBox);
    link(sOpacitySlider, sOpacitySpinBox);
    link(sSoftessSlider, sSoftessSpinBox);
    link(sShiftSlider, sShiftSpinBox);
    // Connects the on_<object>_<signal> slots and must stay last. Connected earlier, setting the
    // softness slider to 30 would run strengthRule() and lift the shadow level from its initial 0
    // to 50.
    QMetaObject::connectSlotsByName(panel);
}

// The path is read during construction, so it has to be set before a panel is created; existing
// panels keep their categories.
void ClipartWidget::setOrderFile(const QString &path) { g_orderFile = path; }

// The controls must exist before anything is connected, and the categories must be read before
// makeFileTile(), which enters its tile under each of them.
ClipartWidget::ClipartWidget(QWidget *parent) : ToolPanel(parent), ui(new Form)
{
    Q_UNUSED(ShippedCategories);
    ui->setupUi(this);
    ui->previewWidget->setResizeMode(QListView::Adjust);
    ui->previewWidget->setItemDelegate(new PreviewDelegate(ui->previewWidget));
    connect(ui->resetButton, &ClickableLabel::clicked, this, &ClipartWidget::reset);
    setResetLink(ui->resetButton);
    connect(ui->completeButton, &QPushButton::clicked, this, &ClipartWidget::apply);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ClipartWidget::cancel);
    // The casts give the list one element type. Every slider movement is passed on as the panel's
    // own valueChanged, which is why blocking the panel's signals is enough to load values
    // silently.
    for (QSlider *s : {static_cast<QSlider *>(ui->opacitySlider), static_cast<QSlider *>(ui->sOpacitySlider),
                       static_cast<QSlider *>(ui->sSoftessSlider), static_cast<QSlider *>(ui->sAngleSlider),
                       static_cast<QSlider *>(ui->sShiftSlider)})
        connect(s, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    ui->categoryBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(this));
    // The category slot is already connected, so adding the first name selects it and runs the
    // slot. The map is still empty then, and nothing is shown.
    const QStringList categories = readCategories();
    ui->addButton_2->hide();
    ui->header->setTitle(tr("Insert Picture"));
    // The arrow raises the same signal that cancel() ends with.
    connect(ui->header, &Header::arrowButtonClicked, this, &ToolPanel::completeButtonClicked);
    connect(this, &ClipartWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    // Matches the initial state of the page buttons, where the clipart button is checked.
    ui->contentWidget->hide();
    makeFileTile(categories);
}

ClipartWidget::~ClipartWidget()
{
    // Tiles of the categories not on show belong to no list: they go with the panel.
    QSet<QListWidgetItem *> hidden;
    // One tile can be listed under several categories, such as its own and "All", so the pointers
    // are collected in a set to delete each once. Tiles still in the list are skipped because the
    // list widget deletes them itself.
    for (const QVector<ClipartPreviewItem> &entries : qAsConst(m_categoryItems))
        for (const ClipartPreviewItem &entry : entries)
            if (entry.item && !entry.item->listWidget())
                hidden.insert(entry.item);
    qDeleteAll(hidden);
    delete ui;
}

// ---- catalogue ----

QStringList ClipartWidget::readCategories()
{
    const QString path = g_orderFile.isEmpty() ? QDir(AppPaths::dataRoot()).filePath(QStringLiteral("cliparts/order.dat"))
                                               : g_orderFile;
    QFile file(path);
    const QFileInfo info(path);
    // Without a readable file the panel still opens, with an empty category box and an empty list
    // returned.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "cant open order.dat" << LogTag::Plain;
        return QStringList();
    }
    // A small UTF-8 text; a longer file is read only up to the cap.
    const QByteArray bytes = file.read(MaxOrderBytes);
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would become part of the first category's name, which would
    // then match neither its translation nor the category passed to addPreview().
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    QStringList lines;
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of files with Windows line ends, which would
        // otherwise make the key differ.
        const QString line = categoryKey(part.trimmed());
        lines.append(line);
        ui->categoryBox->addItem(line);
    }
    return lines;
}

// Builds the tile that opens the file dialog. A single list item is shared by all categories read
// from the order file; that works because only one category is on show at a time. It is entered
// before any preview, so it comes first in each.
void ClipartWidget::makeFileTile(const QStringList &categories)
{
    auto *item = new QListWidgetItem;
    m_paths.insert(item, QLatin1String(CustomMarker));
    const float ds = screenScaleFactor();
    // Sizes are in device pixels with a 3:2 ratio: a scale of 1 gives 144 by 96, a scale of 1.5
    // gives 216 by 144. Multiplying before dividing keeps the integer height from losing
    // precision.
    const int w = int(144 * ds);
    const int h = 2 * w / 3;
    QImage picture = QImage(QStringLiteral("://resources/clipartImageBg.png"))
                         .scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // If the background resource cannot be loaded, a plain dark tile takes its place so that the
    // caption still has something to be drawn on.
    if (picture.isNull()) {
        picture = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(61, 63, 69));
    }
    // QPainter cannot draw on every image format, indexed ones for example, so the picture is
    // converted first.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The enclosing block ends the painter before the picture is copied into the widget and
        // the entry.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        // An application font set in points reports a pixel size of -1. The product is then raised
        // to 1, and the next test replaces it with 12 scaled pixels, for example 18 at a scale of
        // 1.5.
        font.setPixelSize(std::max(1, int(QApplication::font().pixelSize() * ds)));
        if (font.pixelSize() <= 1)
            font.setPixelSize(std::max(1, int(12 * ds)));
        font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
        painter.setFont(font);
        painter.setPen(QColor(224, 224, 224));
        // The caption takes the lower half of the tile: with a height of 96 it starts at 48 and is
        // 43 high, which leaves a small margin below.
        painter.drawText(QRect(0, int(h * 0.5), w, int(h * 0.45)), Qt::AlignCenter, tr("Choose from file"));
    }
    const QSize shown(int(std::lround(w / ds)), int(std::lround(h / ds)));
    // The 4 extra units leave room around the picture, matching the shift of 2 that
    // previewWidgetFor() applies.
    item->setSizeHint(shown + QSize(4, 4));
    ui->previewWidget->addItem(item);
    ui->previewWidget->setItemWidget(item, previewWidgetFor(picture));
    const ClipartPreviewItem entry{picture, QLatin1String(CustomMarker), item};
    for (const QString &category : categories)
        m_categoryItems[category].append(entry);
}

// The item has to be in the list before a widget can be set on it. The widget is made anew each
// time, because the view owns it and discards it when the item is taken out.
void ClipartWidget::showEntry(const ClipartPreviewItem &entry)
{
    ui->previewWidget->addItem(entry.item);
    ui->previewWidget->setItemWidget(entry.item, previewWidgetFor(entry.preview));
}

// Registers one preview and shows it only if its own category or "All" is current. Otherwise the
// item belongs to no list until its category is chosen, and the destructor deletes it if that is
// still so at the end.
void ClipartWidget::addPreview(const QImage &preview, const QString &name, const QString &category)
{
    // The free movement chosen in setupUi() enables dragging in the view, so it is switched off
    // again here.
    ui->previewWidget->setDragEnabled(false);
    auto *item = new QListWidgetItem;
    // Remembered for the add button, which uses the first preview as the picture of a new layer.
    if (!m_firstCatalogueItem)
        m_firstCatalogueItem = item;
    const float s = screenScaleFactor();
    item->setSizeHint(QSize(int(std::lround(preview.width() / s)), int(std::lround(preview.height() / s)))
                      + QSize(4, 4));
    m_paths.insert(item, name);
    const ClipartPreviewItem entry{preview, name, item};
    const QString own = categoryKey(category);
    const QString all = tr("All");
    m_categoryItems[own].append(entry);
    // A preview whose own category is "All" must not be entered a second time, or the same item
    // would be added to the list twice.
    if (own != all)
        m_categoryItems[all].append(entry);
    const QString current = ui->categoryBox->currentText();
    if (current == own || current == all)
        showEntry(entry);
}

void ClipartWidget::on_categoryBox_currentIndexChanged(const QString &name)
{
    // Items are taken out one by one because clear() deletes what it finds, while m_categoryItems
    // and m_paths still point to these items. By the time clear() runs the list is empty.
    while (ui->previewWidget->count() > 0)
        ui->previewWidget->takeItem(0);
    ui->previewWidget->clear();
    const auto found = m_categoryItems.constFind(name);
    // An unknown category name leaves the list empty.
    if (found != m_categoryItems.constEnd())
        for (const ClipartPreviewItem &entry : found.value())
            showEntry(entry);
    ui->previewWidget->verticalScrollBar()->setValue(0);
}

// ---- the mode ----

void ClipartWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    // Marks where the tool's own history steps begin: apply() folds from here and cancel() rewinds
    // to here.
    if (Document *doc = Engine::instance()->currentDocument())
        m_historyStart = doc->historyPos;
}

// Brings the page to its starting state on entry; without a document it does nothing. The
// selection is dropped before checkUiEnable(), which reads it.
void ClipartWidget::prepareMode()
{
    if (!Engine::instance()->currentDocument())
        return;
    ui->previewWidget->scrollToTop();
    ui->previewWidget->clearSelection();
    // Called directly because the index has not changed and the combo box would send no signal;
    // this refills the list for the current category.
    on_categoryBox_currentIndexChanged(ui->categoryBox->currentText());
    storeCurrentPreset();
    if (Clipart *tool = Engine::instance()->clipart())
        tool->resetSelection();
    checkUiEnable();
    clipartMode();
}

// Common ending for changes to the layers. The caller must already have changed doc->preset, since
// the tool is updated from it before listeners hear of the change.
void ClipartWidget::afterLayerChange(Document *doc)
{
    if (Clipart *tool = Engine::instance()->clipart())
        tool->updateDocumentCliparts(doc, doc->preset.clipartPresets);
    checkUiEnable();
    emit valueChanged();
}

// Appends a layer first and checks afterwards whether its picture could be read, undoing the step
// if not. Returns true only when the layer stays, and then it is the selected one.
bool ClipartWidget::addImage(const QString &path)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    Clipart *tool = engine->clipart();
    if (!doc || !tool)
        return false;
    ClipartPreset layer;
    layer.image = path;
    const QRectF &r = doc->viewRect;
    // Places the layer at the middle of the visible area, converted to document coordinates. With
    // a view rectangle at (100, 50) sized 400 by 300 the centre is (300, 200); under a plain scale
    // of 2 this gives (150, 100).
    layer.pos = doc->transform.inverted().map(QPointF(r.x() + r.width() * 0.5, r.y() + r.height() * 0.5));
    // Asked before the append, so the position is worked out from the preset without the new
    // layer.
    layer.stack = DecorStack::nextPosition(doc->preset);
    QVector<ClipartPreset> &layers = doc->preset.clipartPresets;
    layers.append(layer);
    // The tool reads the picture within its limits; one it cannot read is no layer.
    tool->updateDocumentCliparts(doc, layers);
    if (tool->pictureCache().value(path).isNull()) {
        // The second update makes the tool follow the shortened list again, so no trace of the
        // failed layer stays in the preset.
        layers.removeLast();
        tool->updateDocumentCliparts(doc, layers);
        TLOG_ERROR << "cant load image";
        MainWindow::showWarningBox(this, QCoreApplication::translate("LabelWidget", "Warning"),
                                   QCoreApplication::translate("LabelWidget", "Can't load image: ") + path);
        return false;
    }
    // The new layer is the last one, so its index is the size minus one: 2 when it is the third.
    tool->setCurrSelection(layers.size() - 1, layers);
    afterLayerChange(doc);
    return true;
}

void ClipartWidget::on_previewWidget_itemClicked(QListWidgetItem *item)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    Clipart *tool = engine->clipart();
    if (!doc || !tool)
        return;
    if (!m_paths.contains(item)) {
        TLOG_ERROR << "!paths.contains(item)" << LogTag::Plain;
        return;
    }
    const QString path = m_paths.value(item);
    // This test comes before the selection is looked at, so a picture from disk is added as a new
    // layer even while another layer is selected.
    if (path == QLatin1String(CustomMarker)) {
        openCustomImage();
        return;
    }
    QVector<ClipartPreset> &layers = doc->preset.clipartPresets;
    const int selected = tool->selection();
    // With a valid selection the click swaps the picture and keeps the layer's other settings. The
    // size is zeroed so that the old picture's dimensions are not carried over.
    if (selected >= 0 && selected < layers.size()) {
        layers[selected].image = path;
        layers[selected].size = QSizeF(0, 0);
        afterLayerChange(doc);
    } else {
        addImage(path);
    }
}

void ClipartWidget::on_addButton_clicked()
{
    if (m_firstCatalogueItem) {
        // The selection is cleared first; otherwise the simulated click would replace the selected
        // layer's picture instead of adding a layer. Without any preview the button adds nothing.
        if (Clipart *tool = Engine::instance()->clipart())
            tool->resetSelection();
        on_previewWidget_itemClicked(m_firstCatalogueItem);
    }
    checkUiEnable();
}

// A cancelled dialog or an unreadable picture returns false and leaves both the page and the
// remembered path as they were.
bool ClipartWidget::openCustomImage()
{
    QSettings settings;
    QString folder = settings.value(QLatin1String(LastPathKey)).toString();
    if (folder.isEmpty())
        folder = AppPaths::picturesFolder();
    QStringList patterns;
    // Builds a dialog filter from the engine's formats; "png" and "jpg" would give "All images
    // (*.png *.jpg)".
    for (const QString &suffix : Engine::imageFormats())
        patterns << QStringLiteral("*.") + suffix;
    const QString filter = tr("All images") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QString path = MainWindow::askOpenFileName(this, tr("Open clipart"), folder, filter);
    if (path.isEmpty() || !addImage(path))
        return false;
    // setChecked() does not emit clicked, so the page handler is called by hand.
    ui->settingsButton->setChecked(true);
    on_settingsButton_clicked();
    settings.setValue(QLatin1String(LastPathKey), QFileInfo(path).absoluteFilePath());
    return true;
}

void ClipartWidget::on_loadButton_clicked() { openCustomImage(); }

void ClipartWidget::on_deleteButton_clicked()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    Clipart *tool = engine->clipart();
    if (!doc || !tool)
        return;
    QVector<ClipartPreset> &layers = doc->preset.clipartPresets;
    const int selected = tool->selection();
    if (selected >= 0 && selected < layers.size()) {
        layers.remove(selected);
        // The index must be dropped after the removal: with three layers and index 1 removed, the
        // old index would now point to the former third layer.
        tool->resetSelection();
        tool->updateDocumentCliparts(doc, layers);
        emit valueChanged();
    }
    checkUiEnable();
}

// ---- settings of the selected layer ----

void ClipartWidget::setSinglePreset(ClipartPreset clipart)
{
    // Only the panel's signals are blocked, not those of the sliders, so the spin boxes still
    // follow while listeners hear nothing.
    const QSignalBlocker block(this);
    ui->opacitySlider->setValue(clipart.opacity);
    ui->sSoftessSlider->setValue(clipart.shadowSoftness);
    ui->sAngleSlider->setValue(int(clipart.shadowAngle * 10));
    ui->sShiftSlider->setValue(clipart.shadowShift);
    // The shadow level must be set last. If it stands at 0, a softness of 40 makes strengthRule()
    // raise it to 50, and this line then puts back the stored level.
    ui->sOpacitySlider->setValue(clipart.shadowOpacity);
}

// The counterpart of setSinglePreset(): copies the sliders into the selected layer of the given
// preset. Without a valid selection the preset stays untouched.
void ClipartWidget::readPreset(Preset &preset)
{
    Clipart *tool = Engine::instance()->clipart();
    const int selected = tool ? tool->selection() : -1;
    if (selected < 0 || selected >= preset.clipartPresets.size())
        return;
    ClipartPreset &layer = preset.clipartPresets[selected];
    layer.opacity = ui->opacitySlider->value();
    layer.shadowOpacity = ui->sOpacitySlider->value();
    layer.shadowSoftness = ui->sSoftessSlider->value();
    layer.shadowShift = ui->sShiftSlider->value();
    layer.shadowAngle = ui->sAngleSlider->value() / 10.0f;
}

// The tool's selection is used as an index into the given preset, which may hold fewer layers than
// the document; the sliders then keep their values.
void ClipartWidget::setPreset(const Preset &preset)
{
    Clipart *tool = Engine::instance()->clipart();
    const int selected = tool ? tool->selection() : -1;
    if (selected >= 0 && selected < preset.clipartPresets.size())
        setSinglePreset(preset.clipartPresets[selected]);
}

void ClipartWidget::setDefault(const Preset &preset)
{
    Clipart *tool = Engine::instance()->clipart();
    const int selected = tool ? tool->selection() : -1;
    // Without a selected layer in this preset, the values of a freshly constructed layer serve as
    // defaults.
    ClipartPreset layer;
    if (selected >= 0 && selected < preset.clipartPresets.size())
        layer = preset.clipartPresets[selected];
    ui->opacitySlider->setDefaultValue(layer.opacity);
    ui->sOpacitySlider->setDefaultValue(layer.shadowOpacity);
    ui->sSoftessSlider->setDefaultValue(layer.shadowSoftness);
    ui->sAngleSlider->setDefaultValue(int(layer.shadowAngle * 10));
    ui->sShiftSlider->setDefaultValue(layer.shadowShift);
}

// Takes its answer from the tool's selection alone, so it must be called after whatever changes
// that selection.
void ClipartWidget::checkUiEnable()
{
    Clipart *tool = Engine::instance()->clipart();
    const bool picked = tool && tool->selection() >= 0;
    ui->contentWidget->setEnabled(picked);
    // Deleting needs a picked layer.
    ui->deleteButton->setEnabled(picked);
}

// At level 0 a change to another shadow setting would not show, so the level is raised to 50. A
// value of 0 does not trigger this, and moving the level slider itself does not either, so the
// shadow can still be turned off.
void ClipartWidget::strengthRule(int value)
{
    if (value != 0 && ui->sOpacitySlider->value() == 0)
        ui->sOpacitySlider->setValue(50);
}

void ClipartWidget::on_sSoftessSlider_valueChanged(int value) { strengthRule(value); }
void ClipartWidget::on_sShiftSlider_valueChanged(int value) { strengthRule(value); }

void ClipartWidget::on_sAngleSlider_valueChanged(int value)
{
    strengthRule(value);
    {
        // Without the block, the spin box would write its rounded value back: slider 1352 shows as
        // 135 degrees and would jump to 1350.
        const QSignalBlocker block(ui->sAngleSpinBox);
        ui->sAngleSpinBox->setValue(value / 10.0);
    }
    emit valueChanged();
}

void ClipartWidget::on_sAngleSpinBox_valueChanged(double value)
{
    {
        // The blocked slider sends nothing, neither to its slot nor to the panel, so the change is
        // announced explicitly below. An entry of 90 sets the slider to 900.
        const QSignalBlocker block(ui->sAngleSlider);
        ui->sAngleSlider->setValue(int(value * 10));
    }
    emit valueChanged();
}

// ---- finishing ----

void ClipartWidget::apply()
{
    // The history is folded before the base class finishes the tool. Without a document only the
    // base class step runs.
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (doc) {
        if (Clipart *tool = engine->clipart())
            tool->resetSelection();
        // The steps taken in the tool make one history entry.
        ToolHistory::fold(doc, m_historyStart);
    }
    ToolPanel::apply();
}

void ClipartWidget::cancel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (Clipart *tool = engine->clipart())
        tool->resetSelection();
    // The preset and the history go back to the state on entry before afterLayerChange() runs, so
    // the tool is updated from the restored layers.
    restoreSavedPreset();
    ToolHistory::rewind(doc, m_historyStart);
    UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                               : QStringLiteral("Cancel"));
    afterLayerChange(doc);
    emit completeButtonClicked();
}

void ClipartWidget::reset()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    Clipart *tool = engine->clipart();
    if (!doc || !tool)
        return;
    // The sliders are loaded while the selection is still the one in use, as setPreset() needs it.
    // That step is silent for a selected layer, so listeners are told once, at the end.
    setPreset(doc->basePreset);
    tool->reset(doc->preset.clipartPresets);
    checkUiEnable();
    emit valueChanged();
}

// ---- pages ----

void ClipartWidget::on_clipartButton_clicked()
{
    ui->contentWidget->hide();
    ui->previewWidget->show();
    ui->categoryBox->show();
    // Dropping the selection here means the next tile click adds a new layer instead of replacing
    // the one edited before.
    if (Clipart *tool = Engine::instance()->clipart())
        tool->resetSelection();
    checkUiEnable();
}

// Unlike the other page, this one keeps the selection, because its sliders act on the selected
// layer.
void ClipartWidget::on_settingsButton_clicked()
{
    ui->previewWidget->hide();
    ui->categoryBox->hide();
    ui->contentWidget->show();
}

void ClipartWidget::settingsMode()
{
    ui->settingsButton->setChecked(true);
    on_settingsButton_clicked();
}

void ClipartWidget::clipartMode()
{
    // The handler is called by hand for the same reason as in openCustomImage(): a button checked
    // from code emits no click.
    ui->clipartButton->setChecked(true);
    on_clipartButton_clicked();
}

void ClipartWidget::on_addButton_2_clicked() { clipartMode(); }

// Layers are compared position by position against the base preset. A different count settles it
// at once and also keeps the index valid for both lists; two empty lists count as being at
// defaults.
bool ClipartWidget::atDefaults(const Document &doc) const
{
    const QVector<ClipartPreset> &now = doc.preset.clipartPresets, &base = doc.basePreset.clipartPresets;
    if (now.size() != base.size())
        return false;
    for (int i = 0; i < now.size(); ++i)
        if (!now.at(i).isEqual(base.at(i), false))
            return false;
    return true;
}
