// The shipped effect library under the strength popup, through the real main window: for every
// effect, strength 0 shows the photo byte for byte as it was and strength 100 shows the effect
// as its click did.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "platform/apppaths.h"
#include "toolframeharness.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ToolFrameHarness::Frame;

namespace {

// A photo with every hue, light and dark: each kind of effect has something to change.
QImage testPhoto()
{
    // The formulas stay inside the ranges fromHsv accepts: across 480 by 320 pixels hue runs from
    // 0 to 358, saturation from 60 to 209 and value from 40 to 239.
    QImage image(480, 320, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv(x * 359 / image.width(), 60 + y * 150 / image.height(),
                                                      40 + (x + y) * 200 / (image.width() + image.height())));
    return image;
}

QImage rgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB888); }

} // namespace

// All rows share one window and one opened photo, built in initTestCase. Each row therefore has to
// cancel its effect and reopen the catalogue, or the next row would compare against an already
// changed picture.
class TestEffectLibraryEndToEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> m_frame;
    QImage m_opened;

private slots:
    void initTestCase()
    {
        // Both switches are set before the Frame exists, so the window is built with the GPU
        // already off.
        AppPreferences::instance().useGpu = false;
        Engine::setUseGpu(false);
        m_frame = std::make_unique<Frame>(QList<PanelRow>{});
        QVERIFY(m_frame->openPhoto(testPhoto()));
        // The reference is what the window shows, not testPhoto() itself, so the exact comparisons
        // below are between two pictures that took the same route to the screen.
        m_opened = rgb(m_frame->shownImage());
        m_frame->window()->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(m_frame->window()->effectsWidget), 60000);
    }
    void cleanupTestCase() { m_frame.reset(); }

    void strengthZeroIsThePhoto_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        const QDir root(AppPaths::dataRoot() + QStringLiteral("/effects"));
        int rows = 0;
        // The category is the folder's name, while the effect's name comes from inside its JSON
        // file; the panel's entries are looked up by this pair.
        for (const QString &category : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            for (const QString &file : QDir(root.filePath(category)).entryList({QStringLiteral("*.json")}, QDir::Files)) {
                QFile f(root.filePath(category + QLatin1Char('/') + file));
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString name = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("name")).toString();
                QTest::newRow(qPrintable(category + QLatin1Char('/') + name)) << category << name;
                ++rows;
            }
        // A missing effects folder lists as empty without an error, so this floor turns it into a
        // failure.
        QVERIFY(rows >= 30);
    }
    void strengthZeroIsThePhoto()
    {
        QFETCH(QString, category);
        QFETCH(QString, name);
        MainWindow *window = m_frame->window();
        EffectsWidget *panel = window->effectsWidget;
        QListWidgetItem *item = nullptr;
        for (const EffectEntry &entry : panel->entries().value(category))
            if (entry.name == name)
                item = entry.item;
        QVERIFY2(item, qPrintable(name));
        // The item needs a place in the displayed list before visualItemRect can give a point to
        // click, so its category is chosen first.
        panel->setCategory(category);
        auto *list = panel->form().listWidget;
        list->setCurrentItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        QCOMPARE(panel->strengthSlider()->value(), 100);
        const QImage full = rgb(m_frame->shownImage());
        // An effect that did nothing would pass both comparisons below, so it has to differ from
        // the photo first.
        QVERIFY2(full != m_opened, "the effect changes nothing");

        panel->strengthSlider()->slider()->setValue(0);
        const QImage none = rgb(m_frame->shownImage());
        // The test is exact equality; the average difference only fills the failure message.
        QVERIFY2(none == m_opened, qPrintable(QStringLiteral("strength 0 differs from the photo by %1 on average")
                                                  .arg(ToolFrameHarness::difference(none, m_opened))));

        panel->strengthSlider()->slider()->setValue(100);
        // Passing through 0 must lose nothing of the effect: back at 100 the picture equals the
        // one from the click.
        QVERIFY(rgb(m_frame->shownImage()) == full);

        // Cancel and back into the catalogue for the next effect.
        panel->form().cancelButton->click();
        m_frame->window()->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        // This proves that Cancel left nothing behind, which the next row relies on.
        QVERIFY(rgb(m_frame->shownImage()) == m_opened);
    }
};

QTEST_MAIN(TestEffectLibraryEndToEnd)
#include "tst_effectlibrarye2e.moc"
