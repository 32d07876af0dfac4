// The text and sticker panel, the save-style dialog, the text-style files and
// loader, and the user's own stickers, on a 400 x 300 photo.
#include "../../../engine/enginetestview.h"
#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/labelpresetloader.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/decor/addtextpresetdialog.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSettings>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates any missing parent folders first, because QFile does not create them when it opens a
// file. The result is true only if the file opens and takes all the bytes, so callers wrap it in
// QVERIFY. An existing file is replaced.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds the JSON text of one style file. The label part goes through LabelPreset::toJson, and the
// background keys are added by hand beside it. The red value doubles as a marker: a test that
// writes r = 10 into 10.json can later tell that this content was loaded under that name.
QByteArray style(const QString &font, int r, const QString &bgType)
{
    LabelPreset l;
    l.font = font;
    l.color = rgb8{quint8(r), 10, 20};
    l.outline = 12;
    QJsonObject o;
    LabelPreset::toJson(o, l);
    o.insert(QStringLiteral("bgColor.r"), 200);
    o.insert(QStringLiteral("bgColor.g"), 10);
    o.insert(QStringLiteral("bgColor.b"), 10);
    o.insert(QStringLiteral("bgType"), bgType);
    return QJsonDocument(o).toJson();
}
}

// The tests share one engine, one document and one panel, and Qt Test runs the slots in the order
// they are declared. State therefore carries over: styleKeepsTextSizeAndAlignment clicks the style
// that savedStyleIsListedAgain put in the list. Tests that need a clean start empty the folders,
// the settings group or the label list themselves.
class TestLabelWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Stands in for the installed data folder, so tests can put shipped styles next to the user's
    // own without touching real files.
    QTemporaryDir shipped;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    LabelWidget *panel = nullptr;
    // Collects the texts given to the warning runner. It is emptied before each test, so a test
    // can compare the whole list.
    QStringList warnings;

    const LabelWidget::Form &ui() const { return panel->form(); }
    void clearFolder(const QString &folder) { QDir(folder).removeRecursively(); }

