// Every control of the toolkit on one window under the dark sheet. Set
// TESSALY_GALLERY_PNG to a file path to keep a picture of it.
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/stylesheets.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {
// The label is made without a parent; the layout it is added to gives it one. The bold font has to
// be set back, because the change is made on a copy of the label's font.
QLabel *title(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Makes a parentless horizontal slider of type T. The range is set before the value because a Qt
// slider clamps to the range it has at that moment: -35 would become 0 under the default range of
// 0 to 99. The gallery test relies on the fixed height of 40 when it reads the hue track at y =
// 20.
template<typename T>
T *slider(const QString &name, int value, int min = 0, int max = 100)
{
    auto *s = new T;
    s->setObjectName(name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(min, max);
    s->setValue(value);
    s->setFixedHeight(40);
    s->setMinimumWidth(220);
    return s;
}

// Rows of a caption and a control.
struct Form
{
    // The form creates the panel but does not delete it, so a builder can return the panel after
    // its local Form is gone. It must stay declared before grid, whose initializer uses it.
    QWidget *panel = new QWidget;
    QGridLayout *grid = new QGridLayout(panel);
    int row = 0;

    void add(const QString &text, QWidget *w)
    {
        grid->addWidget(new QLabel(text), row, 0);
        grid->addWidget(w, row++, 1);
    }
};

// Draws the 220 x 140 sample picture in code, so no image file is needed. A new QImage of this
// format starts with undefined pixels, and the gradient fill over the whole rectangle is what
// gives them values. The 0.6 stop of the gradient falls at y = 84.
QImage samplePhoto()
{
    QImage image(220, 140, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0, QColor(96, 150, 210));
    sky.setColorAt(0.6, QColor(236, 196, 150));
    sky.setColorAt(1, QColor(70, 90, 60));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(250, 230, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(150, 60), 18, 18);
    p.setBrush(QColor(46, 62, 44));
    p.drawPolygon(QPolygon({QPoint(0, 140), QPoint(0, 100), QPoint(60, 80), QPoint(120, 105), QPoint(220, 90),
                            QPoint(220, 140)}));
    return image;
}
}

// The builder methods return one parentless panel each; the gallery test puts them in a window,
// grabs it and compares single pixels with expected colours. The other tests do the same for two
// dialogs, and measure row heights in a combo list and a menu. Names, sizes and values set in the
// builders are therefore test input: checks find widgets by type or object name and sample them at
// fixed offsets.
class TestGallery : public QObject
{
    Q_OBJECT
private:
    // A member and not a local, since viewsPanel() passes its address to a DrawWidget. The test
    // object outlives the window, which is on the stack of one test.
    QImage photo = samplePhoto();

    QWidget *slidersPanel()
    {
        auto *area = new ScrollArea;
        area->setWidgetResizable(true);
        Form form;
        form.grid->setVerticalSpacing(0);
        auto add = [&form](const QString &text, QWidget *w) { form.add(text, w); };
        add("Slider", slider<Slider>("plainSlider", 40));
        add("SubSlider", slider<SubSlider>("amountSlider", 65));
        add("SubCenterSlider", slider<SubCenterSlider>("balanceSlider", -35, -100, 100));
        auto *disabled = slider<SubSlider>("disabledSlider", 30);
        disabled->setEnabled(false);
        add("Disabled", disabled);
        // These twelve sliders are set up alike except for the object name, so the name is what
        // ties a slider to its track. The gallery test looks up "hueSlider" and expects a hue
        // track there.
        const QStringList named = {"exposureSlider", "contrastSlider", "tempSlider", "tintSlider",
                                   "hueSlider", "saturationSlider", "rLightSlider", "gLightSlider",
                                   "bLightSlider", "rDarkSlider", "gDarkSlider", "bDarkSlider"};
        // The caption is the name without its six-letter "Slider" ending: "exposureSlider" has 14
        // characters, so left(8) gives "exposure". A name added to the list needs the same ending.
        for (const QString &name : named)
            add(name.left(name.size() - 6), slider<ColorSlider>(name, 50));
        // The scroll area becomes the owner of the panel here. Being resizable, it stretches the
        // panel when the viewport is larger than the panel's size hint.
        area->setWidget(form.panel);
        area->setMinimumSize(380, 520);
        return area;
    }

    // Lays out 8 colours by 3 kinds, 24 sliders in all. Row 0 and column 0 hold the captions,
    // which is why the slider for colour c and kind k sits at c + 1, k + 1.
    QWidget *colourPanel()
    {
        auto *panel = new QWidget;
        auto *grid = new QGridLayout(panel);
        grid->setVerticalSpacing(0);
        const QStringList colours = {"red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta"};
        const QStringList kinds = {"Hue", "Saturation", "Lightness"};
        for (int k = 0; k < kinds.size(); ++k)
            grid->addWidget(new QLabel(kinds[k]), 0, k + 1);
        for (int c = 0; c < colours.size(); ++c) {
            grid->addWidget(new QLabel(colours[c]), c + 1, 0);
            for (int k = 0; k < kinds.size(); ++k) {
                // The object name stays empty, so a search for "hueSlider" cannot end up here. The
                // "color" property tells these sliders apart instead.
                auto *s = slider<ColorSlider>(QString(), 50);
                s->setMinimumWidth(150);
                // For c = 0 and k = 0 the property reads "redHueSlider". It is joined from the
                // same strings that serve as captions, so rewording a caption changes the property
                // too.
                s->setProperty("color", colours[c] + kinds[k] + "Slider");
                grid->addWidget(s, c + 1, k + 1);
            }
        }
        return panel;
    }

    QWidget *inputsPanel()
    {
        Form form;
        auto add = [&form](const QString &text, QWidget *w) { form.add(text, w); };
        auto *hovered = new LabelSpinBox;
        hovered->setRange(-100, 100);
        hovered->setValue(25);
        // The arrows are switched on by hand, which shows the look under the pointer without
        // moving a real one. The resting box below has them off.
        hovered->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        add("Spin box (pointer over)", hovered);
        auto *resting = new LabelDoubleSpinBox;
        resting->setValue(1.5);
        resting->setButtonSymbols(QAbstractSpinBox::NoButtons);
        add("Spin box (resting)", resting);
        auto *alter = new AlterDoubleSpinBox;
        alter->setButtonSymbols(QAbstractSpinBox::NoButtons);
        alter->setValue(2.2);
        add("AlterDoubleSpinBox", alter);
        auto *alterOff = new AlterDoubleSpinBox;
        alterOff->setButtonSymbols(QAbstractSpinBox::NoButtons);
        alterOff->setEnabled(false);
        add("Disabled", alterOff);
        auto *combo = new ComboBox;
        combo->addItems({"Original ratio", "1:1 Square", "3:2", "4:3", "16:9"});
        add("ComboBox", combo);
        auto *comboOff = new ComboBox;
        comboOff->addItem("Unavailable");
        comboOff->setEnabled(false);
        add("Disabled", comboOff);
        auto *edit = new QLineEdit("Summer 2024");
        add("Line edit", edit);
        auto *search = new QLineEdit;
        // This is the same class as the line edit above; the object name is what lets a style
        // sheet treat it differently.
        search->setObjectName("searchLineEdit");
        search->setPlaceholderText("Search functions");
        add("Search", search);
        return form.panel;
    }

    QWidget *buttonsPanel()
    {
        Form form;
        auto add = [&form](const QString &text, QWidget *w) { form.add(text, w); };
        // Puts several widgets in one box, since a form row takes a single control. Zero margins
        // keep the box flush with the other rows, and the stretch at the end holds the widgets at
        // the left.
        auto line = [](std::initializer_list<QWidget *> widgets, int spacing = 6) {
            auto *box = new QWidget;
            auto *l = new QHBoxLayout(box);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(spacing);
            for (QWidget *w : widgets)
                l->addWidget(w);
            l->addStretch();
            return box;
        };
        auto *checked = new QPushButton("Checked");
        // Must come before setChecked(), because Qt ignores that call on a button that is not
        // checkable. The same order is kept for the middle segment and the switch below.
        checked->setCheckable(true);
        checked->setChecked(true);
        auto *off = new QPushButton("Disabled");
        off->setEnabled(false);
        add("Push buttons", line({new QPushButton("Cancel"), checked, off}));
        // The gallery test goes through the AlterColorButtons and expects a clearly blue face when
        // enabled and a near grey one when disabled. Another button of this type added here comes
        // under the same check.
        auto *accentOff = new AlterColorButton;
        accentOff->setText("Disabled");
        accentOff->setEnabled(false);
        auto *accent = new AlterColorButton;
        accent->setText("Apply");
        auto *opaq = new OpaqButton;
        opaq->setText("Reset");
        add("Accent / plain", line({accent, accentOff, opaq}));
        auto *left = new LeftGroupButton;
        left->setText("Auto");
        auto *middle = new MiddleGroupButton;
        middle->setText("Manual");
        middle->setCheckable(true);
        middle->setChecked(true);
        auto *right = new RightGroupButton;
        right->setText("Off");
        // Spacing 0 makes the three segments touch, so that they read as one control.
        add("Segments", line({left, middle, right}, 0));
        auto *on = new SwitchButton;
        on->setCheckable(true);
        on->setChecked(true);
        auto *mode = new ModePanelButton;
        mode->setFixedSize(30, 30);
        add("Switch / mode", line({new SwitchButton, on, mode}));
        auto *multi = new MultiLineButton;
        multi->setIconSize(QSize(24, 24));
        multi->setIconFile(":/resources/icons/36/question.png");
        multi->setText("Restore", "old photographs");
        multi->setMinimumHeight(46);
        add("MultiLineButton", multi);
        auto *command = new CommandLinkButton;
        command->setText("Vintage");
        command->setDescription("Warm tones and soft contrast");
        command->setBadgeText("HIT");
        command->setDescriptionOffset(0);
        // The size hint is read after the text, description, badge and offset are in place, so
        // that it can take them into account.
        command->setMinimumSize(260, command->sizeHint().height());
        add("CommandLinkButton", command);
        auto *link = new ClickableLabel;
        link->setText("Open the folder");
        add("ClickableLabel", link);

        auto *box1 = new QCheckBox("Don't show again");
        auto *box2 = new QCheckBox("Keep ratio");
        box2->setChecked(true);
        auto *box3 = new QCheckBox("Disabled");
        box3->setEnabled(false);
        add("Check boxes", line({box1, box2, box3}));
        // Through line() all three radio buttons get the same parent, and Qt makes radio buttons
        // with a common parent exclusive. Checking a second one here would uncheck "Fit".
        auto *radio1 = new QRadioButton("Fit");
        radio1->setChecked(true);
        auto *radio2 = new QRadioButton("Fill");
        auto *radio3 = new QRadioButton("Disabled");
        radio3->setEnabled(false);
        add("Radio buttons", line({radio1, radio2, radio3}));
        return form.panel;
    }

    QWidget *viewsPanel()
    {
        auto *panel = new QWidget;
        auto *grid = new QVBoxLayout(panel);
        auto *tabs = new QTabWidget;
        tabs->setObjectName("tabWidget");
        auto *list = new ListWidget;
        // setItemDelegate() does not take ownership; with the list as its parent the delegate is
        // deleted along with it.
        list->setItemDelegate(new PreviewDelegate(list));
        list->setViewMode(QListView::IconMode);
        list->setIconSize(QSize(64, 42));
        list->setGridSize(QSize(84, 72));
        // Each icon is scaled to exactly the icon size, 64 x 42, as scaled() ignores the aspect
        // ratio by default. In a grid cell 72 high that leaves 30 px for the name and the gaps.
        for (const char *name : {"Warm", "Cool", "Fade", "Mono", "Bright", "Film"})
            list->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(photo.scaled(64, 42))), name));
        // Row 1 is "Cool"; making it current puts the selected look next to the normal one.
        list->setCurrentRow(1);
        tabs->addTab(list, "Effects");
        tabs->addTab(new QWidget, "Toning");
        tabs->addTab(new QWidget, "LUT");
        tabs->setMinimumHeight(200);
        grid->addWidget(tabs);

        auto *view = new DrawWidget;
        view->scaleToFit = true;
        view->setBackgroundColor(QColor(27, 29, 31));
        view->setImage(&photo, QPoint(0, 0), false);
        view->setBeforeCaptionVisible(true);
        view->setMinimumSize(300, 150);
        grid->addWidget(view);
        auto *text = new PlainTextEdit;
        text->setPlainText("Notes on this photograph.");
        text->setMaximumHeight(60);
        grid->addWidget(text);
        return panel;
    }

    QWidget *overlaysPanel()
    {
        auto *panel = new QWidget;
        auto *row = new QHBoxLayout(panel);
        // Builds a plain QWidget that a style sheet can address by its object name.
        // WA_StyledBackground has the widget painted with the background from the sheet.
        auto overlay = [](const QString &name, QWidget *content, QSize size) {
            auto *w = new QWidget;
            w->setObjectName(name);
            w->setAttribute(Qt::WA_StyledBackground, true);
            auto *l = new QVBoxLayout(w);
            l->addWidget(content);
            w->setFixedSize(size);
            return w;
        };
        row->addWidget(overlay("MediaWidgetArrow", new QLabel("Watch the video"), QSize(200, 70)));
        auto *autoBox = new QCheckBox("Auto correction");
        autoBox->setChecked(true);
        row->addWidget(overlay("AutoWidget", autoBox, QSize(190, 50)));
        row->addStretch();
        return panel;
    }

    // The hint overlays at their own places: they position themselves in their parent.
    QWidget *hintsStage()
    {
        // The stage has no layout, so its children are placed by hand in stage coordinates. They
        // reach x = 1410 with the exposure slider (1210 + 200), which the window must be wide
        // enough to show.
        auto *stage = new QWidget;
        stage->setFixedHeight(200);
        auto *compare = new QPushButton("Compare", stage);
        compare->setGeometry(420, 70, 90, 30);
        auto *arrow = new PopupWidgetArrow(stage);
        // The text is set before showFor(), because a dismissed hint is remembered by its text.
        // The popup below follows the same order with showOnce().
        arrow->setText("Hold to compare with the original");
        arrow->showFor(compare, 10);

        auto *rays = new QPushButton("Sun rays", stage);
        rays->setGeometry(560, 60, 120, 40);
        auto *sticker = new NewSticker(stage);
        // The button is neither clicked nor connected to markUsed() here, so drawing the gallery
        // does not count as a use. The gallery test needs the sticker to be visible.
        sticker->attachTo(rays, "gallerySunrays");

        auto *popup = new PopupWidget(stage);
        popup->setText("Drag the photo with the mouse to move it, and turn the wheel to zoom.");
        popup->showOnce();

        auto *label = new QLabel("Exposure", stage);
        label->setGeometry(1130, 86, 70, 20);
        auto *exposure = slider<SubSlider>("exposureStrength", 60);
        // slider() returns a widget without a parent and there is no layout to adopt it. The
        // parent comes before the geometry, which is relative to it.
        exposure->setParent(stage);
        exposure->setGeometry(1210, 80, 200, 28);
        FrameOutline::highlight(label, exposure, 0);
        // Moves the fade on by hand instead of waiting for the timer. At 0.016 s a tick, 60 ticks
        // make 0.96 s: past the fade-in of 0.5 s and well before the fade-out at 3.5 s, so the
        // border is at full strength when its colour is sampled.
        for (int tick = 0; tick < 60; ++tick)
            FrameOutline::instance()->advance();
        return stage;
    }

    QWidget *headersAndColoursPanel()
    {
        auto *panel = new QWidget;
        auto *grid = new QGridLayout(panel);
        auto *header = new Header;
        header->setTitle("CROP");
        header->setQuestionLink("https://tessaly.example/help/crop");
        header->setFixedSize(328, 40);
        grid->addWidget(header, 0, 0);
        auto *plain = new Header;
        plain->setTitle("ADJUSTMENTS");
        plain->hideArrowButton();
        plain->setFixedSize(328, 40);
        grid->addWidget(plain, 1, 0);
        auto *banner = new ToolHeader;
        banner->setType(0);
        banner->setFixedWidth(328);
        grid->addWidget(banner, 2, 0);
        auto *banner2 = new ToolHeader;
        banner2->setType(3);
        banner2->setFixedWidth(328);
        grid->addWidget(banner2, 3, 0);

        // The strength popup slid fully in over a dark holder.
        auto *holder = new QWidget;
        holder->setFixedSize(420, 70);
        auto *strength = new EffectsSlider(holder);
        strength->setObjectName("EffectsSlider");
        strength->move(74, 17);
        // Starts from hidden, so that slideIn() is what brings the popup up.
        strength->hide();
        strength->setValue(70);
        strength->slideIn();
        // Runs the slide by hand, without an event loop. After these ten ticks the gallery test
        // expects the popup to be visible with an opacity of 1.
        for (int tick = 0; tick < 10; ++tick)
            strength->animationTimeout();
        // The holder spans rows 0 and 1 beside the two headers, and the colour editor further down
        // spans all four rows.
        grid->addWidget(holder, 0, 1, 2, 1);
        auto *sheet = new ColorSheetWidget;
        sheet->setColor(rgb8{52, 130, 220});
        sheet->setFixedWidth(300);
        grid->addWidget(sheet, 2, 1);
        auto *chooser = new ColorChooserWidget;
        chooser->setObjectName("galleryChooser");
        chooser->setFixedSize(56, 28);
        grid->addWidget(chooser, 3, 1);
        auto *editor = new ColorWidget;
        editor->setColor(rgb8{230, 145, 56});
        editor->setFixedSize(300, 230);
        grid->addWidget(editor, 0, 2, 4, 1);
        // Column 3 is empty and takes the spare width, which keeps the first three columns
        // together at the left.
        grid->setColumnStretch(3, 1);
        return panel;
    }

