/*
 * Checks the sizes, painting, event handling and image ownership of a set of small widgets, along
 * with an item delegate and a button style. Each test builds its own widgets, drives them with
 * synthetic events or setters, and reads back geometry, signals or the pixels of a rendered image.
 * Parent sits above a child widget and counts the events that the child lets through. The screen
 * scale factor is shared between tests, so cleanup() resets it after each one.
 */
#include "gui/widgets/buttons.h"
#include "gui/widgets/buttonstyles.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Counts the presses and keys that reach it from its children.
class Parent : public QWidget
{
public:
    int presses = 0;
    int keys = 0;

protected:
    // Qt passes a mouse press on to the parent widget when the child ignores it, so a count above
    // zero means that the child did not consume the press.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Returns the strongest alpha found, from 0 for a fully transparent image to 255. It shows how
// opaquely something was painted without knowing where it landed.
int maxAlpha(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = qMax(best, qAlpha(image.pixel(x, y)));
    return best;
}

// Left edge of the first opaque column.
int firstOpaqueColumn(const QImage &image)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. Any
    // alpha above 0 counts, and a fully transparent image gives -1.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0)
                return x;
    return -1;
}
}

class TestButtonsViews : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, even a failed one, so the 1.5 set by the pixmap test cannot
    // shift positions in the tests that follow.
    void cleanup() { setScreenScaleFactor(0.0f); }

    void clickableLabelTakesEveryButton()
    {
        Parent parent;
        auto *label = new ClickableLabel(&parent);
        label->setText("link");
        QSignalSpy clicked(label, &ClickableLabel::clicked);
        QTest::mousePress(label, Qt::LeftButton);
        QTest::mousePress(label, Qt::RightButton);
        // Only presses were sent, so the signal comes on the press and does not wait for a
        // release. The parent's count of 0 shows that the label consumed both.
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(parent.presses, 0);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }

    void clickableLabelUnderlineFollowsHover()
    {
        ClickableLabel label;
        QVERIFY(label.font().underline());
        // The events are sent directly to the label, so the test needs neither a visible window
        // nor a real pointer.
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QVERIFY(label.font().underline());  // without the flag it stays underlined

        label.setUnderlineOnHover(true);
        QVERIFY(label.hasMouseTracking());
        // Setting the flag drops the underline at once, without waiting for a leave event.
        QVERIFY(!label.font().underline());
        QApplication::sendEvent(&label, &enter);
        QVERIFY(label.font().underline());
        QApplication::sendEvent(&label, &leave);
        QVERIFY(!label.font().underline());
    }

    void multiLineButtonLayout()
    {
        MultiLineButton button;
        button.setIconSize(QSize(24, 24));
        button.resize(200, 50);
        // Without text the hint is just the icon and its margins: 24 + 12 = 36.
        QCOMPARE(button.sizeHint().width(), 24 + 12);
        QCOMPARE(button.text(), QString());

        button.setText("Crop", "");
        QVERIFY(button.secondLabel().isHidden());
        // An empty second line hides its label. The width is then the title's own width plus 24
        // for the icon and 24 for spacing.
        QCOMPARE(button.sizeHint().width(), button.titleLabel().sizeHint().width() + 24 + 24);
        const QWidget *container = button.titleLabel().parentWidget();
        // The text starts 6 px after the 24 px icon, at 30, and is 200 - 24 - 12 = 164 wide.
        // Margins of 3 px above and below leave 44 of the 50 px height.
        QCOMPARE(container->geometry(), QRect(30, 3, 200 - 24 - 12, 44));

        button.setText("Crop", "and rotate the photograph");
        QVERIFY(!button.secondLabel().isHidden());
        // With both lines shown the wider label decides, plus the same 24 + 24 as before.
        QCOMPARE(button.sizeHint().width(),
                 qMax(button.titleLabel().sizeHint().width(), button.secondLabel().sizeHint().width()) + 48);
    }

    void commandLinkButtonBadge()
    {
        CommandLinkButton button;
        button.setText("Effects");
        button.setDescription("Looks for the whole photograph");
        button.resize(300, 60);
        // textLayout() takes a painter, and a painter needs a device. One pixel is enough because
        // only the returned rectangles are used.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        CommandLinkButton::Layout layout = button.textLayout(painter);
        QVERIFY(layout.badge.isNull());
        QCOMPARE(layout.title.top(), 8);
        QCOMPARE(layout.description.top(), layout.title.top() + layout.title.height() + 3);
        // The 21 px are the 8 above the title, the 3 between title and description, and 10 left
        // below.
        QCOMPARE(button.sizeHint().height(), layout.title.height() + layout.description.height() + 21);

        button.setBadgeText("HIT");
        button.setDescriptionOffset(10);
        layout = button.textLayout(painter);
        // The badge is 40 px wide and ends 11 px short of the right edge: 249 + 40 = 289 of 300.
        QCOMPARE(layout.badge, QRect(249, 12, 40, 16));
        // The offset is added to the usual top margin, 8 + 10 = 18, so the title moves down as
        // well as the description.
        QCOMPARE(layout.title.top(), 18);
    }

    void listWidgetPassesKeysToParent()
    {
        Parent parent;
        auto *layout = new QVBoxLayout(&parent);
        auto *list = new ListWidget;
        // Adding the list to the layout makes it a child of parent, which then deletes it.
        layout->addWidget(list);
        list->addItems({"a", "b", "c"});
        list->setCurrentRow(1);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_End);
        // Down and End would normally move the current row to 2. Here the row stays at 1 and both
        // keys arrive at the parent instead.
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(parent.keys, 2);

        // visualItemRect() answers in viewport coordinates, so the clicks below go to the viewport
        // and not to the list itself.
        const QRect third = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, third.center());
        // A right click leaves the current row alone; only the left click below moves it.
        QCOMPARE(list->currentRow(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(list->verticalScrollBar()->singleStep(), 20);
    }

    void drawWidgetPlacesPixmapByScreenScale()
    {
        setScreenScaleFactor(1.5f);
        // The view gets a pointer to this image and is told not to own it, so the image is
        // declared first and outlives the view.
        QImage red = filled(QSize(6, 6), Qt::red);
        DrawWidget view;
        view.resize(40, 40);
        view.setBackgroundColor(Qt::blue);
        view.drawAsPixmap = true;
        view.setImage(&red, QPoint(10, 10), false);
        // In pixmap mode the position is divided by the scale factor: 10 / 1.5 = 6.67, which ends
        // up as 7.
        QCOMPARE(view.imagePosition(), QPoint(7, 7));
        const QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(7, 7), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(6, 6), QColor(Qt::blue));
        // 6 device pixels at a ratio of 1.5 cover 4 logical ones.
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::red));
        // The pixmap covers the logical pixels 7 to 10, so 11 is the first background pixel beyond
        // it.
        QCOMPARE(shot.pixelColor(11, 11), QColor(Qt::blue));

        view.drawAsPixmap = false;
        // Without pixmap drawing the position is used as given, although the scale factor is still
        // 1.5.
        QCOMPARE(view.imagePosition(), QPoint(10, 10));
    }

    void drawWidgetWithoutImage()
    {
        DrawWidget view;
        view.resize(120, 60);
        // No background colour is set until the caller provides one.
        QVERIFY(!view.backgroundColor.isValid());
        view.setBackgroundColor(QColor(20, 30, 40));
        QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(60, 30), QColor(20, 30, 40));
        // This second point lies where a caption could be drawn, so it shows that none is painted
        // by default.
        QCOMPARE(shot.pixelColor(100, 20), QColor(20, 30, 40));

        view.setBeforeCaptionVisible(true);
        shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(5, 5), QColor(20, 30, 40));
        // The sample is taken at x = 120 - 86 = 34, y = 12. The corner checked just before keeps
        // the background, so the caption box does not reach it.
        QVERIFY(shot.pixelColor(120 - 86, 12) != QColor(20, 30, 40));  // inside the caption box

        // A component of -1 means "not set": the width falls back to the plain QWidget hint while
        // the height becomes 77.
        view.setSizeHint(QSize(-1, 77));
        QCOMPARE(view.sizeHint().height(), 77);
        QCOMPARE(view.sizeHint().width(), QWidget().sizeHint().width());
    }

    void drawWidgetOwnsImageOnlyWhenTold()
    {
        auto *image = new QImage(filled(QSize(2, 2), Qt::green));
        {
            DrawWidget view;
            view.setImage(image, QPoint(), false);
        }
        // Reading the image after the view is gone is valid only because the view left it alone.
        QCOMPARE(image->width(), 2);  // still alive
        {
            DrawWidget view;
            // From here on the image belongs to the view, so the test neither reads nor deletes it
            // after this block.
            view.ownsImage = true;
            view.setImage(image, QPoint(), false);
        }
    }

    void scrollAreaHintHeight()
    {
        ScrollArea area;
        const QSize base = area.sizeHint();
        area.setHintHeight(0);
        // Zero is a real height and not a request for the default; that is what -1 is for, as the
        // next check shows.
        QCOMPARE(area.sizeHint(), QSize(base.width(), 0));
        area.setHintHeight(-1);
        QCOMPARE(area.sizeHint(), base);
    }

    void disabledTextEditIsTranslucent()
    {
        PlainTextEdit edit;
        edit.resize(100, 50);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(edit.graphicsEffect());
        QVERIFY(effect);
        edit.setEnabled(false);
        // grab() renders the widget at once, so an update made while painting has happened before
        // the opacity is read.
        edit.grab();
        QCOMPARE(effect->opacity(), 0.6);
        edit.setEnabled(true);
        edit.grab();
        QCOMPARE(effect->opacity(), 1.0);
    }

    // The delegate shows the selected entry through State_Active and drops State_Selected. A
    // selected entry therefore gains the active flag even in an inactive window, and a plain entry
    // loses it even in an active one.
    void previewDelegateMarksOnlyTheSelectedEntry_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("expected");
        const int sel = QStyle::State_Selected, act = QStyle::State_Active, en = QStyle::State_Enabled;
        QTest::newRow("selected in active window") << (sel | act | en) << (act | en);
        QTest::newRow("selected in inactive window") << (sel | en) << (act | en);
        QTest::newRow("plain in active window") << (act | en) << en;
    }
    void previewDelegateMarksOnlyTheSelectedEntry()
    {
        QFETCH(int, state);
        QFETCH(int, expected);
        QStyleOptionViewItem option;
        option.state = QStyle::State(state);
        QCOMPARE(int(PreviewDelegate::adjustedOption(option).state), expected);
    }

    void centreButtonStyle_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("iconLeft");
        QTest::newRow("enabled with text") << true << "Open" << 255 << 9;
        QTest::newRow("disabled with text") << false << "Open" << 150 << 9;
        // Without text the icon is centred in the 100 px button, so its left edge is at 42. With
        // text it starts at 9.
        QTest::newRow("icon only") << true << "" << 255 << (100 - 16) / 2;
    }
    void centreButtonStyle()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(int, alpha);
        QFETCH(int, iconLeft);
        CenterBtnStyle *style = CenterBtnStyle::instance();
        // The style is one shared object; asking twice gives the same pointer.
        QCOMPARE(style, CenterBtnStyle::instance());
        QCOMPARE(style->pixelMetric(QStyle::PM_SmallIconSize), 18);

        QStyleOptionButton option;
        option.rect = QRect(0, 0, 100, 30);
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        option.icon = QIcon(QPixmap::fromImage(filled(QSize(16, 16), Qt::red)));
        option.iconSize = QSize(16, 16);
        option.text = text;
        // The text is made transparent in the normal and the disabled colour group, so the alpha
        // and the left edge measured below come from the icon alone.
        option.palette.setColor(QPalette::ButtonText, Qt::transparent);
        option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::transparent);
        option.fontMetrics = QFontMetrics(QFont());
        option.direction = Qt::LeftToRight;

        QImage canvas(100, 30, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and leftover pixels would spoil both measurements.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        style->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, nullptr);
        // The painter must be finished before the canvas is read.
        painter.end();
        // A difference of 2 is allowed for rounding when the icon is blended into the
        // premultiplied canvas.
        QVERIFY2(qAbs(maxAlpha(canvas) - alpha) <= 2, qPrintable(QString::number(maxAlpha(canvas))));
        QCOMPARE(firstOpaqueColumn(canvas), iconLeft);
    }
};

QTEST_MAIN(TestButtonsViews)
#include "tst_buttonsviews.moc"