private slots:
    // The data folder variable is set before the first engine or panel call made here, so a lookup
    // they make already finds the temporary folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid() && shipped.isValid());
        qputenv("TESSALY_DATA_DIR", shipped.path().toLocal8Bit());
        setScreenScaleFactor(1);
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        // The zoom values must agree: scale and transform are both 0.5, and a 400 x 300 photo at
        // that zoom fills the 200 x 150 view rectangle.
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 150);
        engine->computeSuspended = true;
        panel = new LabelWidget;
        // The engine needs this pointer to reach the panel: savedStyleIsListedAgain calls
        // labelPresetSet on the engine and then finds the styles in the panel's list.
        engine->setLabelWidget(panel);
        // Replaces the message box, which would stop an unattended run. The lambda captures this
        // object, so cleanupTestCase takes it out again.
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
    }
    // Qt Test calls this before each test function and also before each data row.
    void init() { warnings.clear(); }
    void cleanupTestCase()
    {
        MainWindow::setWarningRunner(nullptr);
        YesNoDialog::setRunner(nullptr);
        LabelWidget::setImageChooser(nullptr);
        // The engine lets go of the panel before the panel is deleted, otherwise it would keep a
        // dangling pointer.
        engine->setLabelWidget(nullptr);
        delete panel;
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }

    // ---- controls ----

    void anglesAndSizeRoundTrip_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("slider");
        QTest::addColumn<float>("readBack");
        // The angle controls hold whole tenths of a degree, cut towards zero: 12.37 becomes 123.7,
        // is stored as 123 and reads back as 12.3. Rounding would give 124. The negative rows rule
        // out rounding down, which would turn -0.5 into -1 and -1799.9 into -1800.
        QTest::newRow("12.37 degrees") << 12.37f << 123 << 12.3f;
        QTest::newRow("-0.05 degrees") << -0.05f << 0 << 0.0f;
        QTest::newRow("-179.99 degrees") << -179.99f << -1799 << -179.9f;
    }
    void anglesAndSizeRoundTrip()
    {
        QFETCH(float, angle);
        QFETCH(int, slider);
        QFETCH(float, readBack);
        LabelPreset l;
        l.angle = angle;
        l.shadowAngle = angle;
        l.size = 27.9f;
        // The spy is in place before setPreset, to prove that loading values into the controls is
        // not reported as a user edit.
        QSignalSpy changed(panel, &ToolPanel::valueChanged);
        panel->setPreset(l);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(ui().angleSlider->value(), slider);
        QCOMPARE(ui().angleDialShadow->value(), slider);
        // The size box holds whole numbers, so 27.9 loses its fraction here, and readPreset below
        // returns 27.
        QCOMPARE(ui().sizeSpinBox->value(), 27);
        Preset p;
        panel->readPreset(p);
        QCOMPARE(p.labelSettings.angle, readBack);
        QCOMPARE(p.labelSettings.shadowAngle, readBack);
        QCOMPARE(p.labelSettings.size, 27.0f);
    }

    void colourChoicesRaiseZero_data()
    {
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("after");
        // Picking a colour for an outline or shadow that is at 0 would show nothing, so the slider
        // is raised to 35 or 75. Cancelling the picker puts 0 back. A slider already above 0, such
        // as 12 or 40, keeps its value.
        QTest::newRow("outline from 0, kept") << false << 0 << true << 35;
        QTest::newRow("outline from 0, cancelled") << false << 0 << false << 0;
        QTest::newRow("outline above 0 stays") << false << 12 << false << 12;
        QTest::newRow("shadow from 0, kept") << true << 0 << true << 75;
        QTest::newRow("shadow from 0, cancelled") << true << 0 << false << 0;
        QTest::newRow("shadow above 0 stays") << true << 40 << true << 40;
    }
    void colourChoicesRaiseZero()
    {
        QFETCH(bool, shadow);
        QFETCH(int, before);
        QFETCH(bool, accepted);
        QFETCH(int, after);
        QSlider *slider = shadow ? static_cast<QSlider *>(ui().opacitySliderShadow)
                                 : static_cast<QSlider *>(ui().sizeSliderOutline);
        ColorChooserWidget *swatch = shadow ? ui().colorShadow : ui().colorOutline;
        slider->setValue(before);
        // Plays out one use of the colour picker: a colour is chosen while it is open, then it
        // closes. The slider is compared after both signals, so a raise followed by a cancel must
        // end at the starting value.
        emit swatch->valueChanged();
        emit swatch->closed(accepted);
        QCOMPARE(slider->value(), after);
    }

    void modeMatrix()
    {
        // The checks use isHidden rather than isVisible because the panel has not been shown yet.
        // Until it is, isVisible is false for its children whatever the mode, while isHidden still
        // tells which ones were hidden on purpose.
        panel->labelMode();
        panel->on_presetButton_clicked();
        QVERIFY(!ui().presetContainer->isHidden());
        QVERIFY(ui().manualContainer->isHidden());
        QVERIFY(ui().stickerContainer->isHidden());
        QVERIFY(ui().addSticker->isHidden());
        panel->on_manualButton_clicked();
        QVERIFY(!ui().manualContainer->isHidden());
        QVERIFY(ui().presetContainer->isHidden());
        QVERIFY(ui().manualButton->isChecked() && !ui().presetButton->isChecked());
        panel->stickerMode();
        QVERIFY(!ui().stickerContainer->isHidden());
        QVERIFY(!ui().addSticker->isHidden());
        for (QWidget *w : {static_cast<QWidget *>(ui().plainTextEdit), ui().manualContainer, ui().presetContainer,
                           static_cast<QWidget *>(ui().presetButton)})
            QVERIFY(w->isHidden());
        QVERIFY(ui().widget->isEnabled());
        panel->labelMode();
        QVERIFY(!ui().plainTextEdit->isHidden());
        QVERIFY(ui().addSticker->isHidden());
        QVERIFY(!ui().manualContainer->isHidden()); // manual was the last sub-mode
        // Turning the controls off must also leave the text box with the text of a default
        // LabelPreset.
        panel->setEnableControl(false);
        QVERIFY(!ui().widget->isEnabled());
        QCOMPARE(ui().plainTextEdit->toPlainText(), LabelPreset().text);
    }

    void fontListLeavesOutSystemNames()
    {
        const QStringList fonts = qobject_cast<QStringListModel *>(ui().fontComboBox->model())->stringList();
        // The comparison is on the whole name, so "Script" does not rule out a font that merely
        // has that word in its name.
        for (const char *name : {"Fixedsys", "Modern", "MS Serif", "Roman", "Script", "Small Fonts", "System",
                                 "Terminal"})
            QVERIFY(!fonts.contains(QLatin1String(name)));
        // Without this check an empty font list would pass the loop above.
        QVERIFY(!fonts.isEmpty());
    }

    void promotionBoxKeysHold()
    {
        // Removes the whole settings group, since a key left by an earlier run would keep the box
        // closed from the start.
        QSettings().remove(QStringLiteral("ExtensionAds"));
        // The panel must really be on screen here, because isVisible also depends on the parents.
        panel->show();
        panel->showLabelExtension(true);
        QVERIFY(ui().widgetExtensions->isVisible());
        panel->on_extensionsCloseButton_clicked();
        QVERIFY(!ui().widgetExtensions->isVisible());
        // Closing the box writes this key, and the next showLabelExtension(true) must then leave
        // the box closed.
        QVERIFY(QSettings().contains(QStringLiteral("ExtensionAds/enabledLabelExtension")));
        panel->showLabelExtension(true);
        QVERIFY(!ui().widgetExtensions->isVisible());
        panel->hide();
    }

    // ---- text styles ----

    void styleFilesInNumberOrder()
    {
        const QString user = LabelPresetLoader::userFolder();
        clearFolder(user);
        // The file names are chosen so that text order and number order differ: sorted as text,
        // 10.json would come before 2.json. The files are also split over both folders, to show
        // that they are merged into one list.
        QVERIFY(writeText(user + "/10.json", style(QStringLiteral("Liberation Serif"), 10, "Solid")));
        QVERIFY(writeText(user + "/2.json", style(QStringLiteral("Liberation Sans"), 2, "Blur")));
        QVERIFY(writeText(shipped.path() + "/labelStyles/1.json", style(QStringLiteral("Liberation Mono"), 1, "Disable")));
        QVERIFY(writeText(user + "/3.json", "{ not json"));
        // The capture has to exist before the loader starts, or the message about the broken file
        // could be missed.
        TestSupport::LogCapture log;
        LabelPresetLoader loader;
        loader.start();
        // The loader works in its own thread, so its lists are read only after it has ended.
        QVERIFY(loader.wait(20000));
        // Four files were written, but the broken one is skipped and gets neither a style nor a
        // preview, which keeps the two lists in step by index.
        QCOMPARE(loader.styles.size(), 3);
        QCOMPARE(loader.previews.size(), 3);
        QStringList names;
        for (const LabelPreset &s : loader.styles)
            names << s.styleName;
        QCOMPARE(names, QStringList({"1.json", "2.json", "10.json"}));
        // Checks that the content moved together with the name: index 2 is 10.json, which was
        // written with red 10.
        QCOMPARE(int(loader.styles[2].color.r), 10);
        QVERIFY(log.contains(QStringLiteral("Json is empty:")));
        // "Disable" gives the flat dark background whatever its colour says; previews are 85 x 50.
        const QImage first = loader.previews[0];
        QCOMPARE(first.size(), QSize(85, 50));
        QCOMPARE(first.pixelColor(1, 1), QColor(61, 63, 69));
        // This is the "Blur" style with background red 200. Its corner is tested against a lower
        // limit instead of an exact colour.
        QCOMPARE(loader.previews[1].pixelColor(1, 1).red() > 100, true);
        QFile::remove(shipped.path() + "/labelStyles/1.json");
    }

    void previewBackgrounds_data()
    {
        QTest::addColumn<QString>("bgType");
        QTest::addColumn<QColor>("corner");
        // Of these four kinds only "Solid" shows the file's own colour. An unknown or absent kind
        // must fall back to the same dark colour as "Disable".
        QTest::newRow("solid") << QStringLiteral("Solid") << QColor(200, 10, 10);
        QTest::newRow("disable") << QStringLiteral("Disable") << QColor(61, 63, 69);
        QTest::newRow("unknown kind") << QStringLiteral("Stripes") << QColor(61, 63, 69);
        QTest::newRow("missing kind") << QString() << QColor(61, 63, 69);
    }
    void previewBackgrounds()
    {
        QFETCH(QString, bgType);
        QFETCH(QColor, corner);
        QJsonObject o = QJsonDocument::fromJson(style(QStringLiteral("Liberation Sans"), 5, bgType)).object();
        // The helper has written the key with an empty value, so it is removed to test a file that
        // lacks it.
        if (bgType.isEmpty())
            o.remove(QStringLiteral("bgType"));
        LabelPreset label;
        label.text = QStringLiteral("Abc");
        quint32 seed = 1;
        // The third argument scales the picture: 85 x 50 at 2.0 gives 170 x 100. The label is
        // changed by the call, and its fitted size is checked below.
        const QImage preview = LabelPresetLoader::renderPreview(label, o, 2.0f, seed);
        QCOMPARE(preview.size(), QSize(170, 100));
        QCOMPARE(preview.pixelColor(0, 0), corner);
        QVERIFY(label.size > 25.0f);
        // Nothing to measure keeps the starting size.
        LabelPreset blank;
        blank.text = QString();
        LabelPresetLoader::renderPreview(blank, o, 1.0f, seed);
        QCOMPARE(blank.size, 25.0f);
    }

    void nextStyleNameCountsBothFolders_data()
    {
        QTest::addColumn<QStringList>("userFiles");
        QTest::addColumn<QStringList>("shippedFiles");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << QStringList() << QStringList() << QStringLiteral("1.json");
        // The next number is one above the highest in use, and gaps are not filled: 1 and 7 give
        // 8. A name without a number, such as notes.json, does not count. In the row below, the
        // shipped 15 outranks the user's 2, so the answer is 16.
        QTest::newRow("1, 7, notes") << QStringList({"1.json", "7.json", "notes.json"}) << QStringList()
                                     << QStringLiteral("8.json");
        QTest::newRow("shipped above") << QStringList({"2.json"}) << QStringList({"15.json"})
                                       << QStringLiteral("16.json");
    }
    void nextStyleNameCountsBothFolders()
    {
        QFETCH(QStringList, userFiles);
        QFETCH(QStringList, shippedFiles);
        QFETCH(QString, next);
        // Both folders outlive a data row, so files from the row before would change the result if
        // they stayed.
        clearFolder(LabelPresetLoader::userFolder());
        clearFolder(LabelPresetLoader::shippedFolder());
        for (const QString &f : userFiles)
            QVERIFY(writeText(LabelPresetLoader::userFolder() + "/" + f, "{}"));
        for (const QString &f : shippedFiles)
            QVERIFY(writeText(LabelPresetLoader::shippedFolder() + "/" + f, "{}"));
        QCOMPARE(LabelPresetLoader::nextStyleName(), next);
        // A shipped 15.json left here would make the next test save its style as 16.json instead
        // of 2.json.
        clearFolder(LabelPresetLoader::shippedFolder());
    }

    void savedStyleIsListedAgain()
    {
        clearFolder(LabelPresetLoader::userFolder());
        QVERIFY(writeText(LabelPresetLoader::userFolder() + "/1.json", style(QStringLiteral("Liberation Sans"), 1, "Solid")));
        engine->startLabelPresetLoader();
        // The list is counted straight after this call, with no event loop in between, so the
        // styles must be in the panel when it returns.
        engine->labelPresetSet();
        QCOMPARE(ui().previewWidget->count(), 1);
        // Takes the place of the modal dialog: it makes the user's choices on the form and returns
        // 1, the result of accepting.
        MainWindow::setDialogRunner([](QDialog *d) {
            auto *dialog = qobject_cast<AddTextPresetDialog *>(d);
            dialog->form().radioButton_3->setChecked(true);
            dialog->form().widget->setColor(rgb8{255, 0, 0});
            return 1;
        });
        panel->on_addPresetButton_clicked();
        MainWindow::setDialogRunner(nullptr);
        QCOMPARE(ui().previewWidget->count(), 2);
        QFile file(LabelPresetLoader::userFolder() + "/2.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(o.value("bgType").toString(), QStringLiteral("Solid"));
        QCOMPARE(o.value("bgColor.r").toInt(), 255);
        // Text and size stay out of the file, so applying a style later cannot overwrite what the
        // user has typed and sized.
        QVERIFY(!o.contains("text") && !o.contains("size"));
    }

    void styleKeepsTextSizeAndAlignment()
    {
        panel->labelMode();
        LabelPreset current;
        current.text = QStringLiteral("Kept");
        current.size = 44;
        current.center = true;
        current.left = false;
        current.bold = true;
        current.font = QStringLiteral("Liberation Sans");
        panel->setPreset(current);
        QVERIFY(ui().previewWidget->count() > 0);
        // The last item is the style saved by the test before this one, so this test cannot run
        // alone.
        QListWidgetItem *item = ui().previewWidget->item(ui().previewWidget->count() - 1);
        QSignalSpy changed(panel, &ToolPanel::valueChanged);
        panel->on_previewWidget_itemClicked(item);
        QCOMPARE(changed.size(), 1);
        // The values are read from the document and not from the panel, so the click must have
        // carried the merged settings all the way there.
        const LabelPreset &now = doc->preset.labelSettings;
        QCOMPARE(now.text, QStringLiteral("Kept"));
        QCOMPARE(now.size, 44.0f);
        QVERIFY(now.center && now.bold);
        QCOMPARE(int(now.color.r), 255); // from the style saved above
        QCOMPARE(now.outline, 12);
    }

    // ---- the save dialog ----

    void saveDialogRemembersItsChoice()
    {
        AddTextPresetDialog dialog;
        // The type numbers do not follow the button names: radioButton gives 1 and radioButton_3
        // gives 0, the type that was saved as "Solid" above.
        QCOMPARE(dialog.backgroundType(), 2);
        QCOMPARE(dialog.color(), (rgb8{127, 127, 127}));
        dialog.form().radioButton->setChecked(true);
        QCOMPARE(dialog.backgroundType(), 1);
        dialog.form().radioButton_3->setChecked(true);
        QCOMPARE(dialog.backgroundType(), 0);
        // exec blocks until the dialog closes, so the click is queued first and runs once the
        // dialog's own event loop has started.
        QTimer::singleShot(0, &dialog, [&] { dialog.form().pushButton->click(); });
        QCOMPARE(dialog.exec(), 1);
        QTimer::singleShot(0, &dialog, [&] { dialog.form().pushButton_2->click(); });
        QCOMPARE(dialog.exec(), 0);
        // Leaving through the second button returns 0 but does not reset the chosen background.
        QCOMPARE(dialog.backgroundType(), 0);
    }

    // ---- own stickers ----

    void ownStickerNumbering()
    {
        QTemporaryDir folder;
        QVERIFY(writeText(folder.filePath("1.jpg"), "x"));
        QVERIFY(writeText(folder.filePath("3.jpg"), "x"));
        // With 1 and 3 present the answer is 4: the gap at 2 is not reused. The files hold just
        // "x", so the number has to come from their names.
        QCOMPARE(LabelWidget::nextStickerNumber(folder.path()), 4);
        QVERIFY(writeText(folder.filePath("notes.txt"), "x"));
        QCOMPARE(LabelWidget::nextStickerNumber(folder.path()), 4);
    }

    void ownStickerSizeLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("reduced");
        // 4000 x 3000 is 12,000,000 pixels and is brought down to 3738 x 2804, or 10,481,352, with
        // the 4:3 shape kept to within a pixel or so. At 9,000,000 pixels the second image stays
        // as it is.
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(3738, 2804) << true;
        QTest::newRow("3000 x 3000") << QSize(3000, 3000) << QSize(3000, 3000) << false;
    }
    void ownStickerSizeLimit()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, stored);
        QFETCH(bool, reduced);
        // One bit per pixel keeps the large image at about 1.5 MB. The pixels are left unset
        // because just the size is compared.
        QImage image(size, QImage::Format_Mono);
        // The image is resized in place, and the result tells whether that happened.
        QCOMPARE(LabelWidget::limitStickerImage(image), reduced);
        QCOMPARE(image.size(), stored);
    }

    void addAndDeleteOwnSticker()
    {
        QTemporaryDir source;
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(QColor(0, 255, 0, 128));
        const QString chosen = source.filePath("mine.png");
        QVERIFY(picture.save(chosen));
        const QString folder = LabelWidget::myStickersFolder();
        clearFolder(folder);
        // The folder path is joined to file names without a separator here, so myStickersFolder
        // must end with a slash.
        QVERIFY(writeText(folder + "1.jpg", "x"));
        QVERIFY(writeText(folder + "3.jpg", "x"));
        LabelWidget::setImageChooser([&](QWidget *) { return chosen; });
        doc->preset.labelPresets.clear();
        Label *tool = engine->label();
        // The test joins the panel to the label tool itself, so that adding a sticker also places
        // it in the document. The link is cut at the end, or later tests would place stickers too.
        connect(panel, &LabelWidget::addSticker, tool, &Label::addSticker);
        // The panel has to be visible and in sticker mode, since deleting does nothing while the
        // sticker list is hidden.
        panel->show();
        panel->stickerMode();
        panel->on_addSticker_clicked();
        // The number follows 3.jpg although the extension differs, and the new file is a PNG,
        // which can hold the half-transparent pixels.
        const QString stored = folder + "4.png";
        QVERIFY(QFileInfo::exists(stored));
        QCOMPARE(QImage(stored).pixelColor(0, 0).alpha(), 128); // transparency kept
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->preset.labelPresets[0].sticker, stored);
        QCOMPARE(panel->stickerPaths().value(ui().previewStickerWidget->currentItem()), stored);

        // Delete: asked first; then the file, the entry and the sticker go in one undo step.
        engine->addToHistory();
        const int entries = doc->history.size();
        int asked = 0;
        YesNoDialog::setRunner([&](YesNoDialog *d) {
            ++asked;
            d->on_yesButton_clicked();
        });
        // The current item is not necessarily a selected one, so it is selected explicitly before
        // the key is sent.
        ui().previewStickerWidget->currentItem()->setSelected(true);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The key goes directly to the panel, so the test does not depend on which window has the
        // focus.
        QApplication::sendEvent(panel, &del);
        YesNoDialog::setRunner(nullptr);
        QCOMPARE(asked, 1);
        QVERIFY(!QFileInfo::exists(stored));
        QVERIFY(doc->preset.labelPresets.isEmpty());
        QVERIFY(!panel->stickerPaths().values().contains(stored));
        // Exactly one entry is added. The newest has no stickers, while the one before it still
        // has one, so a single undo brings the sticker back to the photo.
        QCOMPARE(doc->history.size(), entries + 1);
        QCOMPARE(doc->history.last().labelPresets.size(), 0);
        QCOMPARE(doc->history[entries - 1].labelPresets.size(), 1);
        disconnect(panel, &LabelWidget::addSticker, tool, &Label::addSticker);
        panel->hide();
        LabelWidget::setImageChooser(nullptr);
    }

    void standardStickerWarns()
    {
        QImage preview(10, 10, QImage::Format_ARGB32);
        // This path lies outside the user's sticker folder, which makes the entry a standard one.
        panel->addStickerPreset(preview, QStringLiteral("stickers/Stars/stars1.png"));
        panel->show();
        panel->stickerMode();
        QListWidget *list = ui().previewStickerWidget;
        list->setCurrentRow(list->count() - 1);
        list->currentItem()->setSelected(true);
        int asked = 0;
        YesNoDialog::setRunner([&](YesNoDialog *) { ++asked; });
        panel->removeSticker();
        YesNoDialog::setRunner(nullptr);
        // A standard sticker is refused before the yes/no question, so the user sees the warning
        // alone.
        QCOMPARE(asked, 0);
        QCOMPARE(warnings, QStringList({QStringLiteral("Standard textures cannot be deleted")}));
        // Hidden list (text mode): Delete does nothing.
        panel->labelMode();
        warnings.clear();
        panel->removeSticker();
        QVERIFY(warnings.isEmpty());
        panel->hide();
    }

    void unreadableOwnStickerWarns()
    {
        QTemporaryDir source;
        // The name looks like a picture but the content cannot be decoded, so the failure comes at
        // loading and not at choosing.
        QVERIFY(writeText(source.filePath("bad.png"), "not an image"));
        const int before = ui().previewStickerWidget->count();
        LabelWidget::setImageChooser([&](QWidget *) { return source.filePath("bad.png"); });
        panel->on_addSticker_clicked();
        LabelWidget::setImageChooser(nullptr);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith(QStringLiteral("Can't load image: ")));
        QCOMPARE(ui().previewStickerWidget->count(), before);
    }

    void missingStickerIsNotPurged()
    {
        LabelPreset gone;
        gone.sticker = QStringLiteral("stickers/none/missing.png");
        gone.stickerSize = QPointF(10, 10);
        doc->preset.labelPresets = {gone};
        engine->addToHistory();
        const int entries = doc->history.size();
        panel->setPreset(gone);
        // A sticker file that cannot be found may come back later, so showing such a label must
        // neither drop it from the photo nor add an undo step.
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->history.size(), entries);
    }

    void cancelRestoresLabelsAndHistory()
    {
        doc->preset.labelPresets.clear();
        // Gives the history an entry without labels before the panel opens. That is the state
        // cancel has to return to.
        engine->addToHistory();
        panel->onShow();
        const int start = doc->historyPos;
        LabelPreset added;
        added.text = QStringLiteral("new");
        doc->preset.labelPresets = {added};
        engine->addToHistory();
        QCOMPARE(doc->historyPos, start + 1);
        QSignalSpy done(panel, &ToolPanel::completeButtonClicked);
        panel->cancel();
        QCOMPARE(done.size(), 1);
        // Cancel undoes the edit in three places: the added label is gone, the position is back at
        // start, and the newer entry is cut off. The position is an index, so a history ending at
        // start holds start + 1 entries.
        QVERIFY(doc->preset.labelPresets.isEmpty());
        QCOMPARE(doc->historyPos, start);
        QCOMPARE(doc->history.size(), start + 1);
    }
};

// Supplies main with an application object, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestLabelWidget)
#include "tst_labelwidget.moc"
