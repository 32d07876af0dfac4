/*
 * Checks the headers and the sliding strength popup as widgets on their own, without a main
 * window. The header tests read spacers, labels and pictures through accessors, and the help links
 * go to a handler that is put in place before each test and restored after it. The popup tests
 * call the animation's tick by hand in place of waiting for its timer, so position and opacity can
 * be compared after every step. A shared fixture starts the sliding tests from a hidden popup at a
 * known place inside a shown panel.
 */
#include "gui/widgets/drawwidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/shell/urlopener.h"
#include "testsupport.h"
#include "onlineguard.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QtTest>

namespace {
// A hidden strength popup at (300, 50) in a shown panel.
struct SlidingPopup
{
    // The order matters: the popup is a child of the panel and both are members. Members are
    // destroyed in reverse, so the popup leaves its parent first and the panel does not try to
    // delete it.
    QWidget panel;
    EffectsSlider popup{&panel};
    SlidingPopup()
    {
        panel.resize(600, 200);
        // The panel is shown because a child counts as visible only when its parent is; the popup
        // itself is hidden last, so that a slide-in has something to do.
        panel.show();
        popup.move(300, 50);
        popup.hide();
    }
};
}

class TestPanelHeaders : public QObject
{
    Q_OBJECT
private:
    // Filled by the handler that init installs, and emptied before each test and each data row, so
    // a count of 1 means one link from the present row.
    QList<QUrl> opened;

private slots:
    void init()
    {
        opened.clear();
        UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void cleanup()
    {
        OnlineGuard::restoreHandlers();
    }

    void headerSpacers()
    {
        Header header;
        const auto &ui = header.form();
        QVERIFY(ui.headerQuestionButton->isHidden());
        // The spacer makes up for the help button: 41 wide without it and 9 with it, which keeps
        // the title in place. Taking the link away again hides the button but leaves the spacer at
        // 9.
        QCOMPARE(ui.horizontalSpacer->sizeHint(), QSize(41, 0));
        QCOMPARE(ui.headerLabel->font().pixelSize(), 13);

        header.setQuestionLink("https://tessaly.example/help/crop");
        QVERIFY(!ui.headerQuestionButton->isHidden());
        QCOMPARE(ui.horizontalSpacer->sizeHint(), QSize(9, 0));
        header.setQuestionLink(QString());
        QVERIFY(ui.headerQuestionButton->isHidden());
        QCOMPARE(ui.horizontalSpacer->sizeHint(), QSize(9, 0));

        header.hideArrowButton();
        QVERIFY(ui.headerArrowButton->isHidden());
        QCOMPARE(ui.horizontalSpacer_2->sizeHint(), QSize(41, 0));

        QSignalSpy back(&header, &Header::arrowButtonClicked);
        // The arrow button is hidden by now, so its signal is raised directly; the header still
        // has to pass it on.
        emit ui.headerArrowButton->clicked();
        QCOMPARE(back.count(), 1);
    }

    void helpClick_data()
    {
        // An empty second column means that nothing may be opened. Only https links get through;
        // in the tolerant row a blank in the text is accepted and arrives as %20.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opens");
        QTest::newRow("https") << "https://tessaly.example/help/crop?lang=en"
                               << "https://tessaly.example/help/crop?lang=en";
        QTest::newRow("tolerant text") << "https://tessaly.example/help/red eye"
                                       << "https://tessaly.example/help/red%20eye";
        QTest::newRow("plain http refused") << "http://tessaly.example/help" << "";
        QTest::newRow("file refused") << "file:///etc/passwd" << "";
        QTest::newRow("no scheme refused") << "tessaly.example/help" << "";
        QTest::newRow("no link") << "" << "";
    }
    void helpClick()
    {
        QFETCH(QString, link);
        QFETCH(QString, opens);
        Header header;
        header.setQuestionLink(link);
        // The capture starts after the link is set, so it holds only what the click itself logs.
        TestSupport::LogCapture log;
        QTest::mouseClick(header.form().headerQuestionButton, Qt::LeftButton);
        if (opens.isEmpty()) {
            QVERIFY(opened.isEmpty());
            // A refused link has to leave a message, while a header without any link stays silent:
            // both are one comparison, true for the http, file and scheme-less rows and false for
            // the empty one.
            QCOMPARE(log.contains("Refusing"), !link.isEmpty());
        } else {
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().toString(QUrl::FullyEncoded), opens);
        }
    }

