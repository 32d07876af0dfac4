/*
 * Checks a yes/no question dialog: which buttons it shows, the answer each way of ending it gives,
 * and when that answer is remembered. An answer is 1 for Yes, 0 for No and -1 for a closed window.
 * Remembered answers live in QSettings under the MD5 digest of the question's text, so the text
 * must be set before a key is asked for, stored or loaded. Most runs go through a static runner
 * that stands in for the modal loop. Settings and runner outlive a dialog, so the settings group
 * is emptied before each test and the runner is reset after it.
 */
#include "gui/dialogs/yesnodialog.h"
#include "gui/widgets/drawwidget.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {
const QString Question = QStringLiteral("Remove the effect?");

// Reads what is remembered for a question straight from the settings, with a throwaway dialog used
// only to work out the key. The result is an invalid QVariant if nothing was stored, which callers
// must tell apart from a stored 0.
QVariant stored(const QString &text)
{
    YesNoDialog probe;
    probe.setText(text);
    QSettings settings;
    return settings.value("YesNoDialog/" + probe.rememberKey());
}

// Ends a shown dialog the way a user would, with real mouse and key events where possible. The
// button named must be the visible one. An unknown action does nothing, which the caller notices
// because the dialog stays open.
void act(YesNoDialog *dialog, const QString &action)
{
    if (action == "yes")
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    else if (action == "plainYes")
        QTest::mouseClick(dialog->plainYesButton(), Qt::LeftButton);
    else if (action == "no")
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    else if (action == "close")
        dialog->close();
    else if (action == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
}
}

class TestYesNoDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every data row too, so an answer remembered in one row cannot decide the
        // next.
        QSettings().remove("YesNoDialog");
    }
    void cleanup()
    {
        // The runners set by the tests may capture their local variables by reference, so none may
        // stay installed once the test function has returned.
        YesNoDialog::setRunner({});
    }

    void freshDialog()
    {
        YesNoDialog dialog;
        QCOMPARE(dialog.answer, 0);
        const Qt::WindowFlags flags = dialog.windowFlags();
        // The window type is compared through the mask, because Qt::Window shares its bit with
        // other types and testFlag() alone could not tell them apart.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        // isHidden() is used because the dialog has not been shown: isVisible() would be false for
        // the buttons that are meant to appear as well.
        QVERIFY(dialog.showBox()->isHidden());
        QVERIFY(dialog.plainYesButton()->isHidden());
        QVERIFY(!dialog.yesButton()->isHidden());
        QVERIFY(!dialog.noButton()->isHidden());
        QCOMPARE(dialog.showBox()->text(), QStringLiteral("Don't show again"));
        auto *iconView = dialog.findChild<DrawWidget *>("widget");
        QVERIFY(iconView && iconView->image && !iconView->image->isNull());
        QCOMPARE(iconView->image->size(), QSize(36, 36));
    }

    // Every way of ending a run, with and without "Don't show again".
    void endingARun_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("boxChecked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QVariant>("remembered");
        // An invalid QVariant stands for "no entry in the settings".
        const QVariant nothing;
        QTest::newRow("yes") << "yes" << false << 1 << nothing;
        QTest::newRow("yes remembered") << "yes" << true << 1 << QVariant(1);
        QTest::newRow("plain yes remembered") << "plainYes" << true << 1 << QVariant(1);
        QTest::newRow("no") << "no" << false << 0 << nothing;
        QTest::newRow("no remembered") << "no" << true << 0 << QVariant(0);
        // Closing gives -1, so a caller can tell it from a No, which is 0.
        QTest::newRow("close") << "close" << false << -1 << nothing;
        // Closing the window is no answer: nothing is remembered, least of all a Yes.
        QTest::newRow("close with box") << "close" << true << -1 << nothing;
        QTest::newRow("escape") << "escape" << false << 0 << nothing;
        // Escape answers No like the button does, but does not store it even with the box checked.
        // Only a click on a button remembers.
        QTest::newRow("escape with box") << "escape" << true << 0 << nothing;
    }
    void endingARun()
    {
        QFETCH(QString, action);
        QFETCH(bool, boxChecked);
        QFETCH(int, answer);
        QFETCH(QVariant, remembered);

        YesNoDialog dialog;
        dialog.setText(Question);
        dialog.setShowBoxVisible(true);
        // Only one of the two Yes buttons is shown at a time, so the plain one must be switched in
        // before it can be clicked.
        dialog.setYesHighlighted(action != "plainYes");
        dialog.showBox()->setChecked(boxChecked);
        bool ran = false;
        // Takes the place of the modal loop inside exec(), so it has to show the dialog itself. A
        // failed check in here leaves only the lambda, not the test.
        YesNoDialog::setRunner([&](YesNoDialog *d) {
            ran = true;
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            act(d, action);
            QVERIFY(!d->isVisible());
        });
        dialog.exec();
        // Without this, a run that skipped the runner could pass the "no" row, since a fresh
        // dialog's answer is 0 already.
        QVERIFY(ran);
        QCOMPARE(dialog.answer, answer);
        const QVariant value = stored(Question);
        // Validity is compared first because toInt() turns a missing value into 0, which would
        // look like a remembered No.
        QCOMPARE(value.isValid(), remembered.isValid());
        if (remembered.isValid())
            QCOMPARE(value.toInt(), remembered.toInt());

        // A second dialog with the same text must find the answer through the settings alone. With
        // nothing stored, loading returns false and leaves the answer at 0.
        YesNoDialog later;
        later.setText(Question);
        QCOMPARE(later.loadRememberedAnswer(), remembered.isValid());
        QCOMPARE(later.answer, remembered.isValid() ? remembered.toInt() : 0);
    }

    // The real modal loop ends when a button hides the dialog or the window closes.
    void modalLoopEnds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << "yes" << 1;
        QTest::newRow("no") << "no" << 0;
        QTest::newRow("close") << "close" << -1;
    }
    void modalLoopEnds()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        YesNoDialog dialog;
        dialog.setText(Question);
        // No runner is installed here. The zero timer cannot fire before exec() below has its
        // event loop running, so the dialog is ended from inside the loop.
        QTimer::singleShot(0, &dialog, [&] {
            if (action == "yes")
                dialog.yesButton()->click();
            else if (action == "no")
                dialog.noButton()->click();
            else
                dialog.close();
        });
        dialog.exec();
        QCOMPARE(dialog.answer, answer);
    }

    void rememberedAnswersAreKeyedByTextDigest()
    {
        YesNoDialog dialog;
        dialog.setText("abc");
        QCOMPARE(dialog.rememberKey(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        dialog.rememberAnswer(0);
        QCOMPARE(QSettings().value("YesNoDialog/900150983cd24fb0d6963f7d28e17f72").toInt(), 0);

        // Non-ASCII text is hashed as UTF-8.
        dialog.setText(QString::fromUtf8("\xc3\xa9"));
        QCOMPARE(dialog.rememberKey(), QString::fromLatin1(QCryptographicHash::hash("\xc3\xa9", QCryptographicHash::Md5).toHex()));

        YesNoDialog other;
        // One letter differs, so the digest does too, and the answer stored for "abc" is not
        // found.
        other.setText("abd");
        QVERIFY(!other.loadRememberedAnswer());
        QCOMPARE(other.answer, 0);

        // A stored value that is no number reads as No.
        QSettings().setValue("YesNoDialog/" + other.rememberKey(), "garbage");
        // Starts from 1 so that the 0 below can only come from the load.
        other.answer = 1;
        QVERIFY(other.loadRememberedAnswer());
        QCOMPARE(other.answer, 0);
    }

    void okOnlyAndCaptions()
    {
        YesNoDialog dialog;
        dialog.setText("Done.");
        // The caption goes to both Yes buttons, so it survives a change between the highlighted
        // and the plain one.
        dialog.setYesText("Apply");
        QCOMPARE(dialog.yesButton()->text(), QStringLiteral("Apply"));
        QCOMPARE(dialog.plainYesButton()->text(), QStringLiteral("Apply"));
        dialog.setNoText("Keep");
        QCOMPARE(dialog.noButton()->text(), QStringLiteral("Keep"));

        dialog.setYesHighlighted(false);
        QVERIFY(dialog.yesButton()->isHidden());
        QVERIFY(!dialog.plainYesButton()->isHidden());
        QCOMPARE(dialog.plainYesButton()->text(), QStringLiteral("Apply"));

        dialog.setYesHighlighted(true);
        dialog.setOkOnly();
        QCOMPARE(dialog.yesButton()->text(), QStringLiteral("OK"));
        QVERIFY(dialog.plainYesButton()->isHidden());
        QVERIFY(dialog.noButton()->isHidden());
        YesNoDialog::setRunner([](YesNoDialog *d) {
            d->show();
            const auto buttons = d->findChildren<QPushButton *>();
            // Counts the visible buttons of the whole dialog, so that a leftover plain Yes or No
            // would be caught as well as a missing OK.
            QCOMPARE(std::count_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); }), 1L);
            // OK is the Yes button under another caption, hence the answer 1.
            d->yesButton()->click();
        });
        dialog.exec();
        QCOMPARE(dialog.answer, 1);
    }

    void focusGoesToTheShownYesButton_data()
    {
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("accent") << true;
        QTest::newRow("plain") << false;
    }
    void focusGoesToTheShownYesButton()
    {
        QFETCH(bool, highlighted);
        YesNoDialog dialog;
        dialog.setYesHighlighted(highlighted);
        // Focus is asked for before the window exists on screen, and must still be there once it
        // is shown and active.
        dialog.focusYesButton();
        dialog.show();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // check has to wait for activation.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPushButton *expected = highlighted ? dialog.yesButton() : dialog.plainYesButton();
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(dialog.focusWidget(), expected);
    }
};

QTEST_MAIN(TestYesNoDialog)
#include "tst_yesnodialog.moc"
