/*
 * Lets the user pick the size, DPI, interpolation and sharpness for saving an image. The two size
 * fields show the chosen unit, while pixelWidth and pixelHeight hold the same size in whole
 * pixels, so a change of unit converts from pixels and not from rounded field values. Code that
 * fills the fields blocks their signals, so that only edits reach sideEdited. setImageSize must
 * supply the original size before the conversions make sense, and on_completeButton_clicked fits
 * the result to the limits and copies it into the result members before accepting.
 */
#include "gui/dialogs/resizedialog.h"

#include "core/logging.h"
#include "engine/saveresize.h"
#include "gui/widgets/combobox.h"
#include "platform/apppaths.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int MaxPresets = 200;
// QTextStream splits longer lines: one of 1500 characters arrives as two, of 1000 and 500, and
// each is parsed by itself.
constexpr int MaxLineLength = 1000;
constexpr int DefaultDpi = 300;

// The preset names of the shipped file, listed for the translation tools.
[[maybe_unused]] const char *const ShippedPresetNames[] = {
    QT_TRANSLATE_NOOP("ResizeDialog", "Further processing"),
    QT_TRANSLATE_NOOP("ResizeDialog", "Print"),
    QT_TRANSLATE_NOOP("ResizeDialog", "Viewing on the FHD monitor"),
    QT_TRANSLATE_NOOP("ResizeDialog", "Viewing on the HQD monitor"),
    QT_TRANSLATE_NOOP("ResizeDialog", "Viewing on the 4k monitor"),
    QT_TRANSLATE_NOOP("ResizeDialog", "Social networks"),
};

// The same character as the text of lockButton; buildForm asks the button's font for it.
constexpr uint PadlockGlyph = 0x1F512;

// A drawn padlock for fonts that lack the padlock glyph.
QIcon padlockIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3));
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. It ends at x
    // 9 and 23 at mid-height, y = 3 + 16 / 2 = 11, where the two straight lines continue it.
    painter.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    painter.drawLine(QPointF(9, 11), QPointF(9, 15));
    painter.drawLine(QPointF(23, 11), QPointF(23, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
    return QIcon(pixmap);
}

// The numbers are QFrame's values for HLine (4) and VLine (5); separator() uses the first.
const char *const SeparatorStyle = "QFrame[frameShape=\"4\"],\nQFrame[frameShape=\"5\"]{\nborder-image: transparent;\n"
                                   "background: rgb(110, 110, 110);}";

// The position in the list is the unit number, so the order must match the entries of
// unitsComboBox: "mm" gives 1 and "%" gives 4. An unknown token counts as pixels.
int unitOfToken(const QString &token)
{
    static const QStringList tokens{QStringLiteral("p"), QStringLiteral("mm"), QStringLiteral("sm"),
                                    QStringLiteral("inch"), QStringLiteral("%")};
    const int index = tokens.indexOf(token);
    return index < 0 ? SaveResize::Pixels : index;
}

QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(QLatin1String(SeparatorStyle));
    return line;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
}

ResizeDialog::ResizeDialog(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The combo box got its entries before the label was connected to it, so the first unit text
    // has to be copied by hand.
    label->setText(unitsComboBox->currentText());
    // Each box gets a delegate of its own, because QComboBox takes ownership of the one it is
    // given.
    for (QComboBox *box : {presetComboBox, unitsComboBox, interpolationComboBox, sharpnessComboBox})
        box->setItemDelegate(new ComboBoxPopupItemDelegate(box));
    QFont font = resetDpiButton->font();
    font.setPixelSize(16);
    resetDpiButton->setFont(font);
    resetSizeButton->setFont(font);
    readPresets();
    resetDpiButton->hide();
    resetSizeButton->hide();
    // Runs last, so that filling the widgets above triggers no slot. The parameter types of the
    // slots choose the signal, for example the int form of currentIndexChanged.
    QMetaObject::connectSlotsByName(this);
}

