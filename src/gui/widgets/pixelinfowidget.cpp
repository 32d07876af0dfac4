/*
 * Builds a row of six caption and value pairs and writes one colour's numbers into it. setupUi
 * stores the value labels in an array ordered red, green, blue, hue, saturation, lightness, and
 * setColor fills them by the same index. The name tables, the captions and setColor's array must
 * therefore keep one order.
 */
#include "gui/widgets/pixelinfowidget.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

struct PixelInfoWidget::Form {
    QLabel *values[6] = {};

    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("PixelInfoWidget"));
        widget->resize(333, 16);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout();
        row->setObjectName(QStringLiteral("horizontalLayout"));
        grid->addLayout(row, 0, 0);

        static const char *const CaptionNames[6] = {"label", "label_2", "label_3", "label_4", "label_5", "label_6"};
        static const char *const ValueNames[6] = {"rLabel", "gLabel", "bLabel", "hLabel", "sLabel", "lLabel"};
        static const char *const Captions[6] = {"R: ", "G: ", "B: ", "H: ", "S: ", "L: "};
        QFont bold = widget->font();
        bold.setWeight(75);
        for (int i = 0; i < 6; ++i) {
            // A fixed gap separates the RGB group from the HSL group.
            if (i == 3)
                row->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
            auto *caption = new QLabel(PixelInfoWidget::tr(Captions[i]), widget);
            caption->setObjectName(QLatin1String(CaptionNames[i]));
            caption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
            row->addWidget(caption);
            values[i] = new QLabel(widget);
            values[i]->setObjectName(QLatin1String(ValueNames[i]));
            values[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            values[i]->setFont(bold);
            row->addWidget(values[i]);
        }
        widget->setWindowTitle(PixelInfoWidget::tr("Form"));
    }
};

PixelInfoWidget::PixelInfoWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);
}

// Frees only the struct holding the pointers; the labels are children of the widget and are
// deleted with it.
PixelInfoWidget::~PixelInfoWidget() { delete ui; }

void PixelInfoWidget::setColor(const QColor &color)
{
    const QColor hsl = color.toHsl();
    // Greys have no hue and Qt reports -1 for them, which is shown as 0 below.
    const int hue = hsl.hslHue();
    const int values[6] = {color.red(),
                           color.green(),
                           color.blue(),
                           hue < 0 ? 0 : hue,
                           int(hsl.hslSaturation() / 255.0 * 100),
                           int(hsl.lightness() / 255.0 * 100)};
    for (int i = 0; i < 6; ++i)
        ui->values[i]->setText(QString::number(values[i]));
}

void PixelInfoWidget::clear()
{
    for (QLabel *value : ui->values)
        value->clear();
}
