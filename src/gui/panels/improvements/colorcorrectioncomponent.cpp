/*
 * Builds a grid of eight rows, one for each hue, with a label, a slider and a spin box. The
 * constructor gives the controls numbered object names, finds them again by name to link each pair
 * in both directions, and then fills the two lists in row order. Owners work through those lists,
 * where one index stands for the same hue in both. A control that isn't found leaves a null entry
 * and a logged message.
 */
#include "gui/panels/improvements/colorcorrectioncomponent.h"

#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>

ColorCorrectionComponent::ColorCorrectionComponent(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorCorrectionComponent"));
    setWindowTitle(QStringLiteral("Form"));
    resize(286, 238);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(12, 0, 12, 0);

    // The label object names don't follow the rows: label_2 is Oranges in row 1 and label_1 is
    // Greens in row 3. The texts are just marked for translation here; tr() below looks them up.
    static const char *const Labels[RowCount][2] = {
        {"label_0", QT_TR_NOOP("Reds")},   {"label_2", QT_TR_NOOP("Oranges")}, {"label_3", QT_TR_NOOP("Yellows")},
        {"label_1", QT_TR_NOOP("Greens")}, {"label_4", QT_TR_NOOP("Aquas")},   {"label_5", QT_TR_NOOP("Blues")},
        {"label_6", QT_TR_NOOP("Purples")}, {"label_7", QT_TR_NOOP("Magentas")},
    };
    for (int i = 0; i < RowCount; ++i) {
        auto *label = new QLabel(tr(Labels[i][1]), this);
        label->setObjectName(QLatin1String(Labels[i][0]));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *slider = new ColorSlider(this);
        slider->setObjectName(QStringLiteral("slider_%1").arg(i));
        slider->setMinimumSize(140, 28);
        slider->setMaximumWidth(140);
        slider->setRange(-70, 70);
        slider->setPageStep(1);
        slider->setTracking(true);
        slider->setOrientation(Qt::Horizontal);
        slider->setTickPosition(QSlider::NoTicks);
        auto *spinBox = new LabelSpinBox(this);
        spinBox->setObjectName(QStringLiteral("spinBox_%1").arg(i));
        spinBox->setMinimumHeight(28);
        spinBox->setFrame(false);
        spinBox->setAlignment(Qt::AlignCenter);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setKeyboardTracking(true);
        spinBox->setRange(-70, 70);
        grid->addWidget(label, i, 0);
        grid->addWidget(slider, i, 1);
        grid->addWidget(spinBox, i, 2);
    }
    for (int i = 0; i < RowCount; ++i) {
        auto *slider = findChild<QSlider *>(QStringLiteral("slider_%1").arg(i));
        auto *spinBox = findChild<QSpinBox *>(QStringLiteral("spinBox_%1").arg(i));
        connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
    }
    for (int i = 0; i < RowCount; ++i) {
        auto *slider = findChild<QSlider *>(QStringLiteral("slider_%1").arg(i));
        auto *spinBox = findChild<QSpinBox *>(QStringLiteral("spinBox_%1").arg(i));
        // The two-way link ends by itself, because setValue with the current value emits nothing:
        // slider 5 sets the box to 5, the box sets the slider to 5, and it stops there.
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    }

    for (int i = 0; i < RowCount; ++i) {
        // A failed lookup is still appended as null, so the rows after it keep their index.
        sliders.append(findChild<Slider *>(QStringLiteral("slider_%1").arg(i)));
        spinBoxes.append(findChild<QSpinBox *>(QStringLiteral("spinBox_%1").arg(i)));
        if (!sliders.last())
            qCritical() << "can't init slider[" + QString::number(i) + "]";
        if (!spinBoxes.last())
            qCritical() << "can't init spinBox[" + QString::number(i) + "]";
    }
    for (int i = 0; i < RowCount; ++i) {
        setTabOrder(sliders[i], spinBoxes[i]);
        if (i + 1 < RowCount)
            setTabOrder(spinBoxes[i], sliders[i + 1]);
    }
}

void ColorCorrectionComponent::setRange(int minimum, int maximum)
{
    // Qt clamps a value that falls outside the new range: 90 becomes 70 under -70 to 70, and
    // valueChanged reports it.
    for (int i = 0; i < RowCount; ++i) {
        if (sliders[i])
            sliders[i]->setRange(minimum, maximum);
        if (spinBoxes[i])
            spinBoxes[i]->setRange(minimum, maximum);
    }
}