void ResizeDialog::buildForm()
{
    setObjectName(QStringLiteral("ResizeDialog"));
    setWindowTitle(tr("Resize and save..."));
    setFixedSize(444, 287);

    wSpinBox = new QDoubleSpinBox(this);
    hSpinBox = new QDoubleSpinBox(this);
    wSpinBox->setObjectName(QStringLiteral("wSpinBox"));
    hSpinBox->setObjectName(QStringLiteral("hSpinBox"));
    for (QDoubleSpinBox *box : {wSpinBox, hSpinBox}) {
        box->setAccelerated(true);
        box->setDecimals(0);
        // A starting range only; updateDecimals lowers the minimum for units with decimals.
        box->setRange(1, 99999);
    }
    unitsComboBox = new QComboBox(this);
    unitsComboBox->setObjectName(QStringLiteral("unitsComboBox"));
    unitsComboBox->addItems({tr("Pixels"), tr("Millimeters"), tr("Centimeters"), tr("Inches"), tr("Percent")});
    label = caption(this, "label", QString());
    connect(unitsComboBox, &QComboBox::currentTextChanged, label, &QLabel::setText);
    dpiSpinBox = new QSpinBox(this);
    dpiSpinBox->setObjectName(QStringLiteral("dpiSpinBox"));
    dpiSpinBox->setRange(1, 10000);
    lockButton = new QPushButton(QStringLiteral("\U0001F512"), this);
    lockButton->setObjectName(QStringLiteral("lockButton"));
    lockButton->setCheckable(true);
    lockButton->setChecked(true);
    if (!QFontMetrics(lockButton->font()).inFontUcs4(PadlockGlyph)) {
        lockButton->setText(QString());
        lockButton->setIcon(padlockIcon(QColor(228, 228, 228)));
        lockButton->setIconSize(QSize(16, 16));
    }
    presetComboBox = new QComboBox(this);
    presetComboBox->setObjectName(QStringLiteral("presetComboBox"));
    interpolationComboBox = new QComboBox(this);
    interpolationComboBox->setObjectName(QStringLiteral("interpolationComboBox"));
    // The order must match the interpolations table in on_completeButton_clicked; the default
    // index 2 gives 5 there.
    interpolationComboBox->addItems({tr("Nearest"), tr("Linear"), tr("Bicubic"), tr("Lanczos")});
    interpolationComboBox->setCurrentIndex(2);
    sharpnessComboBox = new QComboBox(this);
    sharpnessComboBox->setObjectName(QStringLiteral("sharpnessComboBox"));
    // The order must match the sharpnesses table in on_completeButton_clicked, where index 1 gives
    // 50.
    sharpnessComboBox->addItems({tr("Not to apply"), tr("Small increase"), tr("Medium increase"), tr("Strong increase")});
    resetDpiButton = new QPushButton(QStringLiteral("\u27F2"), this);
    resetDpiButton->setObjectName(QStringLiteral("resetDpiButton"));
    resetSizeButton = new QPushButton(QStringLiteral("\u27F2"), this);
    resetSizeButton->setObjectName(QStringLiteral("resetSizeButton"));
    completeButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")), tr("Apply"), this);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    cancelButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")), tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto *grid = new QGridLayout;
    grid->addWidget(caption(this, "label_5", tr("Save for")), 0, 0);
    grid->addWidget(presetComboBox, 0, 1, 1, 3);
    grid->addWidget(separator(this, "line"), 1, 0, 1, 4);
    grid->addWidget(caption(this, "label_3", tr("Width")), 2, 0);
    grid->addWidget(wSpinBox, 2, 1);
    grid->addWidget(lockButton, 2, 2, 2, 1);
    grid->addWidget(unitsComboBox, 2, 3);
    grid->addWidget(caption(this, "label_8", tr("Height")), 3, 0);
    grid->addWidget(hSpinBox, 3, 1);
    grid->addWidget(label, 3, 3);
    grid->addWidget(resetSizeButton, 3, 4);
    grid->addWidget(caption(this, "label_7", tr("DPI")), 4, 0);
    grid->addWidget(dpiSpinBox, 4, 1);
    grid->addWidget(resetDpiButton, 4, 2);
    grid->addWidget(separator(this, "line_2"), 5, 0, 1, 4);
    grid->addWidget(caption(this, "label_2", tr("Interpolation")), 6, 0);
    grid->addWidget(interpolationComboBox, 6, 1, 1, 3);
    grid->addWidget(caption(this, "label_4", tr("Sharpness")), 7, 0);
    grid->addWidget(sharpnessComboBox, 7, 1, 1, 3);
    grid->addWidget(separator(this, "line_3"), 8, 0, 1, 4);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(dialogButtonRow(cancelButton, completeButton));
}

