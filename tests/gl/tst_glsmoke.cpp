// test-labels: gl
#include "testsupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

// Proves the GL test wiring: an OpenGL 2.0 compatibility context exists under Xvfb.
class TestGlSmoke : public QObject
{
    Q_OBJECT
private slots:
    void compatibilityContext()
    {
        // The version asked for is a floor, since a driver may hand back a newer context.
        QSurfaceFormat format;
        format.setVersion(2, 0);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        QOpenGLContext context;
        context.setFormat(format);
        QVERIFY(context.create());
        QOffscreenSurface surface;
        // The surface takes the format the context really got, because makeCurrent needs the two
        // to be compatible.
        surface.setFormat(context.format());
        surface.create();
        QVERIFY(context.makeCurrent(&surface));
        QOpenGLFunctions *f = context.functions();
        // QByteArray copies the string, and a null result becomes an empty array that the check
        // below rejects.
        const QByteArray renderer(reinterpret_cast<const char *>(f->glGetString(GL_RENDERER)));
        const QByteArray version(reinterpret_cast<const char *>(f->glGetString(GL_VERSION)));
        qInfo() << "renderer" << renderer << "version" << version;
        QVERIFY(!renderer.isEmpty());
        const QSurfaceFormat actual = context.format();
        // 4.5 passes on its major number and 2.0 on the second half, while 1.4 fails.
        QVERIFY(actual.majorVersion() > 2 || (actual.majorVersion() == 2 && actual.minorVersion() >= 0));
        context.doneCurrent();
    }
};

QTEST_MAIN(TestGlSmoke)
#include "tst_glsmoke.moc"
