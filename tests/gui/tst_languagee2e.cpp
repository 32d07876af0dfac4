// The interface language as a user meets it: with "lang" set to fr, it or de the start-up's
// translators make the real main window's menus, the Composition page and the crop panel
// speak that language (no text of theirs is left in English), and Qt's own dialog buttons
// too; with "en" or no "lang" everything stays English. Screenshots of each language are
// written to the build folder's l10n-screens.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp ../support/widgettexts.cpp
#include "engine.h"
#include "gui/buttons.h"
#include "gui/compositionwidget.h"
#include "gui/cropwidget.h"
#include "gui/mainwindowform.h"
#include "gui/modepanel.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "widgettexts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QXmlStreamReader>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

// English texts of a translation file that its translations change, and every translation.
struct Catalogue
{
    QSet<QString> changedSources;
    QSet<QString> translations;
};

Catalogue readCatalogue(const QString &code)
{
    Catalogue c;
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/translations/tessaly_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return c;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            c.translations.insert(translation);
            if (translation != source)
                c.changedSources.insert(source);
        }
    }
    return c;
}

// Texts shown in English although the language has another text for them.
QStringList leftInEnglish(const QStringList &shown, const Catalogue &c)
{
    QStringList left;
    for (const QString &text : shown) {
        const QString plain = QString(text).remove(QLatin1Char('&'));
        if ((c.changedSources.contains(text) || c.changedSources.contains(plain)) && !c.translations.contains(text))
            left << text;
    }
    left.removeDuplicates();
    return left;
}

QString screenFolder()
{
    const QString folder = QStringLiteral(TESSALY_BIN_DIR "/../l10n-screens");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

} // namespace

class TestLanguageEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void interfaceFollowsLanguage_data()
    {
        QTest::addColumn<QString>("stored"); // "-" leaves "lang" absent
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("crop");
        QTest::addColumn<QString>("yes");
        QTest::newRow("de") << "de" << "Datei" << "Zuschneiden" << "&Ja";
        QTest::newRow("fr") << "fr" << "Fichier" << "Recadrer" << "&Oui";
        QTest::newRow("it") << "it" << "File" << "Ritaglia" << "&Sì";
        QTest::newRow("en") << "en" << "File" << "Crop" << "&Yes";
        QTest::newRow("absent") << "-" << "File" << "Crop" << "&Yes";
    }

    void interfaceFollowsLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(QString, crop);
        QFETCH(QString, yes);
        QSettings settings;
        if (stored == QLatin1String("-")) {
            settings.remove(QStringLiteral("lang"));
        } else {
            settings.setValue(QStringLiteral("lang"), stored);
        }
        Engine::instance()->loadTranslators();
        const QString code = Engine::languageCode();
        if (stored == QLatin1String("-")) // the first start stores the system's language: English here
            QCOMPARE(code, QStringLiteral("en"));

        {
            QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(question.button(QMessageBox::Yes)->text(), yes);
        }

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        QCOMPARE(form->menuFile->title(), file);
        QVERIFY(frame.openPhoto(QSize(1200, 800)));
        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *panel = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(page && panel);
        const QStringList pageTexts = TestSupport::widgetTexts(page);
        QTest::mouseClick(page->cropButton, Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 1);
        QTest::qWait(200);
        const QString prefix = screenFolder() + QLatin1Char('/') + (code.isEmpty() ? stored : code)
                               + (stored == QLatin1String("-") ? QStringLiteral("-absent") : QString());
        QVERIFY(window->grab().save(prefix + QStringLiteral("-crop.png")));

        // The File menu open over the window.
        form->menuFile->popup(window->mapToGlobal(QPoint(10, window->menuBar()->height())));
        QTest::qWait(200);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(prefix + QStringLiteral("-menu.png")));
        form->menuFile->hide();

        QStringList shown = TestSupport::widgetTexts(window->menuBar()) + pageTexts + TestSupport::widgetTexts(panel);
        QVERIFY2(TestSupport::widgetTexts(panel).contains(crop), qPrintable(TestSupport::widgetTexts(panel).join('|')));
        if (code == QLatin1String("fr") || code == QLatin1String("it") || code == QLatin1String("de")) {
            const QStringList left = leftInEnglish(shown, readCatalogue(code));
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in English: ") + left.join(QStringLiteral(" | "))));
        }
        QTest::mouseClick(panel->form().cancelButton, Qt::LeftButton);
    }

    void cleanupTestCase()
    {
        QSettings().remove(QStringLiteral("lang"));
        Engine::instance()->loadTranslators();
    }
};

QTEST_MAIN(TestLanguageEndToEnd)
#include "tst_languagee2e.moc"