    void toolHeaderTypes()
    {
        ToolHeader header;
        const char *texts[4] = {"RETOUCH", "TOOLS", "TEXT AND FRAMES", "EFFECTS"};
        for (int type = 0; type < 4; ++type) {
            header.setType(type);
            QCOMPARE(header.label()->text(), QString(texts[type]));
            QVERIFY(header.pictureWidget()->image);
            QCOMPARE(header.pictureWidget()->image->size(), QSize(328, 69));
        }
        const QImage *last = header.pictureWidget()->image;
        // Types outside 0 to 3 are ignored, so the text and even the address of the picture stay
        // those of type 3.
        header.setType(4);
        header.setType(-1);
        QCOMPARE(header.label()->text(), QStringLiteral("EFFECTS"));
        QCOMPARE(header.pictureWidget()->image, last);
        QCOMPARE(header.label()->geometry(), QRect(13, 20, 281, 31));
        QCOMPARE(header.label()->font().pixelSize(), 15);
    }

    void strengthSliderSignals()
    {
        EffectsSlider popup;
        QCOMPARE(popup.value(), 100);
        QCOMPARE(popup.opacity(), 0.0);
        QVERIFY(!popup.slider()->graphicsEffect());   // only the popup's own effect
        QSignalSpy spy(&popup, &EffectsSlider::valueChanged);
        // Values set by the program are silent, and so is a new default. What a user could do on
        // the slider is reported: 45 and 50 make two signals, and the reset to 70 makes the third.
        popup.setValue(40);
        QCOMPARE(popup.value(), 40);
        QCOMPARE(spy.count(), 0);
        popup.setDefaultValue(70);
        QCOMPARE(spy.count(), 0);
        popup.slider()->setValue(45);
        popup.slider()->setValue(50);
        QCOMPARE(spy.count(), 2);
        popup.resetToDefault();
        QCOMPARE(popup.value(), 70);
        QCOMPARE(spy.count(), 3);
        QSignalSpy hidden(&popup, &EffectsSlider::hiden);
        QTest::mouseClick(popup.hideButton(), Qt::LeftButton);
        QCOMPARE(hidden.count(), 1);
        popup.slider()->grab();   // paints without its removed effect
    }

    // No event loop runs between the calls here, so the popup's own timer cannot add a tick and
    // each position is exact.
    void slideTicks()
    {
        SlidingPopup fixture;
        EffectsSlider &popup = fixture.popup;

        popup.slideIn();
        QVERIFY(popup.isVisible());
        QVERIFY(popup.isAnimating());
        popup.slideIn();   // already visible: nothing
        // Ten ticks: 50 px to the left and fully opaque.
        for (int tick = 1; tick <= 10; ++tick) {
            QVERIFY(popup.isAnimating());
            popup.animationTimeout();
            // Each tick moves 5 px and adds 0.1 to the opacity: after tick 3 the popup is at 285
            // with 0.3. The opacity is compared with a tolerance because tenths do not add up
            // exactly in floating point.
            QCOMPARE(popup.x(), 300 - 5 * tick);
            QVERIFY(qAbs(popup.opacity() - 0.1 * tick) < 1e-6);
        }
        QVERIFY(!popup.isAnimating());
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.pos(), QPoint(250, 50));

        // The way out mirrors the way in: ten ticks return the popup to 300 with opacity 0, and
        // then it is hidden.
        popup.slideOut();
        for (int tick = 1; tick <= 10; ++tick)
            popup.animationTimeout();
        QVERIFY(!popup.isAnimating());
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.pos(), QPoint(300, 50));
        QCOMPARE(popup.opacity(), 0.0);
        popup.slideOut();   // already hidden: nothing
        QVERIFY(!popup.isAnimating());

        // Shifted while hidden, so that the next slide-in ends where it was placed.
        popup.move(200, 50);
        popup.shiftWhenHidden();
        // Hidden at 200, the popup is moved 50 px right to 250; the next slide-in takes those 50
        // px off and ends at 200.
        QCOMPARE(popup.x(), 250);
    }

    void slideOutDuringSlideIn()
    {
        SlidingPopup fixture;
        EffectsSlider &popup = fixture.popup;
        popup.setShown(true);
        for (int tick = 0; tick < 4; ++tick)
            popup.animationTimeout();
        // Changing the request halfway does not turn the movement round. Four ticks are done, the
        // next one is the fifth and ends the slide, which leaves the popup visible at 300 - 5 * 5
        // = 275 with opacity 0.5.
        popup.setShown(false);
        popup.animationTimeout();
        QVERIFY(!popup.isAnimating());
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.x(), 275);
        QVERIFY(qAbs(popup.opacity() - 0.5) < 1e-6);
        // Opacity stays where it is: no shift for a visible popup.
        popup.shiftWhenHidden();
        QCOMPARE(popup.x(), 275);
    }
};

QTEST_MAIN(TestPanelHeaders)
#include "tst_panelheaders.moc"
