/*
 * Lets the user choose a colour through a picker, two palettes and spin boxes that are kept in
 * step, and remembers a custom palette and the window's place in QSettings. A change in any
 * control reaches ColorDialog::showColor, which updates the other controls with their signals cut
 * off and then emits colorChanged, so listeners can follow while the dialog is open. The picker
 * ends up holding the current colour whichever route was taken, and accept and the add button rely
 * on that. Cancelling emits the colour the dialog was opened with.
 */
#include "gui/widgets/colordialog.h"

#include "gui/panels/historycommit.h"
#include "gui/widgets/buttons.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QSpinBox>
#include <QtMath>

#include <algorithm>

namespace {
const QString SettingsGroup = QStringLiteral("ColorDialog");
const QString GeometryKey = QStringLiteral("geometry");
const QString CustomKey = QStringLiteral("customColors");
const rgb8 White{255, 255, 255};

// Hue as Qt's integer hue, with a grey's -1 (and anything out of range) read as 0.
int hueDegrees(float h)
{
    // Fractions run over 0 to 359, so 0.5 gives 179. The unsigned cast turns a negative hue into a
    // huge number, so one comparison covers both ends.
    const int hue = int(h * 359);
    return unsigned(hue) >= 361u ? 0 : hue;
}

// The head of an overlay arrow (side 9, white with a grey outline) with its tip
// at tip, opening towards the side given by direction (-1 left, +1 right).
void drawMarkerHead(QPainter &painter, QPointF tip, int direction)
{
    const qreal side = 9.0;
    // The head is an equilateral triangle: its base lies about 7.8 px from the tip and reaches 4.5
    // px to either side.
    const qreal along = side * std::cos(M_PI / 6.0) * direction;
    const qreal across = side * std::sin(M_PI / 6.0);
    const QPointF corners[3] = {tip, tip + QPointF(along, -across), tip + QPointF(along, across)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(100, 100, 100), 0));
    painter.setBrush(Qt::white);
    painter.drawPolygon(corners, 3);
    painter.restore();
}

// Reads the stored custom palette; missing bytes read as 0, missing entries as white.
QVector<rgb8> readCustomColors(const QSettings &settings, int *position)
{
    QVector<rgb8> entries(ColorDialog::CustomCount, White);
    int pos = 0;
    const QVariant stored = settings.value(CustomKey);
    // Anything but bytes counts as no stored palette.
    if (stored.type() == QVariant::ByteArray) {
        // Byte 0 is the entry count, byte 1 the slot to be written next, and three bytes per entry
        // follow. Entry 4 is at bytes 14, 15 and 16.
        const QByteArray data = stored.toByteArray();
        auto byteAt = [&data](int i) { return i < data.size() ? uint8_t(data.at(i)) : uint8_t(0); };
        const int count = byteAt(0);
        if (data.size() >= 2 && count <= ColorDialog::CustomCount)
            pos = byteAt(1);
        // Callers index the palette with this position, so it has to stay below CustomCount
        // whatever was stored.
        if (pos >= ColorDialog::CustomCount)
            pos = 0;
        for (int e = 0; e < ColorDialog::CustomCount && e < count; ++e)
            entries[e] = rgb8{byteAt(2 + 3 * e), byteAt(3 + 3 * e), byteAt(4 + 3 * e)};
    }
    if (position)
        *position = pos;
    return entries;
}
}

// ---------------------------------------------------------------- ColorPicker

ColorPicker::ColorPicker(QWidget *parent)
    : QWidget(parent)
{
    registerRgb8();
    colorToFractions(m_color);
}

void ColorPicker::setColor(rgb8 color)
{
    // The exact colour is kept next to the fractions, so rounding cannot alter it. No signal is
    // emitted: a colour set from code does not come back as a user's choice.
    m_color = color;
    colorToFractions(color);
    update();
}

void ColorPicker::setFieldLeft(float x)
{
    // The right edge stays where it is: moving the left from 0.2 to 0.3 on a field 0.6 wide leaves
    // it 0.5 wide.
    const qreal right = fieldRect.x() + fieldRect.width();
    fieldRect.setX(x);
    fieldRect.setWidth(right - x);
    update();
}

