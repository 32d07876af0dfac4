// The web entries of the real main window when no browser takes the address: the desktop's
// opener is found but fails, and the user is told which address could not be opened.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "gui/panels/composition/compositionwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/buttons.h"
#include "onlineguard.h"
#include "toolframeharness.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;

class TestWebEntriesEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir m_bin;
    QByteArray m_path;
    QStringList m_warnings;

    // The only program on the search path is an opener that ends with exitCode.
    void useOpener(int exitCode)
    {
        QFile opener(m_bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script works with the reduced PATH because /bin/sh is named in full and echo is
        // built into the shell. Exit code 3 makes its last line "exit 3".
        opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n")
                         .arg(m_bin.filePath(QStringLiteral("asked")))
                         .arg(exitCode)
                         .toUtf8());
        // Closing writes out the buffered text, and Linux refuses to run a file that is still open
        // for writing.
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QStringList asked() const
    {
        QFile file(m_bin.filePath(QStringLiteral("asked")));
        // No file yet means that the opener has not been asked, so callers can poll this while the
        // script is starting.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()));
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            m_warnings << title + QLatin1Char('|') + text;
        });
    }

    void cleanupTestCase()
    {
        qputenv("PATH", m_path);
        MainWindow::setWarningRunner(nullptr);
        OnlineGuard::restoreHandlers();
    }

    void failedOpenIsReported_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help menu, no browser") << "help" << 3;
        QTest::newRow("tools tab, opener fails") << "fgExtract" << 4;
        QTest::newRow("help menu, browser opened") << "help" << 0;
    }

    void failedOpenIsReported()
    {
        QFETCH(QString, entry);
        QFETCH(int, exitCode);
        useOpener(exitCode);
        // The script appends, so an address from the previous row would otherwise be counted
        // again.
        QFile::remove(m_bin.filePath(QStringLiteral("asked")));
        m_warnings.clear();
        // The real opener, not the tests' recording one.
        UrlOpener::setHandler({});
        // The empty list leaves the real panels in place; the cast to CompositionWidget below
        // depends on that.
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        if (entry == QLatin1String("help")) {
            window->form()->actionSamples->trigger();
        } else {
            QTest::mouseClick(window->form()->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
            auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
            QVERIFY(page && page->fgExtractButton->isVisible());
            QTest::mouseClick(page->fgExtractButton, Qt::LeftButton);
        }
        // The opener is a separate process and finishes in its own time, hence the polling.
        QTRY_COMPARE(asked().size(), 1);
        QVERIFY(asked().first().startsWith(QStringLiteral("https://")));
        if (exitCode == 0) {
            // A warning that must not come cannot be polled for, so a late one gets 200 ms to show
            // up.
            QTest::qWait(200);
            QVERIFY(m_warnings.isEmpty());
        } else {
            QTRY_COMPARE(m_warnings.size(), 1);
            // The end of the message must be the very address the script received, not merely some
            // address.
            QVERIFY2(m_warnings.first().endsWith(QStringLiteral("could not be opened:\n") + asked().first()),
                     qPrintable(m_warnings.first()));
        }
        OnlineGuard::restoreHandlers();
    }
};

QTEST_MAIN(TestWebEntriesEndToEnd)
#include "tst_webentriese2e.moc"