// Returns a layout without a parent; the caller has to add it to another layout, which then owns
// it.
QHBoxLayout *dialogButtonRow(QPushButton *cancel, QPushButton *complete)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(complete);
    return row;
}

void ResizeDialog::readPresets()
{
    const QString file = AppPaths::findDataFile(QStringLiteral("resizePresets/resizePresets.txt"));
    // When no data file is found, the relative path is tried, and a failure is logged with that
    // name.
    readPresets(file.isEmpty() ? QStringLiteral("resizePresets/resizePresets.txt") : file);
}

// Fills presets and the combo box in step, so entry i of the box is presets[i]. "Custom..." comes
// last, at index presets.size(), which the preset slot ignores. If the file cannot be opened, both
// stay empty; count() - 1 is then -1, which selects nothing.
void ResizeDialog::readPresets(const QString &fileName)
{
    // Clearing and adding items moves the current index, which would otherwise run the preset slot
    // and overwrite the size.
    const QSignalBlocker blocker(presetComboBox);
    presetComboBox->clear();
    presets.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TLOG_ERROR << "cant open" << fileName;
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd() && presets.size() < MaxPresets) {
        const QString line = in.readLine(MaxLineLength);
        if (in.status() != QTextStream::Ok)
            break;
        // A line holds a value, a unit and a name that may contain spaces: "1080 p Social
        // networks" gives 1080, pixels and "Social networks". Two spaces in a row produce an empty
        // part and shift the rest.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (parts.size() < 3) {
            TLOG_ERROR << "wrong format:" << line;
            continue;
        }
        ResizePreset preset;
        const float value = parts[0].toFloat();
        // Text that is no number already reads as 0; this turns "nan" and "inf" into 0 as well.
        preset.value = std::isfinite(value) ? value : 0.0f;
        preset.unit = unitOfToken(parts[1]);
        // Looks the name up at run time, which works for the names in ShippedPresetNames; others
        // appear as written in the file.
        preset.name = tr(parts.mid(2).join(QLatin1Char(' ')).toUtf8().constData());
        presets.append(preset);
        presetComboBox->addItem(preset.name);
    }
    presetComboBox->addItem(tr("Custom..."));
}

// Converts a field value to whole pixels at the current DPI. Infinite, undefined or negative
// results give 0; the rest is kept between 1 and MaxSide, so 0.3 becomes 1.
int ResizeDialog::pixels(double value, int unit, bool widthSide) const
{
    const double v = SaveResize::toPixels(value, unit, dpiSpinBox->value(), widthSide ? originalWidth : originalHeight);
    if (!std::isfinite(v) || v < 0.0)
        return 0;
    return int(std::lround(std::clamp(v, 1.0, double(SaveResize::MaxSide))));
}

double ResizeDialog::valueOf(int pixels, int unit, bool widthSide) const
{
    return SaveResize::fromPixels(pixels, unit, dpiSpinBox->value(), widthSide ? originalWidth : originalHeight);
}

// Without the blockers each setValue would count as an edit: sideEdited would recalculate the
// other side and switch the preset to "Custom...".
void ResizeDialog::setFields(double w, double h)
{
    const QSignalBlocker bw(wSpinBox);
    const QSignalBlocker bh(hSpinBox);
    wSpinBox->setValue(w);
    hSpinBox->setValue(h);
}

