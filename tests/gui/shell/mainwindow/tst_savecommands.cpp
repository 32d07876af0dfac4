// Saving from the main window: save as with its defaults, the JPEG options,
// resized saves, the quick save over the document's own file (also on a full disk),
// a photo's colour profile and camera thumbnail, and the popup.
// test-sources: ../../../imagefiles/exifjpeg.cpp
#include "../../../imagefiles/exifjpeg.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/dialogs/savedialog.h"
#include "gui/widgets/spinbox.h"
#include "tutorial/tutorialwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "imagefiles/imagereader.h"
#include "testsupport.h"
#include "onlineguard.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QColorSpace>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace FullDisk {
// Files under this folder (a path ending in '/') are on a full disk: writing to them
// fails as the system fails it when no space is left. Every thread's writes read it.
std::shared_ptr<const std::string> folder;

// Publishes a new immutable string in one atomic step, so a write() on another thread sees either
// the old folder or the new one. The path is matched as a plain prefix, so without its final '/'
// "/tmp/full" would also catch "/tmp/fuller/x". It is compared with the path the kernel reports,
// so it has to be free of symbolic links.
void set(const std::string &path) { std::atomic_store(&folder, std::make_shared<const std::string>(path)); }
// Stores a null pointer, after which write() passes everything on again. A thread that loaded the
// old pointer just before keeps its string alive through its own reference.
void clear() { std::atomic_store(&folder, std::shared_ptr<const std::string>()); }
}

// Takes the place of the C library's write() for calls that the dynamic linker resolves by name,
// those of shared libraries included, so a full disk can be played without preparing one. Calls
// such as pwrite() or writev() do not pass through here.
extern "C" ssize_t write(int fd, const void *data, size_t count)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    // RTLD_NEXT looks up the next definition of the symbol after this one, the C library's.
    // Calling write() by name here would recurse without end. The static is initialised once, even
    // when several threads write first at the same time.
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    // A zero-byte write needs no space and skips the check. The local shared_ptr keeps the string
    // valid until this call ends, even if clear() runs meanwhile.
    const std::shared_ptr<const std::string> full = count > 0 ? std::atomic_load(&FullDisk::folder) : nullptr;
    if (full) {
        char link[32];
        // A descriptor carries no file name, but on Linux its link under /proc/self/fd resolves to
        // the open file's absolute path. The prefix has 14 characters and an int at most 11, so 32
        // bytes hold it with the terminator.
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        // readlink() adds no terminating zero, so the length it returns is the only bound of
        // target. On failure it returns -1 and the write goes through as usual.
        const ssize_t n = readlink(link, target, sizeof target);
        // For a target shorter than the folder, substr() returns the whole target, which then
        // compares unequal. Pipes and sockets resolve to names such as "pipe:[123]", which do not
        // match an absolute folder.
        if (n > 0 && std::string_view(target, size_t(n)).substr(0, full->size()) == *full) {
            // The caller gets what a full disk gives it: -1 with errno set to ENOSPC and not one
            // byte written.
            errno = ENOSPC;
            return -1;
        }
    }
    return real(fd, data, count);
}

namespace {
// The arguments of one file dialog request. The preselected filter is held by value, because the
// window passes it as a pointer that need not outlive the request.
struct SaveCall {
    QString caption, name, filter, selected;
};
}

// Drives a real MainWindow whose dialogs are replaced by runners. A test first sets saveAnswer,
// answer and questionAnswer, then triggers an action, then reads what the runners recorded in
// warnings, saveCalls, dialogs and questions. The runners and the Engine are shared by the whole
// process, so init() and cleanup() put back the state that would otherwise leak from one test or
// data row into the next.
class TestSaveCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Each entry is "title|text", so one comparison covers both.
    QStringList warnings;
    QList<SaveCall> saveCalls;
    // The path the file dialog returns. Left empty it stands for a cancelled dialog.
    QString saveAnswer;
    QStringList dialogs;                    // class names of the dialogs run
    std::function<int(QDialog *)> answer;   // how the options and resize dialogs end
    // Each entry is "title|text" of one yes/no question, in the order asked.
    QStringList questions;
    int questionAnswer = 0;                 // 1 yes, 0 no, -1 closed

    // Writes a JPEG with a colour gradient into the test folder and returns its path, or an empty
    // string when saving fails. The colours wrap at 256: the pixel at (300, 200) gets red 300 %
    // 256 = 44, green 400 % 256 = 144 and blue 90.
    QString writeJpeg(const QString &name, const QSize &size)
    {
        QImage img(size, QImage::Format_RGB888);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixelColor(x, y, QColor(x % 256, (2 * y) % 256, 90));
        const QString path = dir.filePath(name);
        // The format is named explicitly, so the suffix of the file name has no say in it.
        return img.save(path, "JPG", 90) ? path : QString();
    }

    // A file that cannot be opened gives the same empty array as an empty file, so two missing
    // files would compare equal. Tests that compare contents need another check that the file was
    // there.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // For a missing or unreadable file this is the invalid QSize(), (-1, -1), which
    // wallpaperAfterResizedSave() uses to show that nothing was written.
    static QSize imageSize(const QString &path) { return QImageReader(path).size(); }

    // A fresh copy of a shipped photo in the test folder; empty when it cannot be made.
    QString copyOfFixture(const QString &fixture)
    {
        const QString photo = dir.filePath(QFileInfo(fixture).fileName());
        // QFile::copy() does not replace an existing file, and data rows share the test folder, so
        // a copy left by an earlier row has to go first.
        QFile::remove(photo);
        return QFile::copy(TestSupport::fixture(fixture), photo) ? photo : QString();
    }

    // Confirms the JPEG options dialog, at the given quality when one is given.
    static std::function<int(QDialog *)> confirmOptions(int quality = 0)
    {
        // The quality is captured by value, because the returned function runs long after
        // confirmOptions() has returned. Any other kind of dialog is rejected, so an unexpected
        // one cancels the save and the test's later checks notice it.
        return [quality](QDialog *dialog) {
            auto *options = qobject_cast<SaveDialog *>(dialog);
            if (!options)
                return int(QDialog::Rejected);
            if (quality > 0)
                options->qualitySpinBox->setValue(quality);
            // A click runs what the button is connected to, as it does for a user, before click()
            // returns. Only then does result() tell how the dialog ended.
            options->completeButton->click();
            return options->result();
        };
    }

    // Confirms the resize dialog at half the width, in percent.
    static std::function<int(QDialog *)> halfWidth()
    {
        return [](QDialog *dialog) {
            auto *resize = qobject_cast<ResizeDialog *>(dialog);
            if (!resize)
                return int(QDialog::Rejected);
            // The unit is chosen before the number is entered, so that 50 is a percentage. For a
            // photo 640 pixels wide that asks for 320.
            resize->unitsComboBox->setCurrentIndex(4);
            resize->wSpinBox->setValue(50);
            resize->completeButton->click();
            return resize->result();
        };
    }

    // The shipped coffee photo as a camera JPEG made by "Vekcam": the given IFD0 tags, an
    // exposure of 1/125 s and a 160-pixel thumbnail (its coded bytes go to shot) in the EXIF
    // block, and the given IPTC datasets. Empty when it cannot be written.
    QString cameraJpeg(const QString &name, QVector<ExifJpeg::Entry> ifd0, QByteArray *shot = nullptr,
                       const QByteArray &iptc = {})
    {
        using namespace ExifJpeg;
        // A fixture that cannot be loaded stays a null image through the conversion and is caught
        // by the isNull() check below.
        const QImage shipped = QImage(TestSupport::fixture(QStringLiteral("skimage/coffee.png")))
                                   .convertToFormat(QImage::Format_RGB888);
        QByteArray thumbnail;
        QBuffer buffer(&thumbnail);
        // The thumbnail is encoded in memory, since its bytes are needed twice: inside the EXIF
        // block and as the caller's reference copy.
        if (shipped.isNull() || !buffer.open(QIODevice::WriteOnly)
            || !shipped.scaledToWidth(160).save(&buffer, "JPEG", 90))
            return {};
        ifd0.append(ascii(Make, "Vekcam"));
        const QString photo = dir.filePath(name);
        // From here on this local array hides the static method bytes() within the function.
        QByteArray bytes = jpeg(shipped, withThumbnail(tiff(ifd0, {rational(ExposureTime, 1, 125)}), thumbnail));
        if (!iptc.isEmpty())
            bytes = withIptc(bytes, iptc);
        // The two arguments select ExifJpeg::write(), brought in by the using directive. The
        // global write() at the top of the file takes three.
        if (!write(photo, bytes))
            return {};
        // The caller's array is filled only once the file is written, so it stays untouched when
        // the function returns an empty path.
        if (shot)
            *shot = thumbnail;
        return photo;
    }

    // QVERIFY returns from this helper only, not from the test that called it. A photo that does
    // not open is recorded as a failure, but the caller's next lines still run.
    void openPhoto(MainWindow &window, const QString &path)
    {
        window.resize(800, 600);
        window.show();
        window.openImageAction(path);
        QVERIFY(Engine::instance()->currentDocument());
    }