rgb8 ColorPicker::fractionsToColor(float s, float v, float h)
{
    return toRgb8(QColor::fromHsv(hueDegrees(h), int(s * 255), int(v * 255), 255));
}

void ColorPicker::colorToFractions(rgb8 color)
{
    int h = 0, s = 0, v = 0;
    toQColor(color).getHsv(&h, &s, &v);
    // A grey has hue -1, which becomes a slightly negative fraction here; hueDegrees turns it back
    // into 0.
    m_hue = float(h) / 359.0f;
    m_saturation = float(s) / 255.0f;
    m_value = float(v) / 255.0f;
}

QRect ColorPicker::pixels(const QRectF &f) const
{
    // The rectangles are fractions of the widget, so they follow a resize without further work. In
    // a 400 px wide widget an x of 0.1 becomes 40; fractions of a pixel are cut off.
    return QRect(int(width() * f.x()), int(height() * f.y()), int(width() * f.width()), int(height() * f.height()));
}

QRect ColorPicker::fieldPixels() const
{
    return pixels(fieldRect);
}

QRect ColorPicker::stripPixels() const
{
    return pixels(stripRect);
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect field = fieldPixels();
    const QRect strip = stripPixels();

    if (field.width() > 0 && field.height() > 0) {
        QImage image(field.size(), QImage::Format_RGB32);
        // Dividing by one less than the size makes the last column exactly 1, so full saturation
        // is really shown. A one-pixel field divides by 1 instead of 0.
        const float dx = field.width() > 1 ? float(field.width() - 1) : 1.0f;
        const float dy = field.height() > 1 ? float(field.height() - 1) : 1.0f;
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = toQColor(fractionsToColor(x / dx, y / dy, m_hue)).rgb();
        }
        // Row 0 was computed for value 0; the vertical flip puts the brightest row at the top.
        painter.drawImage(field, image.mirrored(false, true));
    }
    if (strip.width() > 0 && strip.height() > 0) {
        QImage image(strip.size(), QImage::Format_RGB32);
        const float dy = strip.height() > 1 ? float(strip.height() - 1) : 1.0f;
        for (int y = 0; y < image.height(); ++y) {
            // Hue is constant along a row, so one colour is computed and copied across. The flip
            // below puts hue 0 at the bottom.
            const QRgb c = QColor::fromHsv(hueDegrees(y / dy), 255, 255).rgb();
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), image.width(), c);
        }
        painter.drawImage(strip, image.mirrored(false, true));
    }

    const int mx = field.left() + int(field.width() * m_saturation);
    // Brightness grows upwards while y grows downwards, hence the inversion; the hue marker does
    // the same.
    const int my = field.top() + int((1.0f - m_value) * field.height());
    const QRect ring(QPoint(mx - 6, my - 6), QPoint(mx + 5, my + 5));
    painter.setBrush(Qt::NoBrush);
    // A wide dark ring under a thin white one keeps the marker visible on both light and dark
    // colours.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 3));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 1));
    painter.drawEllipse(ring);

    const int sy = strip.top() + int((1.0f - m_hue) * strip.height());
    // The tips stop just outside the strip and the heads open away from it, so the hue under the
    // marker is not covered.
    drawMarkerHead(painter, QPointF(strip.left() - 2, sy), -1);
    drawMarkerHead(painter, QPointF(strip.right() + 3, sy), 1);
}

void ColorPicker::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    const QRect strip = stripPixels();
    // dragMode is 0 when idle, 1 in the field and 2 on the strip. The strip's target is wider than
    // the strip so that the arrow heads can be grabbed too, and the strip wins where the two
    // targets overlap.
    if (QRect(strip.left() - 12, strip.top(), strip.width() + 25, strip.height()).contains(p))
        dragMode = 2;
    else if (fieldPixels().adjusted(-6, -6, 6, 6).contains(p))
        dragMode = 1;
    else
        return;
    // Applying the position at once makes a plain click choose a colour without any movement.
    dragTo(p);
}

void ColorPicker::mouseMoveEvent(QMouseEvent *event)
{
    // The mode chosen at the press stays in force, so a drag that leaves the field or strip goes
    // on and is clamped in dragTo.
    if (dragMode != 0)
        dragTo(event->localPos().toPoint());
}

void ColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragMode == 0)
        return;
    dragTo(event->localPos().toPoint());
    dragMode = 0;
}

void ColorPicker::dragTo(QPoint p)
{
    const int h = height();
    // Clamps to 0..1, and gives 0 for an area without extent instead of dividing by zero.
    auto fraction = [](float num, int den) { return den > 0 ? qBound(0.0f, num / float(den), 1.0f) : 0.0f; };
    if (dragMode == 1) {
        const QRect field = fieldPixels();
        m_saturation = fraction(float(p.x() - field.left()), field.width());
        // Measured from the bottom, taking the margin below the field to equal the one above. With
        // height 400, top 20 and field height 360, y 20 gives 1 and y 380 gives 0.
        m_value = fraction(float(h - p.y() - field.top()), field.height());
    } else {
        const QRect strip = stripPixels();
        m_hue = fraction(float(h - p.y() - strip.top()), strip.height());
    }
    // The fractions are not derived back from the colour: a grey or black has lost its hue, and
    // the marker would jump while dragging through it.
    m_color = fractionsToColor(m_saturation, m_value, m_hue);
    update();
    emit colorChanged(m_color);
}

// ---------------------------------------------------------------- ColorSheet

ColorSheet::ColorSheet(QWidget *parent)
    : QWidget(parent)
{
    registerRgb8();
}

void ColorSheet::setGridSize(int c, int r)
{
    cols = std::max(0, c);
    rows = std::max(0, r);
    // Resizing resets every cell to white, so the grid has to be sized before it is filled.
    cells = QVector<rgb8>(cols * rows, White);
}

void ColorSheet::setColor(int col, int row, rgb8 color)
{
    if (cells.isEmpty() || col < 0 || col >= cols || row < 0 || row >= rows)
        return;
    // Cells are stored row by row: column 3 of row 2 in a grid ten wide is index 23.
    cells[col + row * cols] = color;
    update();
}

rgb8 ColorSheet::color(int col, int row) const
{
    // A cell outside the grid reads as a default rgb8, without an error.
    if (col < 0 || col >= cols || row < 0 || row >= rows)
        return rgb8{};
    return cells.at(col + row * cols);
}

QRectF ColorSheet::cellRect(int col, int row) const
{
    if (cols <= 0 || rows <= 0)
        return QRectF();
    // One pixel is held back so that the outline of the last column and row still falls inside the
    // widget.
    const float extentX = float(width() - 1);
    const float extentY = float(height() - 1);
    const float gapX = cols >= 2 ? 4.0f : 0.0f;
    const float gapY = rows >= 2 ? 4.0f : 0.0f;
    // For width 237 and ten columns the extent is 236; nine gaps take 36 and each cell gets 20.
    // Column 1 starts at 24 and the last one ends at 236. With a single column there is no gap.
    const float cellW = (extentX - (cols - 1) * gapX) / cols;
    const float cellH = (extentY - (rows - 1) * gapY) / rows;
    return QRectF(col * gapX + col * cellW, row * gapY + row * cellH, cellW, cellH);
}

void ColorSheet::paintEvent(QPaintEvent *)
{
    if (cells.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QRectF cell = cellRect(c, r);
            painter.fillRect(cell, toQColor(color(c, r)));
            painter.drawRect(cell);
        }
    }
}

