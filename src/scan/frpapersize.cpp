/*
 * Provides unit conversion, a table of standard sheets and a dialog for a paper size in whole
 * millimetres, laid out by its contents. Both conversions go through the same three cases in
 * opposite directions and have to stay in step. The dialog gets its upper limits from setBedSize,
 * which the constructor calls with 1 by 1 as a starting point, so the real limits must be set
 * before a useful size can be entered.
 */
#include "frpapersize.h"

#include "inilang.h"
#include "namedwidget.h"
#include "veklocalization.h"
#include "vekutils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

void AddPaperSize(TPaperSizes &sizes, int width, int height) { sizes.append({width, height}); }

// Centimetres, unit 1, are just multiplied by 10; numbers other than 0 and 1 mean pixels and are
// the only case that uses resolution.
double UnitsToMM(int unit, double resolution, double value)
{
    if (unit == 0)
        return VekUtils::InchToMM(value);
    if (unit == 1)
        return value * 10.0;
    // A comparison with NaN is false, so the negated test refuses it too; an infinite resolution
    // needs the second test.
    if (!(resolution > 0) || !std::isfinite(resolution))
        return 0.0;
    return VekUtils::InchToMM(value / resolution);
}

// With pixels, a length of 2 inches at a resolution of 300 gives 600, the reverse of UnitsToMM.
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

tagSIZE isoPaperSize(int index)
{
    // Width comes before height, and each sheet is half the one before it, rounded down to whole
    // millimetres: 1189 / 2 gives the 594 of the second entry.
    static const tagSIZE sizes[IsoPaperCount] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420},
                                                 {210, 297},  {148, 210}, {105, 148}};
    // Checks both ends, so a negative index, such as one for no selection, yields an empty size.
    return index >= 0 && index < IsoPaperCount ? sizes[index] : tagSIZE{};
}

TfrmPaperSize::TfrmPaperSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaperSize"));
    setWindowTitle(QStringLiteral("Размер бумаги"));
    LabelWidth = namedWidget<QLabel>(this, "LabelWidth", QStringLiteral("Ширина"));
    LabelHeight = namedWidget<QLabel>(this, "LabelHeight", QStringLiteral("Высота"));
    LabelWidthMM = namedWidget<QLabel>(this, "LabelWidthMM", QStringLiteral("мм"));
    LabelHeightMM = namedWidget<QLabel>(this, "LabelHeightMM", QStringLiteral("мм"));
    dseW = namedWidget<QSpinBox>(this, "dseW");
    dseH = namedWidget<QSpinBox>(this, "dseH");
    // A minimum only, so the layout can still widen the fields.
    dseW->setMinimumWidth(93);
    dseH->setMinimumWidth(93);
    setBedSize(1, 1);
    ButtonOk = namedWidget<QPushButton>(this, "ButtonOk", QStringLiteral("ОК"));
    ButtonOk->setDefault(true);
    ButtonCancel = namedWidget<QPushButton>(this, "ButtonCancel", QStringLiteral("Отмена"));

    auto *sizes = new QGridLayout;
    sizes->addWidget(LabelWidth, 0, 0, Qt::AlignRight);
    sizes->addWidget(dseW, 0, 1);
    sizes->addWidget(LabelWidthMM, 0, 2);
    sizes->addWidget(LabelHeight, 1, 0, Qt::AlignRight);
    sizes->addWidget(dseH, 1, 1);
    sizes->addWidget(LabelHeightMM, 1, 2);
    // Constructed with the dialog as parent, it becomes the dialog's layout; the grid gets its
    // owner when it is added below.
    auto *layout = new QVBoxLayout(this);
    // Ties the dialog to its size hint: it can't be resized by hand, but grows when translated
    // texts need more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(sizes);
    layout->addStretch();
    layout->addLayout(buttonRow(ButtonOk, ButtonCancel));
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The texts are replaced after the layout is in place, so the fixed size follows the
    // translated ones.
    IniLang::TranslateForm(this, QString::fromLatin1(VekLocalization::Section));
}

// Called again with a smaller bed, it also lowers values already entered, since a spin box keeps
// its value inside its range. Zero or negative sizes leave 1 as the only choice.
void TfrmPaperSize::setBedSize(int width, int height)
{
    dseW->setRange(1, std::max(1, width));
    dseH->setRange(1, std::max(1, height));
}
