#include "frPaperSize.h"

#include "IniLang.h"
#include "VekLocalization.h"
#include "VekUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

void AddPaperSize(TPaperSizes &sizes, int width, int height) { sizes.append({width, height}); }

double UnitsToMM(int unit, double resolution, double value)
{
    if (unit == 0)
        return VekUtils::InchToMM(value);
    if (unit == 1)
        return value * 10.0;
    if (!(resolution > 0) || !std::isfinite(resolution))
        return 0.0;
    return VekUtils::InchToMM(value / resolution);
}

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
    static const tagSIZE sizes[IsoPaperCount] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420},
                                                 {210, 297},  {148, 210}, {105, 148}};
    return index >= 0 && index < IsoPaperCount ? sizes[index] : tagSIZE{};
}

TfrmPaperSize::TfrmPaperSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaperSize"));
    setWindowTitle(QStringLiteral("Размер бумаги"));
    setFixedSize(211, 137);
    auto label = [this](const char *name, const QString &text, int x, int y, Qt::Alignment align) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(align | Qt::AlignVCenter);
        l->setGeometry(x, y - 3, align == Qt::AlignRight ? 40 : 40, 20);
        return l;
    };
    LabelWidth = label("LabelWidth", QStringLiteral("Ширина"), 14, 28, Qt::AlignRight);
    LabelHeight = label("LabelHeight", QStringLiteral("Высота"), 14, 55, Qt::AlignRight);
    LabelWidthMM = label("LabelWidthMM", QStringLiteral("мм"), 159, 28, Qt::AlignLeft);
    LabelHeightMM = label("LabelHeightMM", QStringLiteral("мм"), 159, 55, Qt::AlignLeft);
    auto spin = [this](const char *name, int y) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(60, y, 93, 22);
        s->setRange(1, 1);
        return s;
    };
    dseW = spin("dseW", 25);
    dseH = spin("dseH", 52);
    ButtonOk = new QPushButton(QStringLiteral("ОК"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(47, 104, 75, 25);
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(128, 104, 75, 25);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    IniLang::TranslateForm(this, QString::fromLatin1(VekLocalization::Section));
}

void TfrmPaperSize::setBedSize(int width, int height)
{
    dseW->setRange(1, std::max(1, width));
    dseH->setRange(1, std::max(1, height));
}