void ColorSheet::mousePressEvent(QMouseEvent *event)
{
    if (rows <= 0 || cells.isEmpty())
        return;
    const QPointF p(event->localPos().toPoint());
    // Searches with the same cellRect that painting uses, so the target is what is seen. A press
    // in a gap matches no cell and emits nothing.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QRectF cell = cellRect(c, r);
            // Edges included.
            if (p.x() >= cell.left() && p.x() <= cell.right() && p.y() >= cell.top() && p.y() <= cell.bottom()) {
                emit colorChanged(color(c, r));
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- forms

QSpinBox *ColorForms::addLabelledBox(QWidget *owner, QGridLayout *grid, const char *labelName, const QString &text,
                                     const char *boxName, int max, int row, int column, const QString &suffix)
{
    // Takes two grid columns, the label in the given one and the box in the next, so callers must
    // leave column + 1 free.
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(labelName));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    grid->addWidget(label, row, column);
    auto *box = new QSpinBox(owner);
    box->setObjectName(QLatin1String(boxName));
    box->setRange(0, max);
    box->setSuffix(suffix);
    box->setFixedHeight(28);
    grid->addWidget(box, row, column + 1);
    return box;
}

// ---------------------------------------------------------------- ColorDialog

void ColorDialog::Form::setupUi(ColorDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("ColorDialog"));
    // This size holds until a saved geometry is applied on showing.
    dialog->resize(689, 438);
    dialog->setWindowTitle(ColorDialog::tr("Color picker"));

    auto *outer = new QGridLayout(dialog);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setRowStretch(0, 1);
    outer->setColumnStretch(0, 48);
    outer->setColumnStretch(1, 60);

    auto *left = new QGridLayout;
    left->setObjectName(QStringLiteral("gridLayout_3"));
    left->setRowStretch(1, 8);
    left->setRowStretch(3, 2);
    auto *mainLabel = new QLabel(ColorDialog::tr("Main palette:"), dialog);
    mainLabel->setObjectName(QStringLiteral("mainPaletteLabel"));
    left->addWidget(mainLabel, 0, 0);
    mainPalette = new ColorSheet(dialog);
    mainPalette->setObjectName(QStringLiteral("mainPalette"));
    mainPalette->setMinimumSize(50, 80);
    left->addWidget(mainPalette, 1, 0);
    auto *customLabel = new QLabel(ColorDialog::tr("Custom palette:"), dialog);
    customLabel->setObjectName(QStringLiteral("customPaletteLabel"));
    left->addWidget(customLabel, 2, 0);
    customPalette = new ColorSheet(dialog);
    customPalette->setObjectName(QStringLiteral("customPalette"));
    customPalette->setMinimumSize(50, 20);
    left->addWidget(customPalette, 3, 0);
    addColorButton = new QPushButton(ColorDialog::tr("Add color to custom palette"), dialog);
    addColorButton->setObjectName(QStringLiteral("addColorButton"));
    addColorButton->setFixedHeight(34);
    left->addWidget(addColorButton, 4, 0);
    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout"));
    okButton = new AlterColorButton(dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setText(ColorDialog::tr("Ok"));
    okButton->setMinimumHeight(34);
    buttons->addWidget(okButton, 0, 0);
    cancelButton = new QPushButton(ColorDialog::tr("Cancel"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setMinimumHeight(34);
    buttons->addWidget(cancelButton, 0, 1);
    left->addLayout(buttons, 5, 0);
    // The palettes and buttons span both rows at the left; the picker and the entry area share the
    // right column.
    outer->addLayout(left, 0, 0, 2, 1);

    colorPicker = new ColorPicker(dialog);
    colorPicker->setObjectName(QStringLiteral("colorPicker"));
    outer->addWidget(colorPicker, 0, 1);

    auto *entry = new QGridLayout;
    entry->setObjectName(QStringLiteral("gridLayout_2"));
    entry->setHorizontalSpacing(6);
    entry->setColumnStretch(1, 1);
    // Spacers fill columns 0, 2 and 5, which leaves 3 and 4 for the HSV labels and boxes and 6 and
    // 7 for the RGB ones.
    entry->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0, 3, 1);
    color = new ColorSheet(dialog);
    color->setObjectName(QStringLiteral("color"));
    color->setMinimumSize(40, 50);
    entry->addWidget(color, 0, 1, 3, 1);
    entry->addItem(new QSpacerItem(7, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2, 3, 1);
    entry->addItem(new QSpacerItem(7, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 5, 3, 1);
    auto box = [dialog, entry](const char *labelName, const QString &text, const char *boxName, int max, int row,
                               int column, const QString &suffix = QString()) {
        return ColorForms::addLabelledBox(dialog, entry, labelName, text, boxName, max, row, column, suffix);
    };
    hSpinBox = box("label", ColorDialog::tr("Hue:"), "hSpinBox", 359, 0, 3, QStringLiteral("°"));
    sSpinBox = box("label_2", ColorDialog::tr("Saturation:"), "sSpinBox", 100, 1, 3, QStringLiteral("%"));
    vSpinBox = box("label_3", ColorDialog::tr("Brightness:"), "vSpinBox", 100, 2, 3, QStringLiteral("%"));
    rSpinBox = box("label_5", ColorDialog::tr("Red:"), "rSpinBox", 255, 0, 6);
    gSpinBox = box("label_6", ColorDialog::tr("Green:"), "gSpinBox", 255, 1, 6);
    bSpinBox = box("label_4", ColorDialog::tr("Blue:"), "bSpinBox", 255, 2, 6);
    outer->addLayout(entry, 1, 1);

    // Each call places its second widget after its first, so the chain has to be built in this
    // order.
    QWidget::setTabOrder(okButton, cancelButton);
    QWidget::setTabOrder(cancelButton, addColorButton);
    QWidget::setTabOrder(addColorButton, hSpinBox);
    QWidget::setTabOrder(hSpinBox, sSpinBox);
    QWidget::setTabOrder(sSpinBox, vSpinBox);
    QWidget::setTabOrder(vSpinBox, rSpinBox);
    QWidget::setTabOrder(rSpinBox, gSpinBox);
    QWidget::setTabOrder(gSpinBox, bSpinBox);
    // Connects on_addColorButton_clicked through the object name given above. It has to come after
    // the widgets are created and named, and renaming the button would break the link without a
    // compile error.
    QMetaObject::connectSlotsByName(dialog);
}

ColorDialog::ColorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    registerRgb8();
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    // setColor ignores cells outside the grid, so the sizes must be set before the palettes are
    // filled below. They also have to match the 8 by 10 table and the ten columns used for custom
    // colours.
    ui->mainPalette->setGridSize(10, 8);
    ui->customPalette->setGridSize(10, 2);
    ui->color->setGridSize(1, 1);
    connect(ui->okButton, &QPushButton::clicked, this, &ColorDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ColorDialog::reject);
    connectControls();
    fillMainPalette();
    loadCustomColors();
}

ColorDialog::~ColorDialog()
{
    // This frees the form; the widgets it points to are children of the dialog.
    delete ui;
}

void ColorDialog::connectControls()
{
    // The connections are recorded so that showColor can cut exactly these and leave the Ok and
    // Cancel buttons connected.
    auto &c = controlConnections;
    c << connect(ui->colorPicker, &ColorPicker::colorChanged, this, &ColorDialog::colorPickerChanged);
    c << connect(ui->mainPalette, &ColorSheet::colorChanged, this, &ColorDialog::paletteColorChanged);
    c << connect(ui->customPalette, &ColorSheet::colorChanged, this, &ColorDialog::paletteColorChanged);
    for (QSpinBox *box : {ui->rSpinBox, ui->gSpinBox, ui->bSpinBox})
        c << connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &ColorDialog::fromRgbSpinBox);
    for (QSpinBox *box : {ui->hSpinBox, ui->sSpinBox, ui->vSpinBox})
        c << connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &ColorDialog::fromHsvSpinBox);
}

void ColorDialog::disconnectControls()
{
    for (const QMetaObject::Connection &c : qAsConst(controlConnections))
        disconnect(c);
    controlConnections.clear();
}

void ColorDialog::fillMainPalette()
{
    // Indexed by row, then column, then red, green and blue.
    static const uint8_t palette[8][10][3] = {
        {{0, 0, 0}, {67, 67, 67}, {102, 102, 102}, {153, 153, 153}, {183, 183, 183},
         {204, 204, 204}, {217, 217, 217}, {239, 239, 239}, {243, 243, 243}, {255, 255, 255}},
        {{152, 0, 0}, {255, 0, 0}, {255, 153, 0}, {255, 255, 0}, {0, 255, 0},
         {0, 255, 255}, {74, 134, 232}, {0, 0, 255}, {153, 0, 255}, {255, 0, 255}},
        {{230, 184, 175}, {244, 204, 204}, {252, 229, 205}, {255, 242, 204}, {217, 234, 211},
         {208, 224, 227}, {201, 218, 248}, {207, 226, 243}, {217, 210, 233}, {234, 209, 220}},
        {{221, 126, 107}, {234, 153, 153}, {249, 203, 156}, {255, 229, 153}, {182, 215, 168},
         {162, 196, 201}, {164, 194, 244}, {159, 197, 232}, {180, 167, 214}, {213, 166, 189}},
        {{204, 65, 37}, {224, 102, 102}, {246, 178, 107}, {255, 217, 102}, {147, 196, 125},
         {118, 165, 175}, {109, 158, 235}, {111, 168, 220}, {142, 124, 195}, {194, 123, 160}},
        {{166, 28, 0}, {204, 0, 0}, {230, 145, 56}, {241, 194, 50}, {106, 168, 79},
         {69, 129, 142}, {60, 120, 216}, {61, 133, 198}, {103, 78, 167}, {166, 77, 121}},
        {{133, 32, 12}, {153, 0, 0}, {180, 95, 6}, {191, 144, 0}, {56, 118, 29},
         {19, 79, 92}, {17, 85, 204}, {11, 83, 148}, {53, 28, 117}, {116, 27, 71}},
        {{91, 15, 0}, {102, 0, 0}, {120, 63, 4}, {127, 96, 0}, {39, 78, 19},
         {12, 52, 61}, {28, 69, 135}, {7, 55, 99}, {32, 18, 77}, {76, 17, 48}},
    };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 10; ++c)
            ui->mainPalette->setColor(c, r, rgb8{palette[r][c][0], palette[r][c][1], palette[r][c][2]});
}

