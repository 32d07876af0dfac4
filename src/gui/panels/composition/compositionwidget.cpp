/*
 * Builds a scrollable column of tool buttons and passes their clicks on as the page's own signals,
 * so that the page needs no knowledge of the tools. Foreground extraction is the exception: its
 * click opens a web page directly. Showing and hiding the page also switches two things outside
 * it, the main window's histogram and the engine's tool header, so the show and hide handlers must
 * stay mirror images of each other.
 */
#include "gui/panels/composition/compositionwidget.h"

#include "engine/engine.h"
#include "gui/panels/adjustmentpanel.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/buttons.h"
#include "platform/apppaths.h"

#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QSpacerItem>

CompositionWidget::CompositionWidget(QWidget *parent)
    : ToolPanel(parent)
{
    setObjectName(QStringLiteral("CompositionWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scrollArea = toolScrollArea(this);
    QWidget *contents = scrollArea->widget();
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    outer->addWidget(scrollArea, 0, 0);

    // Titles and descriptions arrive as plain literals marked with QT_TR_NOOP, which lets lupdate
    // collect them, and are translated here by tr(). A literal passed without the mark would work
    // but never reach the translation files. The row given by the caller fixes the button's place
    // in the column.
    const auto button = [&](int row, const char *name, const char *title, const char *icon, const char *description) {
        auto *b = new CommandLinkButton(contents);
        b->setObjectName(QLatin1String(name));
        b->setText(tr(title));
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(250, 52);
        b->setMaximumHeight(52);
        b->setDescription(tr(description));
        grid->addWidget(b, row, 0);
        return b;
    };
    cropButton = button(0, "cropButton", QT_TR_NOOP("Crop and rotate"), ":/svg/resources/icons/svg/crop.svg",
                        QT_TR_NOOP("Crop and rotate photos"));
    geometryButton = button(1, "geometryButton", QT_TR_NOOP("Geometry"),
                            ":/styles/dark/resources/styles/dark/Geometry.png",
                            QT_TR_NOOP("Correction optical distortion"));
    fgExtractButton = button(2, "fgExtractButton", QT_TR_NOOP("Foreground Extraction"),
                             ":/resources/icons/28/fgExtract.png", QT_TR_NOOP("Fast background replacement"));
    clipartButton = button(3, "clipartButton", QT_TR_NOOP("Insert Picture"), ":/resources/icons/24/clipart.png",
                           QT_TR_NOOP("Add a photo, logo or clipart"));
    // The line and its two 4-pixel spacers form a nested layout, so the whole separator takes a
    // single row of the column.
    auto *separator = new QGridLayout;
    separator->setObjectName(QStringLiteral("gridLayout_3"));
    separator->setSpacing(0);
    separator->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    auto *line = new QFrame(contents);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(2);
    separator->addWidget(line, 1, 0);
    separator->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    grid->addLayout(separator, 4, 0);
    vignettingButton = button(5, "vignettingButton", QT_TR_NOOP("Vignetting"),
                              ":/styles/dark/resources/styles/dark/Vignette.png", QT_TR_NOOP("Darkening edges effect"));
    lutButton = button(6, "lutButton", QT_TR_NOOP("3D LUT"), ":/resources/icons/24/lut24.png",
                       QT_TR_NOOP("Styles and loading your presets"));
    denoiseButton = button(8, "denoiseButton", QT_TR_NOOP("Denoise"),
                           ":/resources/icons/24/baseline_blur_off_white_24dp.png", QT_TR_NOOP("Fast Noise Reduction"));
    curveButton = button(9, "curveButton", QT_TR_NOOP("Curves"), ":/resources/icons/24/24.png",
                         QT_TR_NOOP("Convenient color and tone correction"));
    // The expanding spacer below the last button takes up the spare height; without it the buttons
    // would be spread over a tall page.
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 0);
    // Each call places its second widget right after its first, so the chain has to be built from
    // top to bottom.
    setTabOrder(cropButton, geometryButton);
    setTabOrder(geometryButton, fgExtractButton);
    setTabOrder(fgExtractButton, clipartButton);
    setTabOrder(clipartButton, vignettingButton);
    setTabOrder(vignettingButton, lutButton);
    setTabOrder(lutButton, denoiseButton);
    setTabOrder(denoiseButton, curveButton);
    setTabOrder(curveButton, scrollArea);

    connect(cropButton, &QPushButton::clicked, this, &CompositionWidget::cropButtonClicked);
    connect(geometryButton, &QPushButton::clicked, this, &CompositionWidget::geometryButtonClicked);
    connect(vignettingButton, &QPushButton::clicked, this, &CompositionWidget::vignettingButtonClicked);
    connect(curveButton, &QPushButton::clicked, this, &CompositionWidget::curveButtonClicked);
    connect(denoiseButton, &QPushButton::clicked, this, &CompositionWidget::denoiseButtonClicked);
    connect(lutButton, &QPushButton::clicked, this, &CompositionWidget::lutButtonClicked);
    connect(clipartButton, &QPushButton::clicked, this, &CompositionWidget::clipartButtonClicked);
    // The path goes through tr(), so a translation can send its readers to a different page of the
    // site.
    connect(fgExtractButton, &QPushButton::clicked, this,
            [] { UrlOpener::open(QUrl(AppPaths::siteAddress() + tr("/remove-background-cross.php"))); });
    // Hidden rather than left out: the member stays a valid pointer, and its click stays wired for
    // code that shows the button again.
    clipartButton->hide();
}

// childrenRect() covers direct children and leaves out hidden ones, so the hidden clipart button
// adds nothing, while the separator line lies inside the result. The translation also takes in the
// scroll position, because mapTo() follows the content widget as it moves.
QRect CompositionWidget::buttonsRect() const
{
    // The content widget's coordinates differ from the page's by a translation.
    const QWidget *contents = scrollArea->widget();
    return contents->childrenRect().translated(contents->mapTo(this, QPoint(0, 0)));
}

// Both the window and the header are checked for null, so the page can also be shown where there
// is no main window or tool header.
void CompositionWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
    if (ToolHeader *header = Engine::instance()->toolHeader()) {
        header->setType(1);
        header->show();
    }
}

// Undoes showEvent(): the histogram returns and the header goes away with the page.
void CompositionWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
    if (ToolHeader *header = Engine::instance()->toolHeader())
        header->hide();
}