// Sets the precision for the current unit and must run before setFields, because a spin box rounds
// to its decimals: 2.54 inches would become 3 in a field still set to whole numbers.
void ResizeDialog::updateDecimals()
{
    static const int decimals[] = {0, 1, 2, 2, 2};
    const int unit = unitsComboBox->currentIndex();
    if (unit < 0 || unit > 4)
        return;
    const QSignalBlocker bw(wSpinBox);
    const QSignalBlocker bh(hSpinBox);
    // The smallest value the shown decimals can hold.
    const double smallest = std::pow(10.0, -decimals[unit]);
    for (QDoubleSpinBox *box : {wSpinBox, hSpinBox}) {
        // The decimals come first, since setMinimum rounds to them: 0.01 would turn into 0 while
        // the field shows whole numbers.
        box->setDecimals(decimals[unit]);
        box->setMinimum(smallest);
    }
}

void ResizeDialog::setImageSize(int w, int h, int imageDpi)
{
    // At least 1, because the proportions are found by dividing by these values.
    originalWidth = pixelWidth = std::max(1, w);
    originalHeight = pixelHeight = std::max(1, h);
    if (imageDpi <= 0)
        imageDpi = DefaultDpi;
    originalDpi = imageDpi;
    // The DPI and the decimals must be in place before the reset below, which converts and rounds
    // with them.
    dpiSpinBox->setValue(imageDpi);
    updateDecimals();
    on_resetSizeButton_clicked();
}

// Stores width and height in the chosen unit, so unitIndex and dpi are needed to read them. The
// clamps turn index -1, no selection, into the first table entry.
void ResizeDialog::on_completeButton_clicked()
{
    static const int interpolations[] = {1, 3, 5, 6};
    static const int sharpnesses[] = {0, 50, 100, 200};
    fitFieldsToLimits();
    interpolation = interpolations[std::clamp(interpolationComboBox->currentIndex(), 0, 3)];
    sharpness = sharpnesses[std::clamp(sharpnessComboBox->currentIndex(), 0, 3)];
    width = wSpinBox->value();
    height = hSpinBox->value();
    unitIndex = unitsComboBox->currentIndex();
    dpi = dpiSpinBox->value();
    accept();
}

// Shrinks both sides by one common factor when a side or the area exceeds its limit, which keeps
// the proportions. Sizes within the limits are left as they are.
void ResizeDialog::fitFieldsToLimits()
{
    const int unit = unitsComboBox->currentIndex();
    const int d = dpiSpinBox->value();
    const double w = SaveResize::toPixels(wSpinBox->value(), unit, d, originalWidth);
    const double h = SaveResize::toPixels(hSpinBox->value(), unit, d, originalHeight);
    // Written as a negation so that an undefined value leaves the function too.
    if (!(w > 0.0) || !(h > 0.0))
        return;
    double f = 1.0;
    f = std::min(f, SaveResize::MaxSide / w);
    f = std::min(f, SaveResize::MaxSide / h);
    // The area changes with the square of the factor, hence the root: four times MaxPixels gives
    // 0.5 for each side.
    f = std::min(f, std::sqrt(double(SaveResize::MaxPixels) / (w * h)));
    if (f >= 1.0)
        return;
    // A little margin keeps the rounded field values inside the limits.
    f *= 0.9999;
    const double scale = std::pow(10.0, wSpinBox->decimals());
    // Rounds down to the shown decimals, as rounding up could pass the limit again: with two
    // decimals the scale is 100 and 12.3456 becomes 12.34.
    setFields(std::floor(wSpinBox->value() * f * scale) / scale, std::floor(hSpinBox->value() * f * scale) / scale);
    // setFields sends no signals, so the pixel sizes must be brought up to date here.
    pixelWidth = pixels(wSpinBox->value(), unit, true);
    pixelHeight = pixels(hSpinBox->value(), unit, false);
    TLOG_INFO << "resize: size reduced to the limits" << pixelWidth << pixelHeight;
}

void ResizeDialog::on_cancelButton_clicked() { reject(); }

void ResizeDialog::on_resetDpiButton_clicked() { dpiSpinBox->setValue(originalDpi); }