private slots:
    // Runs once before the first test. The runners installed here capture this object and serve
    // all tests, so they hold no state of their own and write into the members that init()
    // empties.
    void initTestCase()
    {
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + QLatin1Char('|') + text;
        });
        MainWindow::setSaveDialogRunner(
            [this](QWidget *, const QString &caption, const QString &name, const QString &filter, QString *selected) {
                // The preselected filter is copied but not changed, as if the user typed a name
                // and left the filter alone. The pointer may be null, which is recorded as an
                // empty string.
                saveCalls << SaveCall{caption, name, filter, selected ? *selected : QString()};
                return saveAnswer;
            });
        MainWindow::setDialogRunner([this](QDialog *dialog) {
            // The class name is noted before the dialog is answered, so a cancelled dialog is
            // recorded too, and two dialogs in one save appear in the order they came.
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            // Without an answer function each dialog counts as cancelled, so a test that forgets
            // to set one sees no save instead of waiting for input.
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
        // Ends the question inside the runner, by the slot of one of its buttons or by closing it.
        // Closing is a case of its own, since it must have the same effect as "no" without passing
        // through that slot.
        YesNoDialog::setRunner([this](YesNoDialog *question) {
            questions << question->windowTitle() + QLatin1Char('|') + question->text();
            if (questionAnswer > 0)
                question->on_yesButton_clicked();
            else if (questionAnswer == 0)
                question->on_noButton_clicked();
            else
                question->close();
        });
        // Claims success without doing anything, so no file manager is started by a test.
        TutorialWidget::setFolderOpener([](const QString &) { return true; });
    }
    // The runners point into this test object, so they are removed before it is destroyed.
    void cleanupTestCase()
    {
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setSaveDialogRunner(nullptr);
        OnlineGuard::restoreHandlers();
        YesNoDialog::setRunner({});
        TutorialWidget::setFolderOpener(nullptr);
    }
    // Runs before each test and before each row of a data-driven one.
    void init()
    {
        warnings.clear();
        saveCalls.clear();
        saveAnswer.clear();
        dialogs.clear();
        // Several tests store a function that refers to their own local variables. Once such a
        // test has returned, calling it would touch variables that no longer exist.
        answer = nullptr;
        questions.clear();
        questionAnswer = 0;
        // Saving stores its folder under this key and default names start from it, so an earlier
        // test's folder would otherwise show up in the next one's suggestion.
        QSettings().remove(QStringLiteral("lastSave"));
    }
    // Runs after each test or row, also when a check has failed and the test returned early. The
    // Engine outlives the windows, so its document and resize unit would carry over:
    // quickSaveAsksFirst(), for one, sets the unit to 4.
    void cleanup()
    {
        Engine::instance()->closeDocument();
        Engine::instance()->saveResizeUnit = -1;
    }

    // An empty format means that the document's own suffix decides. Suffixes without a filter in
    // the save dialog, such as GIF and CR2, fall back to JPEG. The /p paths are only strings and
    // no such files are created.
    void defaultNameAndFilter_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::newRow("gif") << "/p/photo.GIF" << "" << "photo_edited.jpg" << "JPEG (*.jpg *.jpeg)";
        QTest::newRow("tif keeps its case") << "/p/scan.TIF" << "" << "scan_edited.TIF" << "TIFF (*.tif *.tiff)";
        QTest::newRow("fast-export tiff") << "/p/photo.png" << "tiff" << "photo_edited.tiff" << "TIFF (*.tif *.tiff)";
        QTest::newRow("fast-export bmp") << "/p/photo.jpg" << "bmp" << "photo_edited.bmp" << "BMP (*.bmp)";
        QTest::newRow("raw") << "/p/IMG_1.CR2" << "" << "IMG_1_edited.jpg" << "JPEG (*.jpg *.jpeg)";
        QTest::newRow("two dots") << "/p/a.b.png" << "" << "a.b_edited.png" << "PNG (*.png)";
        QTest::newRow("jpeg becomes jpg") << "/p/c.jpeg" << "" << "c_edited.jpg" << "JPEG (*.jpg *.jpeg)";
    }
    void defaultNameAndFilter()
    {
        QFETCH(QString, document);
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QString, filter);
        // The suggested folder comes from this setting and not from the document: "/p/photo.GIF"
        // has to give "/out/photo_edited.jpg".
        QSettings().setValue(QStringLiteral("lastSave"), QStringLiteral("/out"));
        // The suffix chosen here feeds both the suggested name and the filter, so the two agree:
        // "TIF" gives "scan_edited.TIF" together with the TIFF filter, whatever its case.
        const QString suffix = MainWindow::saveSuffix(document, format);
        QCOMPARE(MainWindow::defaultSaveName(document, suffix), QStringLiteral("/out/") + name);
        QCOMPARE(MainWindow::saveFilterForSuffix(suffix), filter);
    }

    // A PNG skips the options dialog; the folder is remembered and the popup offers it.
    void saveAsPngThenJpeg()
    {
        MainWindow window;
        openPhoto(window, writeJpeg(QStringLiteral("harbour.jpg"), QSize(640, 427)));
        const QString png = dir.filePath(QStringLiteral("out/harbour.png"));
        // The folder has to exist before the save, since a missing one makes the save fail, as
        // failedWriteWarns() shows.
        QVERIFY(QDir().mkpath(QFileInfo(png).absolutePath()));
        saveAnswer = png;
        window.form()->actionSave_as->trigger();
        // The count is checked first, so that indexing the list below cannot run past its end.
        QCOMPARE(saveCalls.size(), 1);
        QCOMPARE(saveCalls[0].caption, QStringLiteral("Save image"));
        QVERIFY(saveCalls[0].name.endsWith(QStringLiteral("harbour_edited.jpg")));
        QCOMPARE(saveCalls[0].filter,
                 QStringLiteral("JPEG (*.jpg *.jpeg);;PNG (*.png);;BMP (*.bmp);;TIFF (*.tif *.tiff)"));
        QCOMPARE(saveCalls[0].selected, QStringLiteral("JPEG (*.jpg *.jpeg)"));
        // The JPEG filter stayed preselected while the answer ended in .png. That no options
        // dialog came up shows that the answered name decides, not the filter.
        QVERIFY(dialogs.isEmpty());
        QVERIFY(warnings.isEmpty());
        QCOMPARE(imageSize(png), QSize(640, 427));
        QCOMPARE(QSettings().value(QStringLiteral("lastSave")).toString(), QFileInfo(png).absolutePath());
        QVERIFY(window.tutorialWidget && window.tutorialWidget->isVisible());
        QCOMPARE(window.tutorialWidget->label()->text(),
                 QStringLiteral("The file was successfully saved. Open the folder with the file?"));
        QCOMPARE(window.tutorialWidget->path(), png);

        // The next save starts in that folder; a .jpeg name shows the options dialog.
        const QString jpeg = dir.filePath(QStringLiteral("out/low.jpeg"));
        saveAnswer = jpeg;
        answer = [](QDialog *dialog) {
            auto *options = qobject_cast<SaveDialog *>(dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->qualitySpinBox->setValue(20);
            // Ticked to show that the choice does not outlast this save: the engine's
            // deleteMetadata is expected to be false again afterwards.
            options->IPTCcheckBox->setChecked(true);
            options->completeButton->click();
            return options->result();
        };
        window.form()->actionJPEG->trigger();
        QCOMPARE(saveCalls.size(), 2);
        // The folder is that of the last save, but the base name still comes from the open
        // document and the action's format, so "harbour_edited" returns with .jpg and not with the
        // .png saved before.
        QCOMPARE(saveCalls[1].name, QFileInfo(png).absolutePath() + QStringLiteral("/harbour_edited.jpg"));
        QCOMPARE(dialogs, QStringList{"SaveDialog"});
        QCOMPARE(imageSize(jpeg), QSize(640, 427));
        // The metadata choice held for that save only.
        QVERIFY(!Engine::instance()->imageReader.deleteMetadata);
        // Quality 20 makes a far smaller file than the quality-100 save of the same picture.
        QVERIFY(Engine::instance()->save(dir.filePath(QStringLiteral("out/full.jpg")), 100));
        // Had the quality of 20 been ignored, the two files would be about the same size. Asking
        // for less than half keeps the check independent of small differences between encoders.
        QVERIFY(QFileInfo(jpeg).size() * 2 < QFileInfo(dir.filePath(QStringLiteral("out/full.jpg"))).size());
        // The file the size calculator works with must be gone once the options dialog has ended.
        QVERIFY(!QFileInfo::exists(ImageSizeCalculator::targetPath()));
    }

    // The answer function stays unset here, so the runner rejects each dialog.
    void cancelledDialogsWriteNothing()
    {
        MainWindow window;
        openPhoto(window, writeJpeg(QStringLiteral("quiet.jpg"), QSize(320, 200)));
        const QString lastSave = QStringLiteral("/elsewhere");
        QSettings().setValue(QStringLiteral("lastSave"), lastSave);

        // The resize dialog cancelled: no file dialog, no change of the resize settings.
        Engine::instance()->saveResizeUnit = -1;
        // With true the resize dialog comes first, with false the save goes straight to the file
        // dialog. Since the resize dialog is rejected, the file dialog must not be reached at all.
        window.saveImageAction(QString(), true);
        QCOMPARE(dialogs, QStringList{"ResizeDialog"});
        QVERIFY(saveCalls.isEmpty());
        QCOMPARE(Engine::instance()->saveResizeUnit, -1);

        // The JPEG options cancelled: nothing written, "lastSave" kept.
        dialogs.clear();
        // The options dialog comes after the file dialog and only for a JPEG name. With an empty
        // answer the save would end one step earlier and the options would not be tested.
        saveAnswer = dir.filePath(QStringLiteral("never.jpg"));
        window.saveImageAction(QString(), false);
        QCOMPARE(dialogs, QStringList{"SaveDialog"});
        QVERIFY(!QFileInfo::exists(saveAnswer));
        QCOMPARE(QSettings().value(QStringLiteral("lastSave")).toString(), lastSave);
        // The popup may not exist yet, or may exist but be hidden. Either way no success was
        // announced.
        QVERIFY(!window.tutorialWidget || !window.tutorialWidget->isVisible());
    }

    // A resized save writes the chosen size; the next plain save is full size again.
    void resizedThenPlainSave()
    {
        MainWindow window;
        openPhoto(window, writeJpeg(QStringLiteral("wide.jpg"), QSize(640, 428)));
        answer = halfWidth();
        const QString half = dir.filePath(QStringLiteral("half.png"));
        saveAnswer = half;
        // Asks for a resized save through the engine's signal instead of a menu action. The checks
        // below rely on the whole save, dialogs included, being finished when emit returns.
        emit Engine::instance()->modeResizeAndSaveActivate();
        QCOMPARE(dialogs, QStringList{"ResizeDialog"});
        QVERIFY(warnings.isEmpty());
        // Only the width was set, to 50 %, and the height followed: 640 x 428 becomes 320 x 214.
        QCOMPARE(imageSize(half), QSize(320, 214));
        // The resize dialog object is still there after its save, so the plain save below runs
        // with its values at hand and must not pick them up.
        QVERIFY(window.resizeDialog);

        const QString full = dir.filePath(QStringLiteral("full.png"));
        saveAnswer = full;
        window.form()->actionPNG->trigger();
        QCOMPARE(saveCalls.last().selected, QStringLiteral("PNG (*.png)"));
        QCOMPARE(imageSize(full), QSize(640, 428));
    }

    // "Set as wallpaper" after a resized save (or one whose file dialog was cancelled): the
    // wallpaper is the whole photo as shown, the size was chosen for that one file.
    void wallpaperAfterResizedSave_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("file dialog cancelled") << false;
    }
    void wallpaperAfterResizedSave()
    {
        QFETCH(bool, saved);
        const QString photo = copyOfFixture(QStringLiteral("skimage/chelsea.png"));
        QVERIFY(!photo.isEmpty());
        MainWindow window;
        openPhoto(window, photo);
        answer = halfWidth();
        const QString half = dir.filePath(QStringLiteral("chelsea_half.png"));
        // Both rows use the same folder. The file written by the "saved" row would otherwise still
        // be there when the cancelled row expects none.
        QFile::remove(half);
        saveAnswer = saved ? half : QString();
        emit Engine::instance()->modeResizeAndSaveActivate();
        QCOMPARE(dialogs, QStringList{"ResizeDialog"});
        // Half of 451 x 300 is 225.5 x 150, and the width rounds up to 226. In the cancelled row
        // there is no file, so the size is the invalid QSize().
        QCOMPARE(imageSize(half), saved ? QSize(226, 150) : QSize());

        const QString wallpaper = QDir(Engine::instance()->dataPath()).filePath(QStringLiteral("wallpaper.jpg"));
        // Removes the wallpaper of an earlier row, so the picture checked below can only come from
        // this run.
        QFile::remove(wallpaper);
        const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_CURRENT_DESKTOP", "none"); // no desktop to hand it to: told, the file stays
        window.form()->actionSet_as_wallpaper->trigger();
        // Put back before the first check, because a failing QCOMPARE returns from the test and
        // the changed variable would stay for the tests that follow.
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        QCOMPARE(warnings, QStringList{"Warning|Setting the wallpaper is not supported on this desktop."});
        const QImage written = QImage(wallpaper).convertToFormat(QImage::Format_RGB888);
        // The whole photo, not the 226 x 150 chosen for the other file. The equal size is also
        // what allows the loop below to read both pictures with the same indexes.
        QCOMPARE(written.size(), QSize(451, 300));
        const QImage shown = QImage(photo).convertToFormat(QImage::Format_RGB888);
        qint64 total = 0;
        // Rows are fetched one at a time because QImage pads them to a multiple of four bytes: 451
        // pixels take 1353 bytes, stored in 1356. The inner loop counts colour bytes, three to a
        // pixel, and leaves the padding out.
        for (int y = 0; y < shown.height(); ++y)
            for (int i = 0; i < 3 * shown.width(); ++i)
                total += qAbs(int(written.constScanLine(y)[i]) - int(shown.constScanLine(y)[i]));
        // The limit is an average difference below one level per colour value, here a total under
        // 3 x 451 x 300 = 405900. A JPEG cannot be expected to match exactly.
        QVERIFY2(total < 3 * qint64(shown.width()) * shown.height(), qPrintable(QString::number(total))); // JPEG at 100
    }

    // Resize and save starts from the edited photo: after a turn its default size is the
    // turned photo's, and the file holds the same pixels as a plain save.
    void resizeStartsFromTheTurnedPhoto()
    {
        const QString photo = copyOfFixture(QStringLiteral("skimage/chelsea.png"));
        QVERIFY(!photo.isEmpty());
        MainWindow window;
        openPhoto(window, photo);
        window.form()->action90ToTheRight->trigger();
        QSize offered;
        answer = [&offered](QDialog *dialog) {
            auto *resize = qobject_cast<ResizeDialog *>(dialog);
            if (!resize)
                return int(QDialog::Rejected);
            // Read before the click, while the dialog still shows what it offered by itself.
            // Nothing is changed, so the save uses that default size.
            offered = QSize(int(resize->wSpinBox->value()), int(resize->hSpinBox->value()));
            resize->completeButton->click();
            return resize->result();
        };
        const QString resized = dir.filePath(QStringLiteral("turned_resized.png"));
        saveAnswer = resized;
        emit Engine::instance()->modeResizeAndSaveActivate();
        const QString plain = dir.filePath(QStringLiteral("turned.png"));
        saveAnswer = plain;
        window.form()->actionPNG->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        // The photo is 451 x 300, so after a quarter turn the dialog has to offer 300 x 451. The
        // unturned size would mean that it started from the file and not from the edit.
        QCOMPARE(offered, QSize(300, 451));
        QCOMPARE(imageSize(plain), QSize(300, 451));
        // Both are brought to one pixel format first, so the comparison is about the pixels and
        // not about how each file stores them.
        QCOMPARE(QImage(resized).convertToFormat(QImage::Format_RGB32), QImage(plain).convertToFormat(QImage::Format_RGB32));
    }

    // Sizes typed in a unit (a negative value leaves the field; a negative height follows
    // the width by the lock) at a dpi (0: the photo's) are written exactly, at that dpi. A
    // plain save afterwards is the photo again, at its own dpi.
    void resizedSizeAndDpi_data()
    {
        QTest::addColumn<QString>("fixture");
        // Index in the dialog's unit box. As the row names show, 0 is pixels, 2 centimetres, 3
        // inches and 4 percent.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("savedDpi");
        const QString hubble = QStringLiteral("skimage/hubble_deep_field.jpg");
        const QString coffee = QStringLiteral("skimage/coffee.png");
        const QString retina = QStringLiteral("skimage/retina.jpg");
        // 2.54 cm is one inch, so at 300 dpi it is exactly 300 pixels.
        QTest::newRow("2.54 cm") << hubble << 2 << 2.54 << 2.54 << 300 << QSize(300, 300) << 300;
        // 12.7 cm is five inches: 5 x 300 = 1500 pixels.
        QTest::newRow("12.7 cm") << hubble << 2 << 12.7 << 12.7 << 300 << QSize(1500, 1500) << 300;
        // Both sides are typed and the lock is off, so the proportions may change: 3.3 x 300 = 990
        // and 1.1 x 300 = 330.
        QTest::newRow("3.3 in") << hubble << 3 << 3.3 << 1.1 << 300 << QSize(990, 330) << 300;
        // 33.3 % of 1000 is 333. The locked height is 33.3 % of 872, which is 290.4 and rounds to
        // 290.
        QTest::newRow("33.3 %, locked") << hubble << 4 << 33.3 << -1.0 << 300 << QSize(333, 290) << 300;
        // Switching to inches without typing must not cost pixels: 1000 / 300 is 3.333..., and a
        // value cut to 3.33 would come back as 999.
        QTest::newRow("inches as shown") << hubble << 3 << -1.0 << -1.0 << 0 << QSize(1000, 872) << 300;
        // 0.3 x 1000 = 300 pixels in width, and the lock keeps the photo's 3:2 shape, which gives
        // 200.
        QTest::newRow("0.3 in at 1000 dpi, locked") << coffee << 3 << 0.3 << -1.0 << 1000 << QSize(300, 200) << 1000;
        QTest::newRow("pixels at 72 dpi") << retina << 0 << 500.0 << -1.0 << 72 << QSize(500, 500) << 72;
    }
    void resizedSizeAndDpi()
    {
        QFETCH(QString, fixture);
        QFETCH(int, unit);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(int, dpi);
        QFETCH(QSize, size);
        QFETCH(int, savedDpi);
        const QString photo = copyOfFixture(fixture);
        QVERIFY(!photo.isEmpty());
        // Image files store dots per metre as a whole number, and an inch is 0.0254 m. 300 dpi is
        // stored as 11811, and 11811 x 0.0254 = 299.9994, so the rounding is needed to get 300
        // back.
        const auto dpiOf = [](const QImage &image) { return qRound(image.dotsPerMeterX() * 0.0254); };
        MainWindow window;
        openPhoto(window, photo);
        // A plain save made before any resize is the reference for both later files: scaled for
        // the resized one, unchanged for the last.
        const QString before = dir.filePath(QStringLiteral("before.png"));
        saveAnswer = before;
        window.form()->actionSave_as->trigger();
        const QImage plain(before);
        QVERIFY(!plain.isNull());

        answer = [&](QDialog *dialog) {
            auto *resize = qobject_cast<ResizeDialog *>(dialog);
            if (!resize)
                return int(QDialog::Rejected);
            // A negative height in the row means that it should follow the width, so the lock is
            // on for those rows. With both sides typed it has to be off, or entering one would
            // change the other.
            resize->lockButton->setChecked(h < 0);
            if (dpi > 0)
                resize->dpiSpinBox->setValue(dpi);
            // The dpi and the unit are set before the sizes, so that the numbers typed next are
            // taken in that unit at that dpi.
            resize->unitsComboBox->setCurrentIndex(unit);
            if (w >= 0)
                resize->wSpinBox->setValue(w);
            if (h >= 0)
                resize->hSpinBox->setValue(h);
            resize->completeButton->click();
            return resize->result();
        };
        const QString resized = dir.filePath(QStringLiteral("resized.png"));
        saveAnswer = resized;
        window.form()->actionResize_and_save->trigger();
        const QString after = dir.filePath(QStringLiteral("after.png"));
        // This save follows the resized one in the same window, so a size or dpi left behind by
        // the dialog would show in it.
        saveAnswer = after;
        window.form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        const QImage written = QImage(resized).convertToFormat(QImage::Format_RGB32);
        // Has to hold before the loop below, which reads both pictures up to this size.
        QCOMPARE(written.size(), size);
        QCOMPARE(dpiOf(written), savedDpi);
        // The photo scaled: close to a plain scaling of the full-size save.
        const QImage scaled = plain.convertToFormat(QImage::Format_RGB32)
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 difference = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = written.pixel(x, y), b = scaled.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        const double mean = double(difference) / (3.0 * size.width() * size.height());
        // The mean is per colour value on a scale of 0 to 255. A bound of 6 leaves room for a
        // different scaling filter: for 300 x 300 pixels the differences may add up to just under
        // 1620000.
        QVERIFY2(mean < 6.0, qPrintable(QString::number(mean)));

        const QImage again(after);
        QCOMPARE(again.convertToFormat(QImage::Format_RGB32), plain.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(dpiOf(again), dpiOf(plain));
    }

    // The JPEG options of a resized save estimate the resized file, not the full-size one.
    void resizedJpegEstimate()
    {
        const QString photo = copyOfFixture(QStringLiteral("skimage/astronaut.png"));
        QVERIFY(!photo.isEmpty());
        MainWindow window;
        openPhoto(window, photo);
        QString estimate;
        answer = [&](QDialog *dialog) {
            // One save runs two dialogs through this same function, first the resize dialog and
            // then the JPEG options, so it has to tell them apart by type.
            if (auto *resize = qobject_cast<ResizeDialog *>(dialog)) {
                resize->unitsComboBox->setCurrentIndex(4);
                resize->wSpinBox->setValue(10);
                resize->completeButton->click();
                return resize->result();
            }
            auto *options = qobject_cast<SaveDialog *>(dialog);
            if (!options)
                return int(QDialog::Rejected);
            // On failure the macro executes a plain return, which does not compile in a lambda
            // that returns int, hence the inner one without a result. While waiting it processes
            // events, so the size calculation can finish. After a timeout the failure is recorded
            // and the outer lambda still ends the dialog.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(options->calculatorIdle, 20000); }();
            // Read once the calculation is idle, as an earlier text could belong to an unfinished
            // estimate.
            estimate = options->sizeLabel->text();
            options->completeButton->click();
            return options->result();
        };
        const QString small = dir.filePath(QStringLiteral("astronaut_small.jpg"));
        saveAnswer = small;
        window.form()->actionResize_and_save->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        // 10 % of 512 is 51.2, which rounds to 51.
        QCOMPARE(imageSize(small), QSize(51, 51));
        // The label has to match the written file's size as formatted text. An estimate of the
        // full picture would be many times larger.
        QCOMPARE(estimate, ImageSizeCalculator::formatSize(QFileInfo(small).size()));
    }

    void failedWriteWarns()
    {
        MainWindow window;
        openPhoto(window, writeJpeg(QStringLiteral("lost.jpg"), QSize(100, 80)));
        // The folder is not created, so the file cannot be opened for writing.
        saveAnswer = dir.filePath(QStringLiteral("missing-folder/out.tif"));
        // Has to exist before the save is triggered in order to catch the message logged during
        // it.
        TestSupport::LogCapture log;
        window.form()->actionTIFF->trigger();
        // value(0) gives an empty SaveCall when the file dialog was not asked, so the check fails
        // instead of reading past the end of the list.
        QVERIFY(saveCalls.value(0).name.endsWith(QStringLiteral("lost_edited.tiff")));
        QCOMPARE(saveCalls.value(0).selected, QStringLiteral("TIFF (*.tif *.tiff)"));
        QCOMPARE(warnings, QStringList{QStringLiteral("Warning|Can't save image by this path: ") + saveAnswer});
        QVERIFY(log.contains(QStringLiteral("can't save image")));
        QVERIFY(!window.tutorialWidget || !window.tutorialWidget->isVisible());
    }

    // A photo in a wide colour space keeps its profile through open and save, in the format
    // it came in and in another, so its colours do not change in other programs.
    void wideGamutPhotoKeepsItsProfile_data()
    {
        QTest::addColumn<QString>("photoName");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("JPEG") << "wide.jpg" << "wide_edited.jpg";
        QTest::newRow("TIFF") << "wide.tif" << "wide_edited.tif";
        QTest::newRow("TIFF saved as PNG") << "wide2.tif" << "wide_edited.png";
    }
    void wideGamutPhotoKeepsItsProfile()
    {
        QFETCH(QString, photoName);
        QFETCH(QString, savedName);
        QImage shipped(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
        QVERIFY(!shipped.isNull());
        // Only attaches the profile, without converting the pixel values. The same numbers now
        // stand for Adobe RGB colours, so losing the profile would change how they look.
        shipped.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QString photo = dir.filePath(photoName);
        QVERIFY(shipped.save(photo));
        // Read back from the file and not taken from memory, so the loss of the first JPEG
        // encoding counts as part of the source and only the editor's save is measured.
        const QImage source = QImage(photo).convertToFormat(QImage::Format_RGB888);

        MainWindow window;
        openPhoto(window, photo);
        saveAnswer = dir.filePath(savedName);
        // Used by the JPEG row alone, since the other formats bring up no options dialog.
        answer = confirmOptions(100);
        window.form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        const QImage saved(saveAnswer);
        QCOMPARE(saved.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
        const QImage pixels = saved.convertToFormat(QImage::Format_RGB888);
        QCOMPARE(pixels.size(), source.size());
        // Encoding a JPEG again changes pixels slightly even at quality 100, so there the average
        // difference per colour value has to stay below 1.5. TIFF and PNG are lossless and must
        // match exactly.
        if (savedName.endsWith(QLatin1String(".jpg"))) {
            double sum = 0;
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width() * 3; ++x)
                    sum += qAbs(pixels.constScanLine(y)[x] - source.constScanLine(y)[x]);
            QVERIFY(sum / (source.width() * 3.0 * source.height()) < 1.5);
        } else {
            QCOMPARE(pixels, source);
        }
    }

    // A camera JPEG's EXIF block holds a picture of the photo as shot; saved after a turn, the
    // JPEG's thumbnail is the turned photo and the shot's picture is gone from the file.
    void cameraThumbnailFollowsTheEdit()
    {
        QByteArray shot;
        // Orientation 1 means upright in EXIF, so the turn made below is the only one that can
        // affect the result.
        const QString photo = cameraJpeg(QStringLiteral("camera.jpg"),
                                         {ExifJpeg::shortValue(ExifJpeg::Orientation, 1)}, &shot);
        QVERIFY(!photo.isEmpty());

        MainWindow window;
        openPhoto(window, photo);
        window.findChild<QAction *>(QStringLiteral("action90ToTheRight"))->trigger();
        saveAnswer = dir.filePath(QStringLiteral("camera_turned.jpg"));
        answer = confirmOptions();
        window.form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(imageSize(saveAnswer), imageSize(photo).transposed());
        // The shot's coded data, after the tables every JPEG of that quality shares.
        QVERIFY(!bytes(saveAnswer).contains(shot.right(66).left(64)));
        ImageMetadata saved;
        QVERIFY(ImageReader::readFile(saveAnswer, saved));
        QCOMPARE(saved.metadata.value(QStringLiteral("Make")), QStringLiteral("Vekcam"));
        const FreeImageBitmap loaded = adoptFreeImage(loadFreeImage(saveAnswer, 0));
        // The thumbnail belongs to the loaded bitmap and must not be unloaded here. It is valid
        // only as long as loaded is.
        FIBITMAP *thumbnail = loaded ? FreeImage_GetThumbnail(loaded.get()) : nullptr;
        QVERIFY(thumbnail);
        // The photo is wider than high, so a thumbnail higher than wide can only show the turned
        // picture.
        QVERIFY2(FreeImage_GetHeight(thumbnail) > FreeImage_GetWidth(thumbnail),
                 qPrintable(QStringLiteral("%1 x %2").arg(FreeImage_GetWidth(thumbnail)).arg(FreeImage_GetHeight(thumbnail))));
    }

    // A camera's EXIF data goes with the developed photo into a saved TIFF, PNG and JPEG, and
    // from that TIFF and PNG, opened again, into saved JPEGs: every tag the camera wrote, value
    // for value.
    void cameraDataSurvivesTiff()
    {
        const QString raw = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        QVERIFY2(QFile::exists(raw), qPrintable(raw));
        ImageMetadata shot;
        QVERIFY(ImageReader::readFile(raw, shot));
        QMap<quint16, QByteArray> camera = ExifJpeg::modelTags(shot.bitmap.get(), FIMD_EXIF_EXIF);
        // The sensor's size; a saved JPEG gives its own picture's, a TIFF none.
        camera.remove(0xA002);
        camera.remove(0xA003);
        // A raw file whose tags could not be read would give an almost empty map, and the
        // comparisons below would then prove little.
        QVERIFY2(camera.size() >= 20, qPrintable(QString::number(camera.size())));
        // Builds a tag's bytes in the form modelTags() returns them, little-endian: two bytes of
        // type (4, a LONG), four of count (1) and the value at offset 6. A width of 300 ends in 2C
        // 01 00 00. The explicit length of 10 is needed because the literal contains zero bytes.
        const auto longTag = [](int value) {
            QByteArray tag("\x04\0\x01\0\0\0\0\0\0\0", 10);
            qToLittleEndian(quint32(value), tag.data() + 6);
            return tag;
        };
        // take() removes the two size tags while checking them against the JPEG's own picture, so
        // what remains can be compared with the camera's map as a whole. A failing check returns
        // from this lambda only, so the test has to ask for failures itself.
        const auto checkJpeg = [&](const QString &jpg) {
            ImageMetadata saved;
            QVERIFY(ImageReader::readFile(jpg, saved));
            QMap<quint16, QByteArray> written = ExifJpeg::modelTags(saved.bitmap.get(), FIMD_EXIF_EXIF);
            QCOMPARE(written.take(0xA002), longTag(imageSize(jpg).width()));
            QCOMPARE(written.take(0xA003), longTag(imageSize(jpg).height()));
            QCOMPARE(written, camera);
            QCOMPARE(saved.metadata.value(QStringLiteral("Model")), shot.metadata.value(QStringLiteral("Model")));
        };
        RawPresetWidget::setExecRunner([](RawPresetWidget *) { return int(QDialog::Rejected); });
        // init() does not touch this runner. The guard takes it away on every way out of the test,
        // early returns by failed checks included.
        const auto restore = qScopeGuard([] { RawPresetWidget::setExecRunner(nullptr); });

        MainWindow window;
        openPhoto(window, raw);
        const QString tif = dir.filePath(QStringLiteral("IMG_5952_edited.tif"));
        const QString png = dir.filePath(QStringLiteral("IMG_5952_edited.png"));
        const QString jpg = dir.filePath(QStringLiteral("IMG_5952_edited.jpg"));
        answer = confirmOptions();
        // All three files are saved from the same open document, so a save that changed the
        // document's metadata would show in the next file.
        for (const QString &path : {tif, png, jpg}) {
            saveAnswer = path;
            window.form()->actionSave_as->trigger();
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        const QImage pixels = QImage(tif).convertToFormat(QImage::Format_RGB888);
        QVERIFY(!pixels.isNull());
        QCOMPARE(pixels, QImage(png).convertToFormat(QImage::Format_RGB888));
        ImageMetadata saved;
        QVERIFY(ImageReader::readFile(tif, saved));
        QCOMPARE(ExifJpeg::modelTags(saved.bitmap.get(), FIMD_EXIF_EXIF), camera);
        for (const char *key : {"Make", "Model", "DateTime", "ExposureTime", "FNumber", "ISOSpeedRatings"})
            QCOMPARE(saved.metadata.value(key), shot.metadata.value(key));
        checkJpeg(jpg);
        // FreeImage reads no PNG's EXIF chunk: its TIFF structure is read from a JPEG of the PNG.
        const QByteArray png8 = bytes(png);
        // A PNG chunk is a big-endian length of four bytes, a type of four bytes, then the data.
        // The search lands on the type, so the length starts 4 before it and the data 4 after.
        // Directly behind the header chunk, which ends at 33, the type would be at 37 and the data
        // at 41.
        const int chunk = png8.indexOf("eXIf");
        // Before the first chunk's type come the 8-byte signature and a 4-byte length, so no type
        // can start earlier than 12. A search that finds nothing gives -1 and fails here too,
        // before the length is read.
        QVERIFY(chunk >= 12);
        const QString pngExif = dir.filePath(QStringLiteral("IMG_5952_png_exif.jpg"));
        QVERIFY(ExifJpeg::write(pngExif, ExifJpeg::jpeg(pixels, png8.mid(chunk + 4, int(qFromBigEndian<quint32>(png8.constData() + chunk - 4))))));
        checkJpeg(pngExif);
        // Failures inside checkJpeg() did not leave the test, so it stops here instead of opening
        // the saved files again.
        if (QTest::currentTestFailed())
            return;

        for (const QString &saved : {tif, png}) {
            Engine::instance()->closeDocument();
            openPhoto(window, saved);
            // The whole name is kept in front, so the copies from the TIFF and the PNG do not
            // overwrite each other.
            const QString again = saved + QStringLiteral("_again.jpg");
            saveAnswer = again;
            window.form()->actionSave_as->trigger();
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            checkJpeg(again);
        }
    }

    // Some writers put EXIF tags such as the white balance in IFD0. Such a photo, with the
    // camera's thumbnail and a UTF-8 caption, saved as TIFF and as JPEG is written whole,
    // with its camera's tags and its caption as other programs read it.
    void exifTagInMainIfdSavesAsTiff()
    {
        using ExifJpeg::iptcDataset;
        // Dataset 1:90 names the character set, and the sequence ESC % G stands for UTF-8. Without
        // it other programs may misread the "ö" in the caption.
        const QByteArray utf8 = iptcDataset(1, 90, "\x1B%G");
        // Dataset 2:25 may be repeated, once for each keyword, so both have to survive as separate
        // entries.
        const QByteArray keywords = iptcDataset(2, 25, "harbour") + iptcDataset(2, 25, "morning");
        const QByteArray caption = iptcDataset(2, 120, QString::fromUtf8("Boote im Morgengrauen, Köln").toUtf8());
        const QString photo = cameraJpeg(QStringLiteral("whitebalance.jpg"), {ExifJpeg::shortValue(0xA403, 1)},
                                         nullptr, utf8 + keywords + caption);
        QVERIFY(!photo.isEmpty());

        MainWindow window;
        openPhoto(window, photo);
        answer = confirmOptions(100);
        for (const char *name : {"whitebalance_edited.tif", "whitebalance_edited.jpg"}) {
            saveAnswer = dir.filePath(QLatin1String(name));
            window.form()->actionSave_as->trigger();
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            // Only the TIFF is lossless. The JPEG is encoded again and cannot be compared pixel by
            // pixel.
            if (saveAnswer.endsWith(QLatin1String(".tif")))
                QCOMPARE(QImage(saveAnswer).convertToFormat(QImage::Format_RGB888),
                         QImage(photo).convertToFormat(QImage::Format_RGB888));
            ImageMetadata saved;
            QVERIFY(ImageReader::readFile(saveAnswer, saved));
            QCOMPARE(saved.metadata.value(QStringLiteral("Make")), QStringLiteral("Vekcam"));
            QCOMPARE(saved.metadata.value(QStringLiteral("ExposureTime")), QStringLiteral("1/125"));
            // The datasets as the photo has them: the character set, the keywords in order.
            const QByteArray written = bytes(saveAnswer);
            // Searched as one run of bytes, so the character set has to come directly before the
            // keywords, and these in their old order. The caption is looked for by itself, as it
            // may stand elsewhere in the block.
            QVERIFY2(written.contains(utf8 + iptcDataset(2, 25, "harbour") + iptcDataset(2, 25, "morning")), name);
            QVERIFY2(written.contains(caption), name);
        }
    }

    // Captions FreeImage would read past their block, or in a big-endian TIFF write past it:
    // the photo opens without its metadata and nothing from beyond the file reaches a save.
    void unsafeCaptionBlockStaysOut_data()
    {
        QTest::addColumn<bool>("big");
        QTest::addColumn<int>("captionLength");
        // The caption "Boats!" has 6 bytes. This row claims 100, far more than the block holds,
        // while the big-endian row keeps the true length and differs by its byte order.
        QTest::newRow("caption past its block") << false << 100;
        QTest::newRow("big-endian file") << true << 6;
    }
    void unsafeCaptionBlockStaysOut()
    {
        QFETCH(bool, big);
        QFETCH(int, captionLength);
        const QImage shipped = QImage(TestSupport::fixture(QStringLiteral("skimage/coffee.png")))
                                   .convertToFormat(QImage::Format_RGB888);
        QVERIFY(!shipped.isNull());
        using namespace ExifJpeg;
        const QByteArray keyword = iptcDataset(2, 25, "harbour");
        // Each dataset has a 5-byte header, so the keyword takes 12 bytes and the caption 11. The
        // zero byte fills the block to 24, a multiple of four, because the tag is written in units
        // of 32 bits.
        QByteArray iptc = keyword + iptcDataset(2, 120, "Boats!") + QByteArray(1, '\0');  // 24 bytes
        // The length is the last two bytes of the dataset's header, so its low byte is at 12 + 4 =
        // 16. With 100 there, the caption claims to run on although only 7 bytes follow.
        iptc[keyword.size() + 4] = char(captionLength);
        // A big-endian file holds each 32-bit word with its bytes the other way round, so every
        // group of four is reversed. Swapping the words on reading gives the datasets back in
        // order.
        for (int i = 0; big && i + 4 <= iptc.size(); i += 4)
            std::reverse(iptc.begin() + i, iptc.begin() + i + 4);
        const QString photo = dir.filePath(QStringLiteral("captioned.tif"));
        // The entry is declared as type 4, 32-bit values, so its count is in words: 24 / 4 = 6.
        QVERIFY(write(photo, tiffFile(big, {rational(ExposureTime, 1, 125)}, {ascii(0x0001, "N")},
                                      {{0x83BB, 4, quint32(iptc.size() / 4), iptc}}, shipped)));

        MainWindow window;
        openPhoto(window, photo);
        QCOMPARE(Engine::instance()->currentDocument()->preset.originImg, shipped);
        saveAnswer = dir.filePath(QStringLiteral("captioned_edited.jpg"));
        answer = confirmOptions();
        window.form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(imageSize(saveAnswer), shipped.size());
        ImageMetadata saved;
        QVERIFY(ImageReader::readFile(saveAnswer, saved));
        // The block is dropped as a whole: not even the well-formed keyword in front of the
        // caption may appear in the saved file.
        QVERIFY(ExifJpeg::modelTags(saved.bitmap.get(), FIMD_IPTC).isEmpty());
    }

    // A TIFF whose Photoshop thumbnail declares a width past the int range (FreeImage's reading
    // of it ended the editor) opens with its pixels and without its metadata, and saves.
    void damagedPhotoshopThumbnailOpens()
    {
        const QImage shipped = QImage(TestSupport::fixture(QStringLiteral("skimage/coffee.png")))
                                   .convertToFormat(QImage::Format_RGB888);
        QVERIFY(!shipped.isNull());
        using namespace ExifJpeg;
        // 0x80000010 is 2147483664, just above the largest 32-bit int, 2147483647. Read as a
        // signed number it becomes negative.
        const QByteArray resources = photoshopThumbnail(0x80000010u);
        const QString photo = dir.filePath(QStringLiteral("thumbnailed.tif"));
        // This entry is of type 1, bytes, so its count is the plain size, unlike the word count of
        // the caption block above.
        QVERIFY(write(photo, tiffFile(false, {rational(ExposureTime, 1, 125)}, {ascii(0x0001, "N")},
                                      {{0x8649, 1, quint32(resources.size()), resources}}, shipped)));

        MainWindow window;
        openPhoto(window, photo);
        QCOMPARE(Engine::instance()->currentDocument()->preset.originImg, shipped);
        saveAnswer = dir.filePath(QStringLiteral("thumbnailed_edited.jpg"));
        answer = confirmOptions();
        window.form()->actionSave_as->trigger();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(imageSize(saveAnswer), shipped.size());
    }

    // "Save..." asks before replacing the document's file; only yes writes.
    void quickSaveAsksFirst_data()
    {
        // Uses the values of questionAnswer: 1 yes, 0 no, -1 closed.
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("written");
        QTest::newRow("no") << 0 << false;
        QTest::newRow("closed") << -1 << false;
        QTest::newRow("yes") << 1 << true;
    }
    void quickSaveAsksFirst()
    {
        QFETCH(int, reply);
        QFETCH(bool, written);
        MainWindow window;
        // Written anew for each row, so no row starts from a file that an earlier "yes" has
        // replaced.
        const QString photo = writeJpeg(QStringLiteral("own.jpg"), QSize(200, 150));
        openPhoto(window, photo);
        const QByteArray before = bytes(photo);
        // A resize left over from an earlier save never shrinks the document's own file.
        Engine::instance()->saveResizeUnit = 4;
        // Unit 4 is percent, so applying these leftovers would write 20 x 15 pixels instead of 200
        // x 150.
        Engine::instance()->saveWidth = Engine::instance()->saveHeight = 10;
        questionAnswer = reply;
        window.form()->actionSave->trigger();
        QCOMPARE(questions, QStringList{QStringLiteral("Save image|") + Engine::instance()->currentDocument()->path
                                        + QStringLiteral(" already exists. Do you want to replace it?")});
        // Encoding the JPEG again gives other bytes, so a changed file shows that the save took
        // place. For "no" and "closed" the file must be identical to the last byte.
        QCOMPARE(bytes(photo) != before, written);
        QCOMPARE(imageSize(photo), QSize(200, 150));
        QCOMPARE(bool(window.tutorialWidget && window.tutorialWidget->isVisible()), written);
        QVERIFY(saveCalls.isEmpty());
    }

    // A document the writer cannot produce goes to "Save as" and its file stays.
    void rawDocumentGoesToSaveAs()
    {
        MainWindow window;
        openPhoto(window, writeJpeg(QStringLiteral("decoded.jpg"), QSize(120, 90)));
        const QString raw = dir.filePath(QStringLiteral("IMG_0001.CR2"));
        {
            // The inner block closes the file, which flushes its text to disk before anything
            // reads it.
            QFile file(raw);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("raw sensor data");
        }
        // Gives the open document a raw file's path without having to decode one. From here on the
        // window treats that file as the document's own.
        Engine::instance()->currentDocument()->path = raw;
        window.quickSaveAction();
        QVERIFY(questions.isEmpty());
        // saveAnswer is empty, so the file dialog counts as cancelled. The test is about the
        // suggested name and the untouched raw file, not about a result.
        QCOMPARE(saveCalls.size(), 1);
        QVERIFY(saveCalls[0].name.endsWith(QStringLiteral("/IMG_0001_edited.jpg")));
        QCOMPARE(bytes(raw), QByteArray("raw sensor data"));
    }

    // The overwrite goes through a temporary file: a write that fails part-way (the file
    // size limit, or a full disk) leaves the original whole and no stray file, and the
    // warning says when the disk was full.
    void overwriteIsAtomic_data()
    {
        QTest::addColumn<QString>("photoName");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("warning");
        QTest::newRow("file size limit") << "precious.jpg" << false << "Warning|Can't save image by this path: ";
        QTest::newRow("disk full, JPEG") << "coffee.jpg" << true << "Warning|Can't save image, the disk is full: ";
        QTest::newRow("disk full, PNG") << "coffee.png" << true << "Warning|Can't save image, the disk is full: ";
    }
    void overwriteIsAtomic()
    {
        QFETCH(QString, photoName);
        QFETCH(bool, full);
        QFETCH(QString, warning);
        MainWindow window;
        QString photo;
        if (!full) {
            photo = writeJpeg(photoName, QSize(400, 300));
        } else {
            // The shipped photo, on a disk of its own.
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("full")));
            // In a folder of its own, so the full disk affects this photo and temporary files next
            // to it, but nothing else in the test folder.
            photo = dir.filePath(QStringLiteral("full/") + photoName);
            const QImage shipped(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
            QVERIFY(!shipped.isNull() && shipped.save(photo));
        }
        const QString folder = QFileInfo(photo).absolutePath();
        openPhoto(window, photo);
        const QByteArray before = bytes(photo);
        // The file has to be well above the 4096-byte limit set below. A small one could be
        // written whole, and no write would break off part-way.
        QVERIFY(before.size() > 8192);
        // Listed after the photo is opened, so a difference afterwards can only come from the
        // save.
        const QStringList entries = QDir(folder).entryList(QDir::Files);
        questionAnswer = 1;

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error instead and the program can react to it.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 4096;
        if (full)
            FullDisk::set(QFile::encodeName(folder + QLatin1Char('/')).toStdString());
        else
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        window.quickSaveAction();
        // Both restrictions are lifted before the first check: a failed one returns from the test,
        // and later tests could then not write their files. Clearing a folder that was not set
        // does nothing.
        FullDisk::clear();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        // The beginning of the text differs by row, since only a full disk gets a reason of its
        // own.
        QCOMPARE(warnings, QStringList{warning + Engine::instance()->currentDocument()->path});
        QCOMPARE(bytes(photo), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files), entries);
    }

    void popupTextAndAutoHide()
    {
        MainWindow window;
        window.show();
        // With false as second argument the popup stays until it is used, so its timer must not be
        // running.
        window.showInExplorerPopup(dir.path(), false);
        TutorialWidget *popup = window.tutorialWidget;
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->label()->text(), QStringLiteral("The files was successfully saved. Open the folder with the files?"));
        QVERIFY(!popup->hideTimer().isActive());

        const QString file = writeJpeg(QStringLiteral("shown.jpg"), QSize(8, 8));
        // The same popup object is expected to be reused: the pointer taken above is read again
        // after this call.
        window.showInExplorerPopup(file, true);
        QCOMPARE(popup->label()->text(), QStringLiteral("The file was successfully saved. Open the folder with the file?"));
        QVERIFY(popup->hideTimer().isActive());
        QCOMPARE(popup->hideTimer().interval(), 6000);
        QVERIFY(popup->hideTimer().isSingleShot());
        popup->hidePopup(); // what the timer's timeout calls
        QVERIFY(!popup->isVisible());

        QString opened;
        // The opener writes into a local variable, so it must not stay installed once this test
        // has ended.
        TutorialWidget::setFolderOpener([&](const QString &path) {
            opened = path;
            return true;
        });
        window.showInExplorerPopup(file, false);
        popup->folderButton()->click();
        // The opener is handed the file's own path and not the folder it is in.
        QCOMPARE(opened, file);
        QVERIFY(!popup->isVisible());
        // Puts the do-nothing opener back while opened still exists.
        TutorialWidget::setFolderOpener([](const QString &) { return true; });
    }

    // cleanup() closed the last test's document and none is opened here, so both commands have to
    // return before they ask anything.
    void nothingWithoutDocument()
    {
        MainWindow window;
        window.saveImageAction(QString(), true);
        window.quickSaveAction();
        QVERIFY(saveCalls.isEmpty() && dialogs.isEmpty() && questions.isEmpty());
    }
};

// Provides main() with an application object and runs the private slots in the order they are
// declared, each test once for every row of its _data function.
QTEST_MAIN(TestSaveCommands)
#include "tst_savecommands.moc"
