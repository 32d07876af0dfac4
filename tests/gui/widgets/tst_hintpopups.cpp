/*
 * Checks where the hint overlays place themselves, when they agree to be shown and what they store
 * once dismissed or used. Each test puts overlays into a shown parent window and drives them with
 * clicks, moved targets or hand-made animation ticks. What carries over from one overlay to the
 * next is kept in QSettings: popups under a hash of their text, stickers under a given name with a
 * count. init() clears those settings and the shell hooks, so tests do not depend on each other's
 * order.
 */
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/shellhooks.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// Works out the settings key on its own, so a change of the key format in the widgets fails here.
// The hash is taken over UTF-8 bytes, which matters for the Cyrillic hint text used below.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A shown top-level window of a given size to hold the overlays.
struct Window
{
    // Already shown when overlays are added, so a child appears only after its own show(). Tests
    // declare the window first: locals are destroyed in reverse order, and the children on the
    // stack must go before their parent.
    QWidget widget;
    explicit Window(QSize size = QSize(1000, 700))
    {
        widget.resize(size);
        widget.show();
    }
};

// Reads the current alpha back from the frame's style sheet, or -1 if the sheet has another form.
// The -2 drops the closing ");", so a sheet ending in "0, 252);" gives 252.
int frameAlpha()
{
    const QString sheet = FrameOutline::instance()->styleSheet();
    const QString prefix = QStringLiteral("border-color: rgba(255, 127, 0, ");
    if (!sheet.startsWith(prefix) || !sheet.endsWith(QLatin1String(");")))
        return -1;
    return sheet.mid(prefix.size(), sheet.size() - prefix.size() - 2).toInt();
}
}

