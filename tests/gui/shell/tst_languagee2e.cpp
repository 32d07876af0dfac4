// The interface language as a user meets it: with "lang" set to fr, it or de the start-up's
// translators make the real main window speak that language (its menus, the Composition page,
// the crop panel, and no text of any page or tool panel left in English), and Qt's own dialog
// buttons too; with "en" or no "lang" everything stays English. Screenshots of each language
// are written to the build folder's l10n-screens.
// test-labels: gl
// test-sources: ../../support/toolframeharness.cpp ../../support/widgettexts.cpp
#include "engine/engine.h"
#include "gui/shell/aboutdialog.h"
#include "gui/panels/decor/addtextpresetdialog.h"
#include "gui/dialogs/batchopendialog.h"
#include "gui/widgets/colordialog.h"
#include "gui/panels/composition/enterproportiondialog.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/dialogs/savedialog.h"
#include "gui/dialogs/yesnodialog.h"
#include "online/feedbackdialog.h"
#include "online/socialdialog.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/tuning/debugwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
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
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QXmlStreamReader>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

// Every translation of a translation file.
struct Catalogue
{
    QSet<QString> translations;
};

Catalogue readCatalogue(const QString &code)
{
    Catalogue c;
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/translations/tessaly_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return c;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("translation")) {
            c.translations.insert(xml.readElementText());
        }
    }
    return c;
}

// The texts of each widget of the window by its place in the tree; file names, font names and
// the developer's tuning panel left out.
QMap<QString, QStringList> textsByWidget(const QWidget *window)
{
    QMap<QString, QStringList> texts;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        QString path;
        bool skip = false;
        for (const QObject *o = w; o; o = o->parent()) {
            const QString name = o->objectName();
            skip = skip || qobject_cast<const DebugWidget *>(o) || name == QLatin1String("fontComboBox")
                   || name == QLatin1String("menuOpen_recent");
            path += QLatin1String(o->metaObject()->className()) + QLatin1Char(':') + name + QLatin1Char('/');
        }
        if (skip)
            continue;
        QStringList own = TestSupport::widgetTexts(w);
        for (const QWidget *child : w->findChildren<QWidget *>())
            for (const QString &text : TestSupport::widgetTexts(child))
                own.removeOne(text);
        if (!own.isEmpty())
            texts[path] += own;
    }
    return texts;
}

QMap<QString, QStringList> &english()
{
    static QMap<QString, QStringList> texts;
    return texts;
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
        QTest::addColumn<QString>("cropTitle");
        QTest::addColumn<QString>("yes");
        // English first: the other languages are compared with it.
        QTest::newRow("en") << "en" << "File" << "Crop" << "Crop and rotate" << "&Yes";
        QTest::newRow("de") << "de" << "Datei" << "Zuschneiden" << "Zuschneiden und drehen" << "&Ja";
        QTest::newRow("fr") << "fr" << "Fichier" << "Recadrer" << "Recadrer et pivoter" << "&Oui";
        QTest::newRow("it") << "it" << "File" << "Ritaglia" << "Ritaglia e ruota" << "&Sì";
        QTest::newRow("absent") << "-" << "File" << "Crop" << "Crop and rotate" << "&Yes";
    }

    void interfaceFollowsLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(QString, crop);
        QFETCH(QString, cropTitle);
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

        QVERIFY2(TestSupport::widgetTexts(panel).contains(crop), qPrintable(TestSupport::widgetTexts(panel).join('|')));
        QVERIFY2(TestSupport::widgetTexts(page).contains(cropTitle), qPrintable(TestSupport::widgetTexts(page).join(QLatin1Char('|'))));

        // The editor's dialogs, made as their commands make them.
        for (QWidget *dialog : std::initializer_list<QWidget *>{
                 new AboutDialog(window), new ResizeDialog(window), new SaveDialog(window), new ColorDialog(window),
                 new PreferencesWidget(window), new YesNoDialog(window), new BatchOpenDialog(window),
                 new EnterStrDialog(window), new AddTextPresetDialog(window), new EnterProportionDialog(window),
                 new QualityColorizeWidget(window), new RawPresetWidget(window), new FeedbackDialog(window),
                 new SocialDialog(window)})
            dialog->hide();

        // Every text of the window (menus, pages, every tool panel and dialog) that shows the same words
        // as in English must be its language's own text too (a number may follow it); the tuning panel
        // is the developer's.
        const QMap<QString, QStringList> texts = textsByWidget(window);
        if (stored == QLatin1String("en")) {
            english() = texts;
        } else if (code != QLatin1String("en")) {
            QVERIFY(!english().isEmpty());
            const Catalogue catalogue = readCatalogue(code);
            QStringList left;
            for (auto it = texts.begin(); it != texts.end(); ++it)
                for (const QString &text : it.value())
                    if (english().value(it.key()).contains(text) && text.contains(QRegularExpression("[A-Za-z]{3}"))
                        && !catalogue.translations.contains(text)
                        && !catalogue.translations.contains(text.left(text.indexOf(QRegularExpression("\\d")))))
                        left << it.key() + QStringLiteral(": ") + text;
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in English:\n") + left.join(QLatin1Char('\n'))));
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