void ColorDialog::loadCustomColors()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    const QVector<rgb8> entries = readCustomColors(settings, nullptr);
    // Ten entries to a row: entry 13 goes to column 3 of row 1.
    for (int e = 0; e < CustomCount; ++e)
        ui->customPalette->setColor(e % 10, e / 10, entries[e]);
}

void ColorDialog::on_addColorButton_clicked()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    int position = 0;
    // Starts from the stored palette rather than from the sheet, because the next slot is kept
    // only in the settings.
    QVector<rgb8> entries = readCustomColors(settings, &position);
    entries[position] = ui->colorPicker->color();
    QByteArray data;
    data.reserve(2 + 3 * CustomCount);
    data.append(char(CustomCount));
    // The slot advances with each colour added and wraps to 0 at the end, so a full palette has
    // its entries overwritten in turn.
    data.append(char(position + 1 >= CustomCount ? 0 : position + 1));
    for (const rgb8 &c : qAsConst(entries)) {
        data.append(char(c.r));
        data.append(char(c.g));
        data.append(char(c.b));
    }
    settings.setValue(CustomKey, data);
    settings.endGroup();
    loadCustomColors();
}

void ColorDialog::openWithColor(rgb8 color)
{
    initialColor = color;
    // This already emits colorChanged with the starting colour, before the window is visible.
    // show() then returns at once, so the choice reaches the caller through the signal.
    paletteColorChanged(color);
    show();
}

