/*
 * Converts lengths between millimetres and a unit chosen by number, looks up standard sheet sizes
 * and builds the dialog for entering a paper width and height. UnitsToMM and MMToUnits mirror each
 * other branch by branch, so a change in one needs its counterpart in the other. The dialog opens
 * up to real sizes only through setBedSize, as its constructor limits both fields to 1.
 */
#include "frPaperSize.h"

#include "IniLang.h"
#include "PlaceWidget.h"
#include "VekLocalization.h"
#include "VekUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

void AddPaperSize(TPaperSizes &sizes, int width, int height) { sizes.append({width, height}); }

// Unit 0 is inches, 1 centimetres, and any other number pixels: 600 at a resolution of 300 is 2
// inches, then converted to millimetres.
double UnitsToMM(int unit, double resolution, double value)
{
    if (unit == 0)
        return VekUtils::InchToMM(value);
    if (unit == 1)
        return value * 10.0;
    // Written as a negation so that NaN is caught along with zero and negative values; the result
    // is then 0, not a division by zero.
    if (!(resolution > 0) || !std::isfinite(resolution))
        return 0.0;
    return VekUtils::InchToMM(value / resolution);
}

// The pixel result is not rounded; that is left to the caller.
double MMToUnits(int unit, double resolution, double value)
{
    if (unit == 0)
        return VekUtils::MMToInch(value);
    if (unit == 1)
        return value / 10.0;
    if (!(resolution > 0) || !std::isfinite(resolution))
        return 0.0;
    return VekUtils::MMToInch(value) * resolution;
}

// Portrait sizes in millimetres from A0 at index 0 to A6 at 6, so A4 is index 4.
tagSIZE isoPaperSize(int index)
{
    static const tagSIZE sizes[IsoPaperCount] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420},
                                                 {210, 297},  {148, 210}, {105, 148}};
    // An index outside the table gives a size of zero by zero.
    return index >= 0 && index < IsoPaperCount ? sizes[index] : tagSIZE{};
}

TfrmPaperSize::TfrmPaperSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaperSize"));
    setWindowTitle(QStringLiteral("Размер бумаги"));
    setFixedSize(211, 137);
    const auto left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    LabelWidth = placeWidget<QLabel>(this, "LabelWidth", {14, 25, 40, 20}, QStringLiteral("Ширина"));
    LabelWidth->setAlignment(right);
    LabelHeight = placeWidget<QLabel>(this, "LabelHeight", {14, 52, 40, 20}, QStringLiteral("Высота"));
    LabelHeight->setAlignment(right);
    LabelWidthMM = placeWidget<QLabel>(this, "LabelWidthMM", {159, 25, 40, 20}, QStringLiteral("мм"));
    LabelWidthMM->setAlignment(left);
    LabelHeightMM = placeWidget<QLabel>(this, "LabelHeightMM", {159, 52, 40, 20}, QStringLiteral("мм"));
    LabelHeightMM->setAlignment(left);
    dseW = placeWidget<QSpinBox>(this, "dseW", {60, 25, 93, 22});
    dseH = placeWidget<QSpinBox>(this, "dseH", {60, 52, 93, 22});
    // Replaces the spin boxes' default range, which starts at 0, so a zero size can't be entered.
    setBedSize(1, 1);
    ButtonOk = placeWidget<QPushButton>(this, "ButtonOk", {47, 104, 75, 25}, QStringLiteral("ОК"));
    ButtonOk->setDefault(true);
    ButtonCancel = placeWidget<QPushButton>(this, "ButtonCancel", {128, 104, 75, 25}, QStringLiteral("Отмена"));
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, when all the labels and buttons exist with their names and default texts.
    IniLang::TranslateForm(this, QString::fromLatin1(VekLocalization::Section));
}

// Limits below 1 are raised to 1 to keep the range valid. A value already above the new limit is
// pulled down by the spin box: 300 becomes 216 for a width of 216.
void TfrmPaperSize::setBedSize(int width, int height)
{
    dseW->setRange(1, std::max(1, width));
    dseH->setRange(1, std::max(1, height));
}