private slots:
    // Runs once before the tests. A scale factor of 1 keeps sizes at the pixel values the tests
    // sample by, and the sheets have to be loaded before the map has a first key to apply.
    void initTestCase()
    {
        setScreenScaleFactor(1.0f);
        loadStyleSheets();
        applyStyleSheetEntry(styleSheetMap.firstKey());
        // The tests expect the colours of the dark sheet. If another entry sorts first, this
        // comparison fails and Qt Test runs none of the test functions.
        QCOMPARE(styleSheetMap.firstKey(), QStringLiteral("Dark"));
    }

    // Builds the whole window, grabs it once and reads all colours from that one image. The window
    // is on the stack and owns the panels through its central widget, so they go away with it at
    // the end.
    void galleryLooksLikeOneDarkProduct()
    {
        QMainWindow window;
        window.setWindowTitle("Controls");
        auto *menu = window.menuBar()->addMenu("File");
        menu->addAction("Open");
        window.menuBar()->addMenu("Edit");
        window.menuBar()->addMenu("View");
        auto *central = new QWidget;
        auto *grid = new QGridLayout(central);
        grid->addWidget(title("Sliders"), 0, 0);
        // The slider panel spans rows 1 to 3, level with the inputs, the "Buttons" title and the
        // buttons in the middle column. The views panel on the right does the same.
        grid->addWidget(slidersPanel(), 1, 0, 3, 1);
        grid->addWidget(title("Inputs"), 0, 1);
        grid->addWidget(inputsPanel(), 1, 1);
        grid->addWidget(title("Buttons"), 2, 1);
        grid->addWidget(buttonsPanel(), 3, 1);
        grid->addWidget(title("Tabs, lists and views"), 0, 2);
        grid->addWidget(viewsPanel(), 1, 2, 3, 1);
        grid->addWidget(title("Colour tracks"), 4, 0, 1, 3);
        grid->addWidget(colourPanel(), 5, 0, 1, 3);
        grid->addWidget(title("Popups and overlays"), 6, 0, 1, 3);
        grid->addWidget(overlaysPanel(), 7, 0, 1, 3);
        grid->addWidget(title("Hints and highlight"), 8, 0, 1, 3);
        grid->addWidget(hintsStage(), 9, 0, 1, 3);
        grid->addWidget(title("Headers and colours"), 10, 0, 1, 3);
        grid->addWidget(headersAndColoursPanel(), 11, 0, 1, 3);
        window.setCentralWidget(central);
        window.resize(1500, 1640);
        window.show();
        // Waits until the window is on screen, when the layouts have given the widgets their final
        // places; the mapped sample points depend on those.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage shot = window.grab().toImage();
        const QString keep = qEnvironmentVariable("TESSALY_GALLERY_PNG");
        // With the variable unset or empty no picture is written. Saving comes before the colour
        // checks, since a failed check leaves the function at once and the picture is most useful
        // then.
        if (!keep.isEmpty())
            QVERIFY(shot.save(keep));

        // Base and panel colours of the sheet.
        QCOMPARE(shot.pixelColor(central->mapTo(&window, QPoint(2, central->height() - 2))), QColor(49, 51, 55));
        auto *area = central->findChild<ScrollArea *>();
        // Mapped from the viewport and not from the scroll area, so a frame around the viewport
        // does not shift the point.
        const QPoint insideArea = area->viewport()->mapTo(&window, QPoint(area->viewport()->width() - 30, 3));
        QCOMPARE(shot.pixelColor(insideArea), QColor(61, 63, 69));
        // The accent button is blue, the plain one grey.
        for (AlterColorButton *accent : central->findChildren<AlterColorButton *>()) {
            // Samples 8 px in from the left edge at half height, on the face of the button. Blue
            // must exceed red by more than 80 when enabled, and the two must be within 20 of each
            // other when disabled.
            const QColor c = shot.pixelColor(accent->mapTo(&window, QPoint(8, accent->height() / 2)));
            if (accent->isEnabled())
                QVERIFY2(c.blue() > c.red() + 80, qPrintable(c.name()));
            else
                QVERIFY2(qAbs(c.blue() - c.red()) < 20, qPrintable(c.name()));
        }
        // The hue track runs through red at its start and cyan around its middle.
        auto *hue = central->findChild<ColorSlider *>("hueSlider");
        // Half of the fixed height of 40 that slider() sets, which is the middle of the track.
        // Changing that height means changing this sum.
        const int y = 6 + 14;
        const QColor start = shot.pixelColor(hue->mapTo(&window, QPoint(6, y)));
        // The value is 50 in a range of 0 to 100, so the handle sits at half width; 20 px further
        // right the point is on the bare track.
        const QColor middle = shot.pixelColor(hue->mapTo(&window, QPoint(hue->width() / 2 + 20, y)));
        QVERIFY2(start.red() > 200 && start.green() < 80, qPrintable(start.name()));
        QVERIFY2(middle.red() < 80 && middle.blue() > 150, qPrintable(middle.name()));

        // The highlight frame is orange, the badge too; the strength popup is opaque.
        const FrameOutline *frame = FrameOutline::instance();
        // The middle of the frame's top edge, where its border is. mapTo() works because the frame
        // is a child of the widgets' parent and so lies inside this window.
        const QColor border = shot.pixelColor(frame->mapTo(&window, QPoint(frame->width() / 2, 0)));
        QVERIFY2(border.red() > 200 && border.green() > 90 && border.green() < 160 && border.blue() < 60,
                 qPrintable(border.name()));
        auto *sticker = central->findChild<NewSticker *>();
        QVERIFY(sticker->isVisible());
        // The sticker is 34 x 15, so this point is near its left end at half height.
        const QColor badge = shot.pixelColor(sticker->mapTo(&window, QPoint(2, 7)));
        QVERIFY2(badge.red() > 200 && badge.blue() < 80, qPrintable(badge.name()));
        auto *strength = central->findChild<EffectsSlider *>();
        QVERIFY(strength->isVisible());
        // Compared with a small tolerance, as the opacity is a floating point number changed by an
        // animation.
        QVERIFY(qAbs(strength->opacity() - 1.0) < 1e-6);
        // The swatch row: white, grey and black presets.
        auto *sheet = central->findChild<ColorSheetWidget *>();
        // The lookup goes by the object name "c2", the grey preset. Its colour is fixed and does
        // not depend on the blue that was set on the sheet.
        const QColor grey = shot.pixelColor(sheet->findChild<QFrame *>("c2")->mapTo(&window, QPoint(14, 14)));
        QCOMPARE(grey, QColor(127, 127, 127));
    }

    // Opens the dialog on a known colour and checks its base, its accent button and the swatch.
    // The swatch must match exactly, which shows that the colour passed in reaches the form
    // unchanged.
    void colourDialogUnderTheSheet()
    {
        ColorDialog dialog;
        dialog.openWithColor(rgb8{60, 120, 216});
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = dialog.grab().toImage();
        const QString keep = qEnvironmentVariable("TESSALY_GALLERY_PNG");
        // The suffix goes in front of the extension: "out.png" becomes "out-colordialog.png".
        // replace() changes the string in place, hence the copy of the const keep.
        if (!keep.isEmpty())
            QVERIFY(shot.save(QString(keep).replace(".png", "-colordialog.png")));
        QCOMPARE(shot.pixelColor(2, 2), QColor(49, 51, 55));
        const auto &ui = dialog.form();
        const QPoint ok = ui.okButton->mapTo(&dialog, QPoint(8, ui.okButton->height() / 2));
        QVERIFY(shot.pixelColor(ok).blue() > shot.pixelColor(ok).red() + 80);
        const QPoint swatch = ui.color->mapTo(&dialog, ui.color->rect().center());
        QCOMPARE(shot.pixelColor(swatch), QColor(60, 120, 216));
        dialog.reject();
    }

    // Opens a combo list and a menu and checks the row heights they get from the sheet. Both are
    // top-level windows of their own, so each is waited for and grabbed separately.
    void popupsUnderTheSheet()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new ComboBox;
        // The default delegate of a combo box does not follow the item rules of a style sheet,
        // while QStyledItemDelegate does. The minimum row height of 34 checked below depends on
        // it.
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->addItems({"Original ratio", "1:1 Square", "3:2", "4:3", "16:9"});
        layout->addWidget(combo);
        window.resize(260, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Measures row 1, "1:1 Square", which is not the current item.
        QVERIFY(combo->view()->visualRect(combo->model()->index(1, 0)).height() >= 34);
        QMenu menu;
        menu.addAction("Open...");
        menu.addAction("Save as...");
        menu.addSeparator();
        menu.addAction("Print")->setEnabled(false);
        // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
        menu.popup(QPoint(400, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.actionGeometry(menu.actions().first()).height(), 26);
        const QString keep = qEnvironmentVariable("TESSALY_GALLERY_PNG");
        if (!keep.isEmpty()) {
            QVERIFY(popup->grab().save(QString(keep).replace(".png", "-combo.png")));
            QVERIFY(menu.grab().save(QString(keep).replace(".png", "-menu.png")));
        }
        // The menu was opened last and is closed first, then the list beneath it.
        menu.close();
        combo->hidePopup();
    }

    void questionDialogUnderTheSheet()
    {
        YesNoDialog dialog;
        dialog.setWindowTitle("Tessaly");
        dialog.setText("You have already worked with this photo.\nContinue editing?\n");
        dialog.setShowBoxVisible(true);
        // show() and not exec(), which would block until someone answers the question.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = dialog.grab().toImage();
        const QString keep = qEnvironmentVariable("TESSALY_GALLERY_PNG");
        if (!keep.isEmpty())
            QVERIFY(shot.save(QString(keep).replace(".png", "-dialog.png")));
        QCOMPARE(shot.pixelColor(2, 2), QColor(49, 51, 55));
        // The same sample point and blue margin as for the accent buttons in the gallery.
        const QPoint yes = dialog.yesButton()->mapTo(&dialog, QPoint(8, dialog.yesButton()->height() / 2));
        QVERIFY(shot.pixelColor(yes).blue() > shot.pixelColor(yes).red() + 80);
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
