/*
 * Implements three colour controls: a swatch that opens its own dialog, an always visible editor,
 * and a strip of presets beside such a swatch. In the strip, a dialog change goes to the swatch,
 * which stores it and emits valueChanged, and the strip passes that signal on without the colour;
 * receivers read it back through color(). The editor instead sends the colour with its signal and
 * routes every change through showColor. Setting a colour from code is silent on the swatch and
 * the strip but emits on the editor.
 */
#include "gui/widgets/colorwidgets.h"

#include "gui/widgets/colordialog.h"
#include "gui/widgets/shellhooks.h"
#include "platform/screenscale.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

// ---------------------------------------------------------------- ColorChooserWidget

ColorChooserWidget::ColorChooserWidget(QWidget *parent)
    : QWidget(parent)
    , m_dialog(new ColorDialog(mainWindowWidget()))
{
    registerRgb8();
    m_dialog->hide();
    connect(m_dialog, &ColorDialog::colorChanged, this, &ColorChooserWidget::colorChanged);
    connect(m_dialog, &QDialog::accepted, this, [this] { emit closed(true); });
    connect(m_dialog, &QDialog::rejected, this, [this] { emit closed(false); });
}

ColorChooserWidget::~ColorChooserWidget()
{
    // The dialog's parent is the main window widget, not this swatch, so Qt would not delete it
    // along with the swatch. If the main window went first, the QPointer is already null and the
    // delete does nothing.
    delete m_dialog.data();
}

void ColorChooserWidget::setColor(rgb8 color)
{
    // No valueChanged here, so a caller that wants listeners told must emit it itself. The dialog
    // receives this colour only at the next open().
    m_color = color;
    update();
}

void ColorChooserWidget::open()
{
    if (m_dialog)
        m_dialog->openWithColor(m_color);
}

void ColorChooserWidget::colorChanged(rgb8 color)
{
    // Runs for each change while the dialog is still open, so the swatch follows live. The colour
    // is stored before the signal because valueChanged carries none.
    m_color = color;
    emit valueChanged();
    update();
}

void ColorChooserWidget::mousePressEvent(QMouseEvent *)
{
    open();
}

void ColorChooserWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), toQColor(m_color));
    painter.setPen(QPen(Qt::black, screenScaleFactor(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The half pixel centres a one unit pen on the edge pixels: at width 56 the lines run at 0.5
    // and 55.5, filling columns 0 and 55.
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

// ---------------------------------------------------------------- ColorWidget

void ColorWidget::Form::setupUi(QWidget *widget)
{
    widget->setObjectName(QStringLiteral("ColorWidget"));
    widget->resize(337, 326);
    widget->setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(widget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    colorPicker = new ColorPicker(widget);
    colorPicker->setObjectName(QStringLiteral("colorPicker"));
    // Seven columns: the swatch below in column 0, then three caption and box pairs at 1-2, 3-4
    // and 5-6.
    grid->addWidget(colorPicker, 0, 0, 1, 7);
    color = new ColorSheet(widget);
    color->setObjectName(QStringLiteral("color"));
    color->setMinimumSize(10, 30);
    grid->addWidget(color, 1, 0);
    rSpinBox = ColorForms::addLabelledBox(widget, grid, "label_5", ColorWidget::tr("R:"), "rSpinBox", 255, 1, 1);
    gSpinBox = ColorForms::addLabelledBox(widget, grid, "label_6", ColorWidget::tr("G:"), "gSpinBox", 255, 1, 3);
    bSpinBox = ColorForms::addLabelledBox(widget, grid, "label_4", ColorWidget::tr("B:"), "bSpinBox", 255, 1, 5);
}

ColorWidget::ColorWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    registerRgb8();
    ui->setupUi(this);
    // A single cell makes the sheet a plain swatch; showColor writes cell (0, 0). Its click signal
    // is not connected here.
    ui->color->setGridSize(1, 1);
    ui->colorPicker->setFieldLeft(0.0f);
    connectControls();
}

ColorWidget::~ColorWidget()
{
    delete ui;
}

rgb8 ColorWidget::color() const
{
    return ui->colorPicker->color();
}

void ColorWidget::connectControls()
{
    controlConnections << connect(ui->colorPicker, &ColorPicker::colorChanged, this, &ColorWidget::colorPickerChanged);
    for (QSpinBox *box : {ui->rSpinBox, ui->gSpinBox, ui->bSpinBox})
        controlConnections << connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                      &ColorWidget::fromRgbSpinBox);
}

void ColorWidget::disconnectControls()
{
    for (const QMetaObject::Connection &c : qAsConst(controlConnections))
        disconnect(c);
    // showColor reconnects on every change, so without this the list would grow with dead handles.
    controlConnections.clear();
}

// The reactions must be off while the controls are filled. Otherwise, going from (255, 255, 255)
// to (10, 20, 30), setting red alone would call fromRgbSpinBox and send (10, 255, 255). The signal
// goes out last, with everything connected again, and even when the colour is unchanged, so a
// receiver must not call setColor back unconditionally.
void ColorWidget::showColor(rgb8 c, bool picker, bool boxes)
{
    disconnectControls();
    if (picker)
        ui->colorPicker->setColor(c);
    ui->color->setColor(0, 0, c);
    if (boxes) {
        ui->rSpinBox->setValue(c.r);
        ui->gSpinBox->setValue(c.g);
        ui->bSpinBox->setValue(c.b);
    }
    connectControls();
    emit colorChanged(c);
}

void ColorWidget::setColor(rgb8 c)
{
    showColor(c, true, true);
}

void ColorWidget::colorPickerChanged(rgb8 c)
{
    // The picker is the source and is not written back: it holds its own hue and saturation, which
    // an rgb8 such as black cannot carry.
    showColor(c, false, true);
}

void ColorWidget::fromRgbSpinBox(int)
{
    // The boxes stop at 255, so the casts to uint8_t lose nothing.
    showColor(rgb8{uint8_t(ui->rSpinBox->value()), uint8_t(ui->gSpinBox->value()), uint8_t(ui->bSpinBox->value())},
              true, false);
}

// ---------------------------------------------------------------- ColorSheetWidget

namespace {
// Indexed like the frames c1 to c3 in both paintEvent and mousePressEvent; keep the three orders
// equal.
const rgb8 Presets[3] = {{255, 255, 255}, {127, 127, 127}, {0, 0, 0}};
}

void ColorSheetWidget::Form::setupUi(QWidget *widget)
{
    widget->setObjectName(QStringLiteral("ColorSheetWidget"));
    widget->resize(336, 30);
    widget->setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(widget);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setColumnStretch(4, 1);
    QFrame **frames[3] = {&c1, &c2, &c3};
    for (int i = 0; i < 3; ++i) {
        auto *frame = new QFrame(widget);
        frame->setObjectName(QStringLiteral("c%1").arg(i + 1));
        frame->setFrameShape(QFrame::NoFrame);
        // The frames only reserve space and must stay transparent, since the parent paints the
        // preset colours underneath them.
        frame->setStyleSheet(QStringLiteral("QFrame {\n    border-image: transparent;\n\t background: transparent;\n"
                                            "\tborder-width: 0px;\n}"));
        frame->setFixedSize(28, 28);
        outer->addWidget(frame, 0, i);
        *frames[i] = frame;
    }
    outer->addItem(new QSpacerItem(15, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    auto *inner = new QGridLayout;
    inner->setObjectName(QStringLiteral("gridLayout"));
    inner->setSpacing(0);
    inner->setColumnStretch(0, 1);
    colorWidget = new ColorChooserWidget(widget);
    colorWidget->setObjectName(QStringLiteral("colorWidget"));
    colorWidget->setMinimumSize(56, 28);
    colorWidget->setFixedHeight(28);
    inner->addWidget(colorWidget, 0, 0);
    colorButton = new QPushButton(QStringLiteral("..."), widget);
    colorButton->setObjectName(QStringLiteral("colorButton"));
    colorButton->setFixedSize(28, 28);
    inner->addWidget(colorButton, 0, 1);
    outer->addLayout(inner, 0, 4);
    // Connects on_colorButton_clicked through the object name "colorButton", so it has to come
    // after the children are created and named. Renaming only the button or only the slot breaks
    // the link without a compile error.
    QMetaObject::connectSlotsByName(widget);
}

ColorSheetWidget::ColorSheetWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    connect(ui->colorWidget, &ColorChooserWidget::valueChanged, this, &ColorSheetWidget::valueChanged);
    connect(ui->colorWidget, &ColorChooserWidget::closed, this, &ColorSheetWidget::closed);
}

ColorSheetWidget::~ColorSheetWidget()
{
    delete ui;
}

rgb8 ColorSheetWidget::color() const
{
    return ui->colorWidget->color();
}

void ColorSheetWidget::setColor(rgb8 color)
{
    ui->colorWidget->setColor(color);
}

void ColorSheetWidget::on_colorButton_clicked()
{
    ui->colorWidget->open();
}

void ColorSheetWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 0, 200));
    const QFrame *frames[3] = {ui->c1, ui->c2, ui->c3};
    for (int i = 0; i < 3; ++i) {
        painter.fillRect(frames[i]->geometry(), toQColor(Presets[i]));
        painter.drawRect(frames[i]->geometry());
    }
}

void ColorSheetWidget::mousePressEvent(QMouseEvent *event)
{
    // A QFrame ignores mouse presses, so Qt hands them to this parent with the position mapped to
    // its coordinates, the same ones geometry() uses.
    const QPoint p = event->localPos().toPoint();
    const QFrame *frames[3] = {ui->c1, ui->c2, ui->c3};
    for (int i = 0; i < 3; ++i) {
        if (frames[i]->geometry().contains(p)) {
            ui->colorWidget->setColor(Presets[i]);
            // The swatch's setColor is silent, so the signal is sent here, after the colour is
            // stored. No dialog takes part, so closed is not emitted.
            emit valueChanged();
        }
    }
}
