// The curves panel: its preset list from the shipped and the per-user folders
// (order, malformed files, translation), saving a preset, and on a photo in the
// main window Cancel and a manual edit.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/widgets/combobox.h"
#include "gui/panels/composition/curveview.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using TestSupport::LogCapture;
using ToolFrameHarness::Frame;

namespace {
// Translates a single source text in a single context. For the rest it returns a null string,
// which makes Qt fall back to the source text.
class NameTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Wrapping the pointers in QByteArray compares the characters; == on the bare pointers
        // would compare addresses.
        if (QByteArray(context) == "CurveWidget" && QByteArray(source) == "Negative")
            return QStringLiteral("Negativ");
        return QString();
    }
    // A QTranslator that has loaded no file reports itself as empty, so this tells Qt that there
    // is something to translate.
    bool isEmpty() const override { return false; }
};

// Creates the folder when needed and replaces a file of the same name. The file is closed on
// return, so a panel made afterwards reads the full content. A failed QVERIFY here marks the test
// as failed but only leaves this helper.
void writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a preset file with a three-point master curve. The y at x = 0.5 is the caller's choice
// and works as a fingerprint: it shows later which file a list entry was read from.
QByteArray preset(const QString &name, double middle)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    CurvePreset curves;
    curves.rgb = {QPointF(0, 0), QPointF(0.5, middle), QPointF(1, 1)};
    CurvePreset::toJson(object, curves);
    return QJsonDocument(object).toJson();
}

// Labels in box order, so comparing the result checks order and number of entries at once.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Clicks at a place in curve units, scaled by the view's current size because the layout decides
// it here. The release follows at once so that no drag stays open.
void press(CurveView *view, double x, double y)
{
    const QPoint pos(qRound(x * view->width()), qRound(view->height() - y * view->height()));
    QMouseEvent event(QEvent::MouseButtonPress, pos, view->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, view->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}
} // namespace

// Each test starts with a new data folder and no user presets, writes its own files and only then
// makes the panel, since the list is filled when the panel is built. CurveWidget::presets() runs
// parallel to the combo box, with "Custom..." at index 0.
class TestCurveWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> shipped;
    // The data folder set before the tests began, needed to put it back and to reach the real
    // presets.
    QByteArray dataRoot;

    QString shippedFolder() const { return QDir(shipped->path()).filePath(QStringLiteral("curvePresets")); }
    // Asks the panel's class for the folder, so the tests write exactly where it reads.
    QString userFolder() const { return CurveWidget::userFolder(); }