void ColorDialog::accept()
{
    emit colorChanged(ui->colorPicker->color());
    QDialog::accept();
}

void ColorDialog::reject()
{
    // Listeners have been following each change, so they are given the opening colour again to
    // undo the preview.
    emit colorChanged(initialColor);
    HistoryCommit::queue(750);
    QDialog::reject();
}

void ColorDialog::showColor(rgb8 c, int parts)
{
    // Without this, setting the red box would call fromRgbSpinBox while green and blue still held
    // their old values, and that mixed colour would be shown and emitted.
    disconnectControls();
    // Callers leave out the controls the change came from, so a value being typed or dragged is
    // not replaced by its rounded conversion.
    if (parts & Picker)
        ui->colorPicker->setColor(c);
    ui->color->setColor(0, 0, c);
    if (parts & RgbBoxes) {
        ui->rSpinBox->setValue(c.r);
        ui->gSpinBox->setValue(c.g);
        ui->bSpinBox->setValue(c.b);
    }
    if (parts & HsvBoxes) {
        int h = 0, s = 0, v = 0;
        toQColor(c).getHsv(&h, &s, &v);
        ui->hSpinBox->setValue(h);   // a grey's -1 shows as 0
        // Percentages are cut, not rounded: a saturation of 128 shows as 50, and 50 converts back
        // to 127. The trip through the boxes is therefore not exact.
        ui->sSpinBox->setValue(int(s / 255.0f * 100));
        ui->vSpinBox->setValue(int(v / 255.0f * 100));
    }
    // Reconnected before the signal goes out, so the controls are live again if a listener reacts
    // at once.
    connectControls();
    emit colorChanged(c);
}

