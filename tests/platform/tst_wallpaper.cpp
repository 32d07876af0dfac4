// The wallpaper command: gsettings on GNOME-family desktops, found on PATH and
// given the picture as a file URI; other desktops are not supported.
#include "platform/wallpaper.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A shell script named gsettings in a temporary directory stands in for the real program, so the
// tests do not touch the desktop of the machine. The test slots choose PATH and
// XDG_CURRENT_DESKTOP themselves and leave it to cleanup() to restore both.
class TestWallpaper : public QObject
{
    Q_OBJECT
    QTemporaryDir bin;
    // Both old values are read once, before the first test changes the environment.
    QByteArray oldPath;
    QByteArray oldDesktop;

private slots:
    void initTestCase()
    {
        QFile program(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        // A newly created file has no execute permission, and without it the script could not be
        // run as a program.
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        oldPath = qgetenv("PATH");
        oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    }
    // Qt Test calls this after each data row, also when a check failed and the test function
    // returned early.
    void cleanup()
    {
        qputenv("PATH", oldPath);
        qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
        // The runner set in command() refers to a list local to that function, so it must not
        // outlive the call. Null brings back the real runner, which runsTheProgram() needs.
        Wallpaper::setRunner(nullptr);
    }

    void command_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("programOnPath");
        QTest::addColumn<bool>("supported");
        QTest::newRow("GNOME") << "GNOME" << true << true;
        // The variable is a colon-separated list, and here the supported name is only the second
        // entry.
        QTest::newRow("Ubuntu") << "ubuntu:GNOME" << true << true;
        QTest::newRow("Budgie") << "Budgie:GNOME" << true << true;
        QTest::newRow("KDE") << "KDE" << true << false;
        QTest::newRow("no desktop") << "" << true << false;
        // PATH leads to a directory without the program, so the desktop alone is not enough.
        QTest::newRow("no gsettings") << "GNOME" << false << false;
    }
    void command()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, programOnPath);
        QFETCH(bool, supported);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        qputenv("PATH", programOnPath ? bin.path().toUtf8() : QByteArray("/nonexistent"));
        QString program;
        QStringList arguments;
        // The space in the path must come out as %20 in the URI compared below.
        const QString picture = QStringLiteral("/data/My Photos/wallpaper.jpg");
        QCOMPARE(Wallpaper::command(picture, &program, &arguments), supported);
        QStringList keys;
        Wallpaper::setRunner([&keys](const QString &, const QStringList &arguments) {
            // The arguments are "set", the schema, the key and the URI, so index 2 records which
            // key was written. The 0 returned below counts as success.
            keys << arguments.value(2);
            return 0;
        });
        QCOMPARE(Wallpaper::set(picture), supported ? Wallpaper::Result::Done : Wallpaper::Result::Unsupported);
        // The dark style has a picture of its own.
        QCOMPARE(keys, supported ? QStringList({"picture-uri", "picture-uri-dark"}) : QStringList());
        if (!supported)
            return;
        QCOMPARE(program, bin.filePath(QStringLiteral("gsettings")));
        QCOMPARE(arguments, (QStringList{"set", "org.gnome.desktop.background", "picture-uri",
                                         "file:///data/My%20Photos/wallpaper.jpg"}));
    }

    // The real runner: a failing program is a failure, a succeeding one is done; a
    // schema without the dark style's key still sets the wallpaper.
    void runsTheProgram()
    {
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("PATH", bin.path().toUtf8());
        QCOMPARE(Wallpaper::set(QStringLiteral("/tmp/w.jpg")), Wallpaper::Result::Done);
        QFile program(bin.filePath(QStringLiteral("gsettings")));
        // Rewriting the existing file keeps its execute permission, so it is not set again.
        QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The third argument is the key, so the script succeeds for picture-uri and fails for
        // picture-uri-dark. The result must still be Done.
        program.write("#!/bin/sh\n[ \"$3\" = picture-uri ]\n");
        program.close();
        QCOMPARE(Wallpaper::set(QStringLiteral("/tmp/w.jpg")), Wallpaper::Result::Done);
        QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Now the call for picture-uri fails as well, and that one decides the result.
        program.write("#!/bin/sh\nexit 1\n");
        program.close();
        QCOMPARE(Wallpaper::set(QStringLiteral("/tmp/w.jpg")), Wallpaper::Result::Failed);
    }
};

QTEST_MAIN(TestWallpaper)
#include "tst_wallpaper.moc"
