// Every resource the editor's sources name (":/resources/..." and "qrc:///resources/...")
// is in the compiled resources, and the icons named without a picture of their own draw one.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The texts of the sources that name a resource (":/..." or "qrc:///..."), with their files.
QMap<QString, QStringList> namedResources()
{
    QMap<QString, QStringList> named;
    const QRegularExpression pattern(QStringLiteral(R"((?:qrc:|")(?::)?(/+resources/[A-Za-z0-9_./ -]+\.(?:png|PNG|svg|gif|jpg|ico|qss|frag|vert|json|txt|ttf|html|webp)))"));
    QDirIterator it(QStringLiteral(TESSALY_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"), QStringLiteral("*.qss")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The print program and the scan library carry their own resources.
        if (path.contains(QLatin1String("/src/print/")) || path.contains(QLatin1String("/src/scan/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = pattern.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            QString name = match.captured(1);
            while (name.startsWith(QLatin1String("//")))
                name.remove(0, 1);
            named[name] << QDir(QStringLiteral(TESSALY_SOURCE_DIR)).relativeFilePath(path);
        }
    }
    return named;
}

} // namespace

class TestResourcePaths : public QObject
{
    Q_OBJECT

private slots:
    void namedResourcesExist()
    {
        const QMap<QString, QStringList> named = namedResources();
        QVERIFY(named.size() > 50);
        QVERIFY(named.contains(QStringLiteral("/resources/icons/20/miniviewIcon.png")));
        QStringList missing;
        for (auto it = named.begin(); it != named.end(); ++it)
            if (!QFile::exists(QLatin1Char(':') + it.key()))
                missing << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QLatin1Char(')');
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing resources:\n") + missing.join(QLatin1Char('\n'))));
        // The named icons draw something.
        for (const QString &name : {QStringLiteral(":/resources/icons/20/miniviewIcon.png"), QStringLiteral(":/resources/icons/20/chin.png"),
                                    QStringLiteral(":/resources/icons/20/plasticNose.png")}) {
            const QImage icon(name);
            QVERIFY2(!icon.isNull() && icon.size() == QSize(20, 20), qPrintable(name));
            int opaque = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    opaque += qAlpha(icon.pixel(x, y)) > 128;
            QVERIFY2(opaque > 20, qPrintable(name));
        }
    }
};

QTEST_MAIN(TestResourcePaths)
#include "tst_resourcepaths.moc"