void ColorDialog::paletteColorChanged(rgb8 c)
{
    showColor(c, Picker | RgbBoxes | HsvBoxes);
}

void ColorDialog::colorPickerChanged(rgb8 c)
{
    // The picker is left alone: setting it would derive its fractions again and lose the hue of a
    // grey.
    showColor(c, RgbBoxes | HsvBoxes);
}

void ColorDialog::fromRgbSpinBox(int)
{
    // The boxes are limited to 0..255, so the casts lose nothing.
    showColor(rgb8{uint8_t(ui->rSpinBox->value()), uint8_t(ui->gSpinBox->value()), uint8_t(ui->bSpinBox->value())},
              Picker | HsvBoxes);
}

void ColorDialog::fromHsvSpinBox(int)
{
    // Truncates as well: 50 percent becomes 127.
    const int s = int(ui->sSpinBox->value() / 100.0f * 255);
    const int v = int(ui->vSpinBox->value() / 100.0f * 255);
    showColor(toRgb8(QColor::fromHsv(ui->hSpinBox->value(), s, v)), Picker | RgbBoxes);
}

void ColorDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own key handling is not called. Escape goes through reject, so the opening colour
    // is restored.
    if (event->key() == Qt::Key_Escape)
        reject();
    else if (event->key() == Qt::Key_Enter)
        accept();
}

void ColorDialog::showEvent(QShowEvent *event)
{
    // The base call comes first because the saved geometry is fitted using the frame's size, which
    // needs a shown window.
    QDialog::showEvent(event);
    applySavedGeometry();
}

void ColorDialog::hideEvent(QHideEvent *event)
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    // Runs on each hide, after Ok and Cancel alike. normalGeometry leaves out a maximised or
    // full-screen size.
    settings.setValue(GeometryKey, normalGeometry());
    QDialog::hideEvent(event);
}

void ColorDialog::applySavedGeometry()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    if (!settings.contains(GeometryKey))
        return;
    const QRect stored = settings.value(GeometryKey).toRect();
    // A stored value that does not convert to a rectangle gives an invalid one, and the default
    // placement stays.
    if (!stored.isValid())
        return;
    // A rectangle saved on a screen that is gone, or larger than the screens now, is
    // brought onto the screen it overlaps most (the primary screen when none).
    const QScreen *target = nullptr;
    qint64 best = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect overlap = screen->availableGeometry() & stored;
        // The product is taken in 64 bits so that large areas cannot overflow int. Screens without
        // overlap give 0 and never beat the starting value of best.
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > best) {
            best = area;
            target = screen;
        }
    }
    if (!target)
        target = QGuiApplication::primaryScreen();
    // With no screen to fit to, the stored rectangle is used as it is.
    if (!target) {
        setGeometry(stored);
        return;
    }
    // The window's frame (known once it is shown) has to fit as well.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // The widths of the frame on each side, such as the title bar's height at the top.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // setGeometry places the area inside the frame, so the frame's widths are taken off the screen
    // before fitting.
    const QRect avail = target->availableGeometry().marginsRemoved(margins);
    // The minimum size is applied last and so wins over the screen when the two conflict.
    const QSize size = stored.size().boundedTo(avail.size()).expandedTo(minimumSize());
    // With 1920 px available from 0 and a width of 689, a stored x of 1500 becomes 1231. The outer
    // max makes the left edge win if the window is wider than the screen; the next line does the
    // same for the top.
    const int x = std::max(avail.left(), std::min(stored.x(), avail.right() + 1 - size.width()));
    const int y = std::max(avail.top(), std::min(stored.y(), avail.bottom() + 1 - size.height()));
    setGeometry(QRect(QPoint(x, y), size));
}
