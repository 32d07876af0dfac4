/*
 * Drives the page format dialog without a user: a test writes a small ini file, loads it into a
 * FormFormatsEditor, acts on child widgets found by object name, and checks the formats held in
 * memory or the file written on saving. Message boxes go to a handler that counts the questions
 * and returns a preset answer, so a test does not block on a modal box. init() resets the count,
 * the answer and the output file before a test function, and cleanup() takes the handler out
 * again.
 */
#include "dlgformatseditor.h"
#include "kdspinedit.h"
#include "testsupport.h"
#include "vekformutils.h"
#include "vekpageformatmanager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Fmt
{
    const char *name;
    double w, h;
    PageUnits unit;
};

// Returns the path of the written ini file, or a null string if saving fails. The name is fixed,
// so a second call with the same directory replaces the earlier input.
QString writeFormats(const QString &dir, const QVector<Fmt> &list)
{
    PageFormatsManager m;
    for (const Fmt &f : list) {
        auto p = std::make_unique<PageFormat>();
        p->formatName = QString::fromUtf8(f.name);
        p->pageWidth = f.w;
        p->pageHeight = f.h;
        p->pageUnits = f.unit;
        // Must match the group number that the tests pass to loadFromPageFormats() and
        // readFromIni().
        p->formatGroup = 6;
        m.add(std::move(p));
    }
    const QString file = dir + QStringLiteral("/in.ini");
    if (!m.saveToIni(file))
        return QString();
    return file;
}
} // namespace

class TestFormatsEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared with the handler installed in init(): a test sets m_answer before the action that
    // asks, and reads m_questions afterwards to see whether the user would have been asked.
    int m_questions = 0;
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    QString saveFile() const { return m_dir.path() + QStringLiteral("/out.ini"); }
    template<class T> static T *child(FormFormatsEditor &e, const char *name)
    {
        // Yields null when no child has both this type and this object name, and the tests use the
        // result unchecked. Renaming a widget in the dialog therefore breaks them at run time, not
        // at build time.
        return e.findChild<T *>(QString::fromLatin1(name));
    }
    static QString shownText(FormFormatsEditor &e, const char *name)
    {
        // Reads the inner line edit, because the text shows the decimals and limits the user sees,
        // which can differ from the stored number.
        return child<KdDecimalSpinEdit>(e, name)->findChild<QLineEdit *>()->text();
    }