class TestHintPopups : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Resetting the hooks is essential, since the strip
    // hook captures a local widget by reference and must not be called after that test has ended.
    void init()
    {
        QSettings settings;
        for (const char *group : {"Popup", "PopupArrow", "NewSticker"})
            settings.remove(group);
        ShellHooks::setTutorialActive({});
        ShellHooks::setPreviewStrip({});
        setMainWindowWidget(nullptr);
    }

    void popupSitsAboveThePreviewStrip_data()
    {
        QTest::addColumn<int>("strip");   // -1 none, 0 hidden, else its height
        QTest::addColumn<QPoint>("expected");
        // For a 1000 x 700 parent and a 398 x 119 popup this leaves 355 px at the right (1000 -
        // 247 - 398) and 60 px below (700 - 521 - 119). Both gaps stay the same on a resize, so
        // the popup moves by the full 200 and 100. A visible strip of 100 lifts it to 421.
        QTest::newRow("no strip") << -1 << QPoint(247, 521);
        QTest::newRow("hidden strip") << 0 << QPoint(247, 521);
        QTest::newRow("strip 100 px") << 100 << QPoint(247, 421);
    }
    void popupSitsAboveThePreviewStrip()
    {
        QFETCH(int, strip);
        QFETCH(QPoint, expected);
        Window window;
        QWidget preview(&window.widget);
        // The hidden strip still gets a height of 80, which shows that visibility counts and not
        // just size.
        preview.resize(1000, strip > 0 ? strip : 80);
        preview.setVisible(strip > 0);
        if (strip >= 0)
            ShellHooks::setPreviewStrip([&preview] { return &preview; });
        PopupWidget popup(&window.widget);
        QCOMPARE(popup.size(), QSize(398, 119));
        QCOMPARE(popup.objectName(), QStringLiteral("PopupWidget"));
        popup.setText("Drag the photo to move it");
        popup.showOnce();
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.pos(), expected);

        // It follows its parent's size.
        window.widget.resize(1200, 800);
        QCOMPARE(popup.pos(), expected + QPoint(200, 100));
    }

    void popupShowOnce_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("tutorial");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored") << QVariant() << false << true;
        QTest::newRow("false stored") << QVariant(false) << false << true;
        QTest::newRow("dismissed") << QVariant(true) << false << false;
        QTest::newRow("tutorial running") << QVariant() << true << false;
    }
    void popupShowOnce()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, tutorial);
        QFETCH(bool, shown);
        const QString text = QStringLiteral("Hold the mouse button to compare with the original");
        // An invalid QVariant stands for "nothing stored", so that row writes no key. That differs
        // from the row which stores false.
        if (stored.isValid())
            QSettings().setValue("Popup/" + md5(text), stored);
        ShellHooks::setTutorialActive([tutorial] { return tutorial; });
        Window window;
        PopupWidget popup(&window.widget);
        popup.hide();
        popup.setText(text);
        popup.showOnce();
        QCOMPARE(popup.isVisible(), shown);
    }

    void closingRemembersOnlyWithTheBoxTicked_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }
    void closingRemembersOnlyWithTheBoxTicked()
    {
        QFETCH(bool, ticked);
        const QString text = QStringLiteral("Привет: a hint in another language");
        Window window;
        {
            PopupWidget popup(&window.widget);
            popup.setText(text);
            popup.showOnce();
            popup.showBox()->setChecked(ticked);
            QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
            QVERIFY(!popup.isVisible());
        }
        QSettings settings;
        // Without the tick the key must be missing altogether, not stored as false.
        QCOMPARE(settings.contains("Popup/" + md5(text)), ticked);
        // A later session with the same text.
        PopupWidget again(&window.widget);
        again.hide();
        again.setText(text);
        again.showOnce();
        QCOMPARE(again.isVisible(), !ticked);
    }

    void hideAfterKeepsARunningCountdown()
    {
        Window window;
        PopupWidget popup(&window.widget);
        popup.hide();
        popup.hideAfter(5000);
        QVERIFY(!popup.hideTimer().isActive());   // hidden: nothing to count down

        popup.showOnce();
        popup.hideAfter(5000);
        QVERIFY(popup.hideTimer().isActive());
        const int id = popup.hideTimer().timerId();
        // The second, shorter request must leave the first countdown alone: same timer id and
        // still 5000 ms. A time of 0, tried below, hides at once and stops the timer.
        popup.hideAfter(1000);
        QCOMPARE(popup.hideTimer().timerId(), id);
        QCOMPARE(popup.hideTimer().interval(), 5000);

        popup.hideAfter(0);
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.hideTimer().isActive());
    }

    void arrowPointsAtItsTarget()
    {
        Window window;
        QWidget panel(&window.widget);
        panel.setGeometry(300, 100, 400, 400);
        QWidget target(&panel);
        target.setGeometry(200, 100, 60, 40);   // (500, 200) in the window
        panel.show();
        PopupWidgetArrow popup(&window.widget);
        QCOMPARE(popup.size(), QSize(305, 67));
        popup.setText("Compare with the original");
        popup.showFor(&target, 10);
        QVERIFY(popup.isVisible());
        // The popup is 305 wide and ends 10 px left of the target: 500 - 10 - 305 = 185. It is
        // centred on the target's middle at y = 220: 220 - 67 / 2 = 187 in whole numbers.
        QCOMPARE(popup.pos(), QPoint(185, 187));

        target.move(200, 150);
        QCOMPARE(popup.pos(), QPoint(185, 237));
    }

    void arrowShowsEachTextOnce()
    {
        const QString text = QStringLiteral("Undo the last step here");
        Window window;
        QWidget target(&window.widget);
        target.setGeometry(600, 300, 40, 40);
        {
            PopupWidgetArrow popup(&window.widget);
            popup.setText(text);
            popup.showFor(&target, 0);
            QVERIFY(popup.isVisible());
            // A click on the popup itself dismisses it and stores its text as seen; there is no
            // box to tick as in PopupWidget.
            QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(20, 20));
            QVERIFY(!popup.isVisible());
        }
        QCOMPARE(QSettings().value("PopupArrow/" + md5(text)).toBool(), true);
        PopupWidgetArrow again(&window.widget);
        again.hide();
        again.setText(text);
        again.showFor(&target, 0);
        QVERIFY(!again.isVisible());
        // Another text is still shown.
        again.setText(text + "!");
        again.showFor(&target, 0);
        QVERIFY(again.isVisible());
    }

    void stickerGoesAwayAfterTheThirdUse()
    {
        Window window;
        QPushButton button(&window.widget);
        button.setGeometry(40, 60, 120, 50);
        button.show();
        {
            auto *sticker = new NewSticker(&window.widget);
            QCOMPARE(sticker->size(), QSize(34, 15));
            QVERIFY(sticker->testAttribute(Qt::WA_TransparentForMouseEvents));
            sticker->attachTo(&button, "sunraysButton");
            connect(&button, &QPushButton::clicked, sticker, &NewSticker::markUsed);
            QVERIFY(sticker->isVisible());
            button.move(40, 61);   // any event of the target places the badge
            QCOMPARE(sticker->pos(), QPoint(40 + 120 - 34 - 8, 61 + 7));

            QTest::mouseClick(&button, Qt::LeftButton);
            QTest::mouseClick(&button, Qt::LeftButton);
            QVERIFY(sticker->isVisible());
            QCOMPARE(QSettings().value("NewSticker/sunraysButton").toInt(), 2);
            // The third use hides the sticker and makes it let go of its target. The fourth click
            // below must leave the stored count at 3.
            QTest::mouseClick(&button, Qt::LeftButton);
            QVERIFY(!sticker->isVisible());
            QVERIFY(!sticker->targetWidget());
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(QSettings().value("NewSticker/sunraysButton").toInt(), 3);
            delete sticker;
        }
        // The next start.
        NewSticker later(&window.widget);
        later.attachTo(&button, "sunraysButton");
        QVERIFY(!later.isVisible());
        QVERIFY(!later.targetWidget());
    }

    void frameOutlinesLabelAndSlider()
    {
        Window window;
        setMainWindowWidget(&window.widget);
        QWidget panel(&window.widget);
        panel.setGeometry(0, 0, 400, 300);
        panel.show();
        QWidget label(&panel);
        label.setGeometry(10, 100, 60, 20);
        QWidget slider(&panel);
        slider.setGeometry(80, 96, 150, 28);
        label.show();
        slider.show();

        FrameOutline::highlight(&label, &slider, 0);
        FrameOutline *frame = FrameOutline::instance();
        QVERIFY(frame);
        QCOMPARE(frame->parentWidget(), &panel);
        QVERIFY(frame->isVisible());
        QVERIFY(frame->isAnimating());
        // Left is 10 - 5 and top is 96 - 2, taken from the higher slider. The width is 229 - 10 +
        // 10, from the label's left to the slider's last pixel plus 10, and the height 28 + 6. The
        // last argument of highlight() widens this on all sides, as the second highlight below
        // shows with 2.
        QCOMPARE(frame->geometry(), QRect(5, 94, 229, 34));
        QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Fade in over 0.5 s, hold until 3.5 s, fade out to 10 until 6.5 s, then hide.
        QVector<int> alpha;
        // No events are processed in this loop, so the frame's own timer cannot add ticks. The
        // limit of 1000 ends the loop if the animation never stops, and -2 marks a hidden frame.
        while (frame->isAnimating() && alpha.size() < 1000) {
            frame->advance();
            alpha << (frame->isVisible() ? frameAlpha() : -2);
        }
        // One tick is 0.016 s: 406 ticks reach 6.496 s and the 407th is the first past 6.5 s. The
        // first alpha is 255 * 0.016 / 0.5 = 8.16, cut to 8.
        QCOMPARE(alpha.size(), 407);
        QCOMPARE(alpha.first(), 8);
        QCOMPARE(alpha[30], 252);   // t = 0.496
        for (int i = 31; i < 218; ++i)
            QCOMPARE(alpha[i], 255);
        for (int i = 218; i < 406; ++i) {
            QVERIFY2(alpha[i] < 255 && alpha[i] >= 10, qPrintable(QString::number(i)));
            QVERIFY(alpha[i] <= alpha[i - 1]);
        }
        QCOMPARE(alpha[405], 10);
        QCOMPARE(alpha.last(), -2);
        QCOMPARE(frameAlpha(), 0);
        QVERIFY(!frame->firstWidget());
        QVERIFY(!frame->secondWidget());

        // A new highlight starts again from the beginning, on the new widgets.
        FrameOutline::highlight(&slider, &slider, 2);
        QCOMPARE(frame->geometry(), QRect(80 - 7, 96 - 4, 149 + 10 + 4, 28 + 6 + 4));
        frame->advance();
        // Alpha 8 is the first step again, so the clock restarted with the new highlight.
        QCOMPARE(frameAlpha(), 8);
        slider.move(90, 96);   // follows its widgets
        QCOMPARE(frame->x(), 83);
        FrameOutline::hideHighlight();
        QVERIFY(!frame->isVisible());
    }
};

QTEST_MAIN(TestHintPopups)
#include "tst_hintpopups.moc"
