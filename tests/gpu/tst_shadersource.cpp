/*
 * Checks how shader text is assembled from quoted includes: a source is written to a temporary
 * folder and expanded, and the returned string is compared with the expected one. initTestCase()
 * lays down the include files once, and the data rows and the depth test rely on them afterwards.
 * A failed expansion shows as an empty result plus a log message, so the failure cases look at
 * both. The last test expands the resources and checks only the text.
 */
#include "testsupport.h"

#include "render/gl/shadersource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Include expansion of shader sources, over files in a temporary folder and
// over the shipped resources.
class TestShaderSource : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    // Ends in a slash because file names are appended to it by plain concatenation.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // WriteOnly truncates, so main.frag can be rewritten for each data row with nothing left of a
    // longer earlier text. The local QFile closes on return, before expand() reads the file.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        write("leaf.finc", "LEAF");
        write("middle.finc", "M[#include \"leaf.finc\"]");
        write("empty.finc", "");
        write("self.finc", "S #include \"self.finc\"");
        write("ping.finc", "#include \"pong.finc\"");
        write("pong.finc", "#include \"ping.finc\"");
        // A chain of exactly the allowed depth, and one level more.
        for (int i = 0; i < ShaderSource::MaxIncludeDepth; ++i)
            write(QString("chain%1.finc").arg(i), QString("#include \"chain%1.finc\"").arg(i + 1).toUtf8());
        // With a limit of N, chain0 to chainN-1 each include the next and chainN ends the chain.
        // Starting at chain1 nests N files, starting at chain0 nests N + 1.
        write(QString("chain%1.finc").arg(ShaderSource::MaxIncludeDepth), "END");
        write("tooDeep.frag", "#include \"chain0.finc\"");
        write("deepEnough.frag", "#include \"chain1.finc\"");
        // QFile creates no folders, so this has to come before the write below.
        QDir().mkpath(folder() + "sub");
        write("sub/inner.finc", "INNER");
    }

    void expand_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no include") << QByteArray("void main() {}") << "void main() {}" << QString();
        QTest::newRow("two levels") << QByteArray("A #include \"middle.finc\" B") << "A M[LEAF] B" << QString();
        QTest::newRow("same file twice")
            << QByteArray("#include \"leaf.finc\"\n#include \"leaf.finc\"") << "LEAF\nLEAF" << QString();
        QTest::newRow("empty include") << QByteArray("x#include \"empty.finc\"y") << "xy" << QString();
        // The second line has two spaces after #include. Neither form is an error: the text passes
        // through unchanged.
        QTest::newRow("other forms stay")
            << QByteArray("#include <leaf.finc>\n#include  \"leaf.finc\"")
            << "#include <leaf.finc>\n#include  \"leaf.finc\"" << QString();
        QTest::newRow("unterminated") << QByteArray("#include \"leaf.finc") << QString()
                                      << "include shader syntax error: ";
        QTest::newRow("missing include") << QByteArray("#include \"nothere.finc\"") << QString()
                                         << "can't open subshader: ";
        QTest::newRow("outside the folder") << QByteArray("#include \"../leaf.finc\"") << QString()
                                            << "can't open subshader: ";
        // inner.finc does exist there, so the refusal comes from the folder in the name and not
        // from a missing file.
        QTest::newRow("sub folder") << QByteArray("#include \"sub/inner.finc\"") << QString()
                                    << "can't open subshader: ";
        QTest::newRow("includes itself") << QByteArray("#include \"self.finc\"") << QString()
                                         << "nested too deeply";
        QTest::newRow("cycle") << QByteArray("#include \"ping.finc\"") << QString() << "nested too deeply";
    }

    void expand()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        write("main.frag", source);
        TestSupport::LogCapture log;
        const QString result = ShaderSource::expand(folder() + "main.frag", folder());
        QCOMPARE(result, expected);
        // Rows without an expected message are judged by the result alone.
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
    }

    void depthLimit()
    {
        TestSupport::LogCapture log;
        QCOMPARE(ShaderSource::expand(folder() + "deepEnough.frag", folder()), QString("END"));
        // One level too many drops the whole text, not just the part below the limit.
        QVERIFY(ShaderSource::expand(folder() + "tooDeep.frag", folder()).isEmpty());
        QVERIFY(log.contains("nested too deeply"));
    }

    void missingSource()
    {
        TestSupport::LogCapture log;
        QVERIFY(ShaderSource::expand(folder() + "none.frag", folder()).isEmpty());
        QVERIFY(log.contains("can't open shader: "));
    }

    void shippedSourcesExpand()
    {
        const QStringList names = QDir(ShaderSource::ResourceFolder).entryList({"*.vert", "*.frag"});
        // Without a known name in the list, an empty folder would let the loop below pass with
        // nothing checked.
        QVERIFY(names.contains("blur.frag"));
        for (const QString &name : names) {
            const QString text = ShaderSource::expand(ShaderSource::ResourceFolder + name);
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QVERIFY2(!text.contains("#include"), qPrintable(name));
            // The red-eye program has no version line, which means 1.10 as well.
            if (name != QLatin1String("redEyesShader.frag"))
                QVERIFY2(text.startsWith("#version 1"), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestShaderSource)
#include "tst_shadersource.moc"