private slots:
    void init()
    {
        // QtTest runs this before every test function and every data row, so counts never carry
        // over from one row to the next.
        m_questions = 0;
        m_answer = QMessageBox::Yes;
        VekFormUtils::setMessageBoxHandler(
            [this](QWidget *, const QString &, const QString &, QMessageBox::StandardButtons, QMessageBox::Icon) {
                ++m_questions;
                return m_answer;
            });
        // m_dir lives as long as the test object; without this, a file saved by an earlier test
        // would satisfy the QFile::exists() checks.
        QFile::remove(saveFile());
    }
    void cleanup() { VekFormUtils::setMessageBoxHandler({}); }

    void deleteButtonFollowsCount()
    {
        const QString in = writeFormats(m_dir.path(), {{"A4", 210, 297, PageUnits::Mm}});
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, in, saveFile());
        QVERIFY(!child<QPushButton>(e, "ButtonDel")->isEnabled());
        // The Delete key is a second way to delete, so it has to respect the one-format minimum
        // too: no question appears and the format stays.
        QTest::keyClick(child<QListWidget>(e, "ListFormats"), Qt::Key_Delete);
        QCOMPARE(m_questions, 0);
        QCOMPARE(e.formats().count(), 1);
        e.buttonAddClick();
        QCOMPARE(e.formats().count(), 2);
        QCOMPARE(e.selectedIndex(), 1);
        QVERIFY(child<QPushButton>(e, "ButtonDel")->isEnabled());
        QVERIFY(e.isModified());
        // The added format has the same size and unit as the only one there was, 210 mm wide.
        QCOMPARE(e.formats().at(1)->pageWidth, 210.0);
        QCOMPARE(e.formats().at(1)->pageUnits, PageUnits::Mm);
    }

    void deleteSelectsNeighbour_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("afterName");
        // Of A, B, C, deleting C at index 2 leaves no line there, so the selection moves back to
        // 1. Deleting A keeps index 0, where B has moved up. Both rows end on B.
        QTest::newRow("last line") << 2 << 1 << "B";
        QTest::newRow("first line") << 0 << 0 << "B";
    }
    void deleteSelectsNeighbour()
    {
        QFETCH(int, selected);
        QFETCH(int, after);
        QFETCH(QString, afterName);
        const QString in = writeFormats(
            m_dir.path(), {{"A", 210, 297, PageUnits::Mm}, {"B", 10, 15, PageUnits::Cm}, {"C", 4, 6, PageUnits::Inch}});
        FormFormatsEditor e;
        e.loadFromPageFormats(selected, 6, in, saveFile());
        // Answering No first shows that a refused deletion changes nothing; the second click then
        // makes it two questions in all.
        m_answer = QMessageBox::No;
        e.buttonDelClick();
        QCOMPARE(e.formats().count(), 3);
        m_answer = QMessageBox::Yes;
        e.buttonDelClick();
        QCOMPARE(m_questions, 2);
        QCOMPARE(e.formats().count(), 2);
        QCOMPARE(e.selectedIndex(), after);
        QCOMPARE(child<QLineEdit>(e, "EditName")->text(), afterName);
    }

    void renameKeepsStoredSize()
    {
        const QString in = writeFormats(m_dir.path(), {{"Big", 2000, 3000, PageUnits::Px}});
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, in, saveFile());
        // The edits show at most 450 here although 2000 x 3000 pixels are stored. Renaming must
        // not write the shown numbers back, or the format would shrink to 450 x 450.
        QCOMPARE(shownText(e, "EditW"), QStringLiteral("450"));
        QCOMPARE(shownText(e, "EditH"), QStringLiteral("450"));
        child<QLineEdit>(e, "EditName")->setText(QStringLiteral("Poster"));
        QCOMPARE(child<QListWidget>(e, "ListFormats")->item(0)->text(), QStringLiteral("Poster"));
        QCOMPARE(e.formats().at(0)->formatName, QStringLiteral("Poster"));
        QCOMPARE(e.formats().at(0)->pageWidth, 2000.0);
        QCOMPARE(e.formats().at(0)->pageHeight, 3000.0);
        // An edited size is stored as shown.
        child<KdDecimalSpinEdit>(e, "EditW")->setValue(300);
        // Only the edited field is stored: the height keeps 3000 while its edit still shows 450.
        QCOMPARE(e.formats().at(0)->pageWidth, 300.0);
        QCOMPARE(e.formats().at(0)->pageHeight, 3000.0);
    }

    void unitSwitchKeepsNumbers_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("step");
        // The combo box index equals the PageUnits value. The unit also decides the decimals and
        // the step of the edits: 210 reads "210" in pixels, "210.0" in centimetres and "210.00" in
        // inches.
        QTest::newRow("pixels") << int(PageUnits::Px) << "210" << 10.0;
        QTest::newRow("centimetres") << int(PageUnits::Cm) << "210.0" << 1.0;
        QTest::newRow("inches") << int(PageUnits::Inch) << "210.00" << 0.01;
    }
    void unitSwitchKeepsNumbers()
    {
        QFETCH(int, unit);
        QFETCH(QString, shown);
        QFETCH(double, step);
        // Fixes the decimal point for the text comparison, whatever the system locale; set before
        // the dialog is created so that its widgets pick it up.
        QLocale::setDefault(QLocale::c());
        const QString in = writeFormats(m_dir.path(), {{"A4", 210, 297, PageUnits::Mm}});
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, in, saveFile());
        // Changing the second unit box must carry the first along. The width stays 210 and is not
        // converted from millimetres.
        child<QComboBox>(e, "ComboBoxUnits2")->setCurrentIndex(unit);
        QCOMPARE(child<QComboBox>(e, "ComboBoxUnits1")->currentIndex(), unit);
        const PageFormat *f = e.formats().at(0);
        QCOMPARE(int(f->pageUnits), unit);
        QCOMPARE(f->pageWidth, 210.0);
        QCOMPARE(f->pageHeight, 297.0);
        QCOMPARE(shownText(e, "EditW"), shown);
        QCOMPARE(child<KdDecimalSpinEdit>(e, "EditW")->increment(), step);
    }

    void previewIsUpright()
    {
        const QString in =
            writeFormats(m_dir.path(), {{"Tall", 210, 297, PageUnits::Mm}, {"Wide", 297, 210, PageUnits::Mm}});
        FormFormatsEditor e;
        // The preview depends on laid-out geometry, so the window gets a fixed size and must be
        // exposed before the rectangles are compared.
        e.resize(640, 422);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.loadFromPageFormats(0, 6, in, saveFile());
        const PageRect tall = e.previewRect();
        QVERIFY(tall.height() > tall.width());
        child<QListWidget>(e, "ListFormats")->setCurrentRow(1);
        // 297 x 210 gives the same rectangle as 210 x 297: the preview puts the longer side
        // upright whatever the order of the numbers.
        QCOMPARE(e.previewRect(), tall);
    }

    void saveAndClose()
    {
        const QString in = writeFormats(m_dir.path(), {{"A", 210, 297, PageUnits::Mm}, {"B", 10, 15, PageUnits::Cm}});
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, in, saveFile());
        child<QLineEdit>(e, "EditName")->setText(QStringLiteral("Renamed"));
        // Cancel closes without a question and without saving.
        QVERIFY(e.isModified());
        // The dialog object keeps its edits after reject(), which is why the close query below
        // still has something to ask about.
        e.reject();
        QCOMPARE(e.result(), FormFormatsEditor::CancelResult);
        QCOMPARE(m_questions, 0);
        QVERIFY(!QFile::exists(saveFile()));

        // The close box asks: Cancel keeps it open, Yes saves.
        m_answer = QMessageBox::Cancel;
        QVERIFY(!e.formCloseQuery());
        QVERIFY(!QFile::exists(saveFile()));
        m_answer = QMessageBox::Yes;
        e.formCloseQuery();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY(!e.isModified());
        PageFormatsManager saved;
        QVERIFY(saved.readFromIni(saveFile(), 6));
        // Both formats are in the file, not just the selected and renamed one.
        QCOMPARE(saved.count(), 2);
        QCOMPARE(saved.at(0)->formatName, QStringLiteral("Renamed"));
    }

    void doubleClickSaves()
    {
        const QString in = writeFormats(m_dir.path(), {{"A", 210, 297, PageUnits::Mm}, {"B", 10, 15, PageUnits::Cm}});
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, in, saveFile());
        auto *list = child<QListWidget>(e, "ListFormats");
        // Emitting the signal by hand does not move the current row as a real double click would,
        // so the row is selected first.
        list->setCurrentRow(1);
        emit list->itemDoubleClicked(list->item(1));
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(e.selectedIndex(), 1);
        QVERIFY(QFile::exists(saveFile()));
    }

    void unreadableFileGivesEmptyList()
    {
        FormFormatsEditor e;
        e.loadFromPageFormats(0, 6, m_dir.path() + QStringLiteral("/missing.ini"), saveFile());
        QCOMPARE(e.formats().count(), 0);
        // With no format selected, typing a name and deleting must both do nothing: no change is
        // recorded and no question is asked.
        child<QLineEdit>(e, "EditName")->setText(QStringLiteral("x"));
        e.buttonDelClick();
        QVERIFY(!e.isModified());
        QCOMPARE(m_questions, 0);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestFormatsEditor)
#include "tst_formatseditor.moc"