private slots:
    // Runs once before the first init(), which overwrites the variable; read any later, the
    // original value would be lost.
    void initTestCase() { dataRoot = qgetenv("TESSALY_DATA_DIR"); }
    void init()
    {
        // Replacing the pointer also deletes the temporary folder of the test before.
        shipped = std::make_unique<QTemporaryDir>();
        qputenv("TESSALY_DATA_DIR", shipped->path().toLocal8Bit());
        // Presets saved by one test would otherwise appear in the list of the next and shift its
        // numbering.
        QDir(userFolder()).removeRecursively();
    }
    void cleanup()
    {
        // cleanup() also runs after a failed test, so the changed variable doesn't outlast it.
        qputenv("TESSALY_DATA_DIR", dataRoot);
        QDir(userFolder()).removeRecursively();
    }

    void noFolderGivesCustomAlone()
    {
        CurveWidget panel;
        QCOMPARE(items(panel.presetsComboBox), QStringList{QStringLiteral("Custom...")});
        QCOMPARE(panel.presets().size(), 1);
        // The panel is never shown, so isVisible() would be false for any child. isHidden() tells
        // whether the button itself was hidden.
        QVERIFY(panel.addButton->isHidden());
        // The panel's help address reaches its header's question button.
        QVERIFY(panel.header->form().headerQuestionButton->isHidden());
        emit panel.setQuestionLink(QStringLiteral("https://tessaly.example/help/curves"));
        QVERIFY(!panel.header->form().headerQuestionButton->isHidden());
        emit panel.setQuestionLink(QString());
        QVERIFY(panel.header->form().headerQuestionButton->isHidden());
    }

    // The eight shipped presets; the function search names the first three by number.
    void shippedPresets()
    {
        // Undoes the redirection from init() for this test, so the panel lists the real presets.
        qputenv("TESSALY_DATA_DIR", dataRoot);
        CurveWidget panel;
        // Eight presets plus "Custom...".
        QCOMPARE(panel.presets().size(), 9);
        QCOMPARE(items(panel.presetsComboBox).mid(1, 3),
                 (QStringList{"Increase contrast", "Increase brightness", "Decrease brightness"}));
        // A curve that starts higher than it ends turns light into dark.
        QVERIFY(panel.presets().at(8).rgb.first().y() > panel.presets().at(8).rgb.last().y()); // "Negative"
    }

    // Numbers by value, user files first where a name repeats, malformed files skipped.
    void listOrderAndMalformedFiles()
    {
        // Sorted as text, "10" would come before "2"; the expected list has them by value.
        writeFile(shippedFolder(), QStringLiteral("10.json"), preset(QStringLiteral("Ten"), 0.6));
        writeFile(shippedFolder(), QStringLiteral("2.json"), preset(QStringLiteral("Two"), 0.7));
        writeFile(shippedFolder(), QStringLiteral("3.json"), "{ not json");
        writeFile(shippedFolder(), QStringLiteral("4.json"), R"({"curvePreset.rgb.x": [0, 1]})");
        // One byte over the limit, the smallest size that must be refused.
        writeFile(shippedFolder(), QStringLiteral("5.json"), QByteArray(CurveWidget::MaxFileBytes + 1, ' '));
        // Has the same file name as the shipped preset "Two" and takes its place: "Mine" is listed
        // and "Two" is not.
        writeFile(userFolder(), QStringLiteral("2.json"), preset(QStringLiteral("Mine"), 0.3));
        writeFile(userFolder(), QStringLiteral("11.json"), preset(QStringLiteral("Eleven"), 0.4));
        // Must exist before the panel, because the messages are written while the files are read.
        LogCapture log;
        CurveWidget panel;
        QCOMPARE(items(panel.presetsComboBox),
                 (QStringList{"Custom...", "Mine", "Ten", "Eleven"}));
        QCOMPARE(panel.presets().size(), 4);
        // The middle values 0.3, 0.6 and 0.4 show that each label is paired with the curves of its
        // own file, across both folders.
        QCOMPARE(panel.presets().at(1).rgb.at(1).y(), 0.3);
        QCOMPARE(panel.presets().at(2).rgb.at(1).y(), 0.6);
        QCOMPARE(panel.presets().at(3).rgb.at(1).y(), 0.4);
        QVERIFY(log.contains(QStringLiteral("Json is empty:")));
        QVERIFY(log.contains(QStringLiteral("Json: missed name:")));
        QVERIFY(log.contains(QStringLiteral("skipped preset file:")));
        QCOMPARE(panel.presetsComboBox->currentIndex(), 0);
    }

    void shippedNameIsTranslated()
    {
        writeFile(shippedFolder(), QStringLiteral("1.json"), preset(QStringLiteral("Negative"), 0.5));
        writeFile(shippedFolder(), QStringLiteral("2.json"), preset(QStringLiteral("My look"), 0.5));
        // Installed before the panel is made, since names are translated as the list is filled.
        // The labels compared below are already stored in the box when the translator is removed.
        NameTranslator translator;
        QCoreApplication::installTranslator(&translator);
        CurveWidget panel;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(items(panel.presetsComboBox), (QStringList{"Custom...", "Negativ", "My look"}));
    }

    // A saved preset is numbered above every file of both folders and goes to the user folder.
    void saveNumbering_data()
    {
        QTest::addColumn<QStringList>("shippedFiles");
        QTest::addColumn<QStringList>("userFiles");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QStringList() << QStringList() << "1.json";
        // The next number is the highest one plus one, so the gap between 1 and 7 isn't filled.
        // "extra.json" has no number and doesn't count: 7 + 1 = 8.
        QTest::newRow("1, 7, extra") << QStringList{"1.json", "7.json", "extra.json"} << QStringList() << "8.json";
        // Numbering from the user folder alone would give 4, and that file would not be above the
        // shipped 8.
        QTest::newRow("user 3 under shipped 8") << QStringList{"8.json"} << QStringList{"3.json"} << "9.json";
        QTest::newRow("user 12 over shipped 8") << QStringList{"8.json"} << QStringList{"12.json"} << "13.json";
    }
    void saveNumbering()
    {
        QFETCH(QStringList, shippedFiles);
        QFETCH(QStringList, userFiles);
        QFETCH(QString, expected);
        // The file name doubles as the preset name, so no entry is called "Saved" before the save.
        for (const QString &name : shippedFiles)
            writeFile(shippedFolder(), name, preset(name, 0.5));
        for (const QString &name : userFiles)
            writeFile(userFolder(), name, preset(name, 0.5));
        CurvePreset curves;
        curves.b = {QPointF(0, 0.2), QPointF(1, 0.9)};
        QVERIFY(CurveWidget::savePreset(QStringLiteral("Saved"), curves));
        const QString path = QDir(userFolder()).filePath(expected);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(!QFile::exists(QDir(shippedFolder()).filePath(expected)));
        // A new panel reads the saved file back, which tests writing and reading together.
        CurveWidget panel;
        const int index = items(panel.presetsComboBox).indexOf(QStringLiteral("Saved"));
        // Rules out both -1 for a missing name and 0, the place of "Custom...".
        QVERIFY(index > 0);
        QVERIFY(panel.presets().at(index).isEqual(curves));
    }

    void failedSaveIsReported()
    {
        // A file where the folder should be.
        QDir().mkpath(QFileInfo(userFolder()).path());
        // With a plain file in the folder's place, the folder can't be created and no file can be
        // opened below it.
        writeFile(QFileInfo(userFolder()).path(), QStringLiteral("curvePresets"), "x");
        LogCapture log;
        QString error;
        // A failure shows in three ways: the return value, the error text and the log.
        QVERIFY(!CurveWidget::savePreset(QStringLiteral("Saved"), CurvePreset(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Couldn't open save file:")));
        // init() and cleanup() remove a folder, not a plain file. Left behind, this one would
        // block the user folder for the tests that follow.
        QFile::remove(userFolder());
    }

    // On a photo: a preset, a manual edit and Cancel.
    void editsOnAPhoto()
    {
        // Written before the window exists, because the window brings its own curves panel.
        writeFile(shippedFolder(), QStringLiteral("1.json"), preset(QStringLiteral("Bright"), 0.8));
        Frame frame(QList<PanelRow>{});
        auto *panel = qobject_cast<CurveWidget *>(frame.window()->toolPanel(PanelRow::Curve));
        QVERIFY(panel);
        // The engine must know the very panel that the window shows, not a second one.
        QCOMPARE(Engine::instance()->curveWidget(), panel);
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        Document *doc = frame.document();
        // Opening a photo may set an exposure, so the value is recorded here rather than assumed
        // to be 0.
        const int openedExposure = doc->preset.exposure.value;
        frame.window()->form()->actionCurves->trigger();
        QCOMPARE(Engine::instance()->mode(), 4);
        QVERIFY(panel->isVisible());

        // Choosing a preset shows its curves; a press on the plot goes back to "Custom...".
        panel->selectPreset(1);
        // Choosing a preset writes its curves to the document at once.
        QCOMPARE(doc->preset.curvePreset.rgb.at(1).y(), 0.8);
        // Switches automatic improvement on with a value of 60, so the checks after the press can
        // see it being turned off.
        doc->preset.autoImproveCb.value = true;
        doc->preset.autoImprove.value = 60;
        doc->preset.exposure.value = 0;
        // x = 0.25 is well away from the points at 0 and 0.5, so the press inserts a point and the
        // preset's three become four.
        press(panel->curveView, 0.25, 0.1);
        QCOMPARE(panel->presetsComboBox->currentIndex(), 0);
        QCOMPARE(doc->preset.autoImproveCb.value, false);
        QCOMPARE(doc->preset.autoImprove.value, 0);
        QCOMPARE(doc->preset.curvePreset.rgb.size(), 4);
        // The manual edit also updates the curves kept with the automatic improvement, so both
        // copies agree.
        QVERIFY(doc->preset.autoImprove.curveOld.isEqual(doc->preset.curvePreset));

        // The channel box edits another curve; Cancel restores the state of the opening.
        panel->channelComboBox->setCurrentIndex(3);
        // The box index is passed on as the view's channel number.
        QCOMPARE(panel->curveView->channel(), 3);
        // A change outside the curves, to show that Cancel restores more than this panel's own
        // values.
        doc->preset.exposure.value = 25;
        emit Engine::instance()->setPreset(doc->preset); // the panels show it, as after a search entry
        QTest::mouseClick(panel->cancelButton, Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
        // Cancel goes back past both the preset and the manual edit, to the curves the photo had
        // when the panel opened.
        QVERIFY(doc->preset.curvePreset.isEqual(CurvePreset()));
        QCOMPARE(doc->preset.exposure.value, openedExposure);

        // Opening another photo puts both boxes back.
        panel->presetsComboBox->setCurrentIndex(1);
        // The preset box stands at 1 at this point, so finding it at 0 afterwards is the work of
        // opening the photo.
        QVERIFY(frame.openPhoto(QSize(200, 160)));
        QCOMPARE(panel->presetsComboBox->currentIndex(), 0);
        QCOMPARE(panel->channelComboBox->currentIndex(), 0);
    }
};

QTEST_MAIN(TestCurveWidget)
#include "tst_curvewidget.moc"