void ResizeDialog::on_unitsComboBox_currentIndexChanged(int index)
{
    updateDecimals();
    // Starts from the stored pixels, which stay unchanged, so switching units back and forth adds
    // up no rounding errors.
    setFields(valueOf(pixelWidth, index, true), valueOf(pixelHeight, index, false));
    presetComboBox->setCurrentIndex(presetComboBox->count() - 1);
}

void ResizeDialog::on_wSpinBox_valueChanged(double value) { sideEdited(true, value); }

void ResizeDialog::on_hSpinBox_valueChanged(double value) { sideEdited(false, value); }

// Handles an edit of either side. With the lock on, the other side follows the proportions of the
// original image, not those of the current fields: for 4000 by 3000, a width of 2000 gives 2000 *
// 0.75 = 1500. In percent both sides take the same number.
void ResizeDialog::sideEdited(bool widthSide, double value)
{
    const int unit = unitsComboBox->currentIndex();
    QDoubleSpinBox *edited = widthSide ? wSpinBox : hSpinBox;
    QDoubleSpinBox *other = widthSide ? hSpinBox : wSpinBox;
    int &editedPixels = widthSide ? pixelWidth : pixelHeight;
    int &otherPixels = widthSide ? pixelHeight : pixelWidth;
    if (lockButton->isChecked()) {
        const double ratio = widthSide ? double(originalHeight) / originalWidth : double(originalWidth) / originalHeight;
        {
            // Without it the other field would report an edit of its own and recalculate the one
            // being typed in.
            const QSignalBlocker blocker(other);
            other->setValue(unit == SaveResize::Percent ? value : value * ratio);
        }
        // The other side follows in pixels too, so a later unit change shows it.
        otherPixels = pixels(other->value(), unit, !widthSide);
    }
    editedPixels = pixels(edited->value(), unit, widthSide);
    // An edited size no longer matches a preset, so the last entry, "Custom...", is selected.
    presetComboBox->setCurrentIndex(presetComboBox->count() - 1);
}

// Fits the height to the width without blocking signals, so a changed height passes through
// sideEdited, which updates the pixels and, while locked, derives the width again. For an original
// of 4000 by 3000, width 1001 gives 750.75, shown as 751, and from that 1001 again.
void ResizeDialog::on_lockButton_clicked()
{
    const double w = wSpinBox->value();
    if (unitsComboBox->currentIndex() == SaveResize::Percent)
        hSpinBox->setValue(w);
    else
        hSpinBox->setValue(w * double(float(originalHeight) / float(originalWidth)));
}

// Also called by setImageSize to show a new image. The pixel sizes are set by hand, because
// setFields does not trigger sideEdited.
void ResizeDialog::on_resetSizeButton_clicked()
{
    const int unit = unitsComboBox->currentIndex();
    if (unit == SaveResize::Percent)
        setFields(100, 100);
    else
        setFields(valueOf(originalWidth, unit, true), valueOf(originalHeight, unit, false));
    pixelWidth = originalWidth;
    pixelHeight = originalHeight;
    presetComboBox->setCurrentIndex(presetComboBox->count() - 1);
}

void ResizeDialog::on_presetComboBox_currentIndexChanged(int index)
{
    // Leaves the fields alone for "Custom..." and for an empty selection.
    if (index < 0 || index >= presets.size())
        return;
    const ResizePreset &preset = presets.at(index);
    const double s = preset.value;
    // The preset value is the height, and the width follows the image's proportions: 1080 pixels
    // for a 4000 by 3000 image gives 1440. A percentage applies to both sides.
    const double r = preset.unit == SaveResize::Percent ? s : s * originalWidth / originalHeight;
    pixelWidth = pixels(r, preset.unit, true);
    pixelHeight = pixels(s, preset.unit, false);
    {
        // The unit slot would select "Custom..." and undo the user's choice. The blocker also
        // silences the unit label, which is therefore set by hand afterwards.
        const QSignalBlocker blocker(unitsComboBox);
        unitsComboBox->setCurrentIndex(preset.unit);
    }
    label->setText(unitsComboBox->currentText());
    updateDecimals();
    setFields(r, s);
}
