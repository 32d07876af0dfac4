// The sun rays panel and its form: opening turns the effect on and places the
// sun, Cancel puts settings and history back, "Reset all", the greyed rows, and
// the form's ranges, steps and tab chain.
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "testsupport.h"
#include "tools/sunrays.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Grey with one bright spot at (300, 50) of 400 x 200.
bool openSpotPhoto(const QString &folder)
{
    QImage img(400, 200, QImage::Format_RGB888);
    img.fill(QColor(60, 60, 60));
    QPainter painter(&img);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(300, 50), 20, 20);
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("spot.png"));
    return img.save(path) && Engine::instance()->open(path) == Engine::Opened;
}
} // namespace

class TestSunraysWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;

    // Every slider with its spin box, in the form's row order.
    static QList<QPair<Slider *, LabelSpinBox *>> rows(const SunraysWidget::Form &f)
    {
        return {{f.amountSlider, f.highlightsSpinBox_3},     {f.smoothSlider, f.highlightsSpinBox_7},
                {f.lookSlider, f.highlightsSpinBox_4},       {f.numberSlider, f.highlightsSpinBox_5},
                {f.lengthSlider, f.highlightsSpinBox_6},     {f.raysTempSlider, f.amountSpinBox},
                {f.radiusSlider, f.amountSpinBox_3},         {f.glowRadiusSlider, f.amountSpinBox_4},
                {f.glowAmountSlider, f.amountSpinBox_5},     {f.sunTempSlider, f.amountSpinBox_2},
                {f.penetrationSlider, f.highlightsSpinBox},  {f.randomSlider, f.highlightsSpinBox_2}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&cpuView);
    }

    void cleanupTestCase() { Engine::instance()->setCpuRenderer(nullptr); }

    void cleanup()
    {
        Engine *engine = Engine::instance();
        engine->setMode(0);
        while (engine->currentDocument())
            engine->closeDocument();
    }

    void formAsBuilt()
    {
        SunraysWidget panel;
        const SunraysWidget::Form &f = panel.form();
        QCOMPARE(panel.objectName(), QStringLiteral("SunraysWidget"));
        QCOMPARE(f.header->height(), 33);
        QVERIFY(f.label_2->isHidden());
        QCOMPARE(f.infoLabel->text(), QStringLiteral("Move the rays through the photograph\nholding the left mouse button"));
        QCOMPARE(f.label_19->text(), QStringLiteral("Sunrays"));
        QCOMPARE(f.label_18->text(), QStringLiteral("Sun"));
        QCOMPARE(f.label_17->text(), QStringLiteral("Overall"));
        QCOMPARE(f.resetBatton->text(), QStringLiteral("Reset all"));
        QCOMPARE(f.completeButton->text(), QStringLiteral("Apply"));
        QCOMPARE(f.cancelButton->text(), QStringLiteral("Cancel"));
        QVERIFY(qobject_cast<ColorSlider *>(f.raysTempSlider) && qobject_cast<ColorSlider *>(f.sunTempSlider));
        for (const auto &row : rows(f)) {
            const bool amount = row.first == f.amountSlider;
            QCOMPARE(row.first->value(), 0);
            QCOMPARE(row.first->isEnabled(), amount);
            QCOMPARE(row.second->isEnabled(), amount);
        }
        for (const auto &row : rows(f)) {
            const bool random = row.first == f.randomSlider;
            QCOMPARE(row.first->minimum(), 0);
            QCOMPARE(row.first->maximum(), 100);
            QCOMPARE(row.first->pageStep(), 5);
            QCOMPARE(row.first->singleStep(), random ? 1 : 5);
            // Every box takes exactly its slider's range.
            QCOMPARE(row.second->minimum(), 0);
            QCOMPARE(row.second->maximum(), 100);
            QCOMPARE(row.second->singleStep(), random ? 1 : 5);
            // Slider and box follow each other.
            row.first->setValue(35);
            QCOMPARE(row.second->value(), 35);
            row.second->setValue(70);
            QCOMPARE(row.first->value(), 70);
        }
        // A value below the range lands at 0 in both: no box shows what its slider cannot hold.
        for (LabelSpinBox *box : {f.amountSpinBox_3, f.amountSpinBox_4, f.amountSpinBox_5}) {
            box->setValue(20);
            box->setValue(-50);
            QCOMPARE(box->value(), 0);
        }
        QCOMPARE(f.radiusSlider->value(), 0);
        QCOMPARE(f.glowRadiusSlider->value(), 0);
        QCOMPARE(f.glowAmountSlider->value(), 0);

        // The tab chain from the amount slider on; the smooth row is not in it.
        const QList<QWidget *> chain = {f.scrollArea,        f.amountSlider,        f.highlightsSpinBox_3,
                                        f.lookSlider,        f.highlightsSpinBox_4, f.numberSlider,
                                        f.highlightsSpinBox_5, f.lengthSlider,      f.highlightsSpinBox_6,
                                        f.raysTempSlider,    f.amountSpinBox,       f.radiusSlider,
                                        f.amountSpinBox_3,   f.glowRadiusSlider,    f.amountSpinBox_4,
                                        f.glowAmountSlider,  f.amountSpinBox_5,     f.sunTempSlider,
                                        f.amountSpinBox_2,   f.penetrationSlider,   f.highlightsSpinBox,
                                        f.randomSlider,      f.highlightsSpinBox_2, f.completeButton,
                                        f.cancelButton};
        for (int i = 2; i < chain.size(); ++i) {
            // A spin box's own editor follows it in the chain.
            QWidget *next = chain[i - 1]->nextInFocusChain();
            // Widgets that Tab passes over (no tab focus) do not count.
            while (chain[i - 1]->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QVERIFY2(next == chain[i] || chain[i]->isAncestorOf(next),
                     qPrintable(chain[i]->objectName() + QStringLiteral(" after ") + next->objectName() + QLatin1Char(' ')
                                + QLatin1String(next->metaObject()->className())));
        }
    }

    // Amount 0 greys the 22 other controls, by the user or by setPreset (which emits nothing).
    void amountZeroGreysTheRest()
    {
        SunraysWidget panel;
        const SunraysWidget::Form &f = panel.form();
        QSignalSpy changes(&panel, &ToolPanel::valueChanged);
        f.amountSlider->setValue(40);
        QCOMPARE(changes.count(), 1);
        int enabled = 0;
        for (const auto &row : rows(f))
            enabled += row.first->isEnabled() + row.second->isEnabled();
        QCOMPARE(enabled, 24);
        Preset p;
        p.sunraysPreset.amount = 0;
        p.sunraysPreset.look = 80;
        panel.setPreset(p);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(f.lookSlider->value(), 80);
        QCOMPARE(f.highlightsSpinBox_4->value(), 80);
        enabled = 0;
        for (const auto &row : rows(f))
            enabled += row.first->isEnabled() + row.second->isEnabled();
        QCOMPARE(enabled, 2);
        QVERIFY(f.amountSlider->isEnabled() && f.highlightsSpinBox_3->isEnabled());
    }

    void readAndDefaults()
    {
        SunraysWidget panel;
        const SunraysWidget::Form &f = panel.form();
        Preset p;
        p.sunraysPreset.amount = 55;
        p.sunraysPreset.random = 7;
        p.sunraysPreset.glowRadius = 20;
        p.sunraysPreset.glowAmount = 90;
        panel.setPreset(p);
        Preset out;
        out.sunraysPreset.pos = QPointF(0.3, 0.4);
        panel.readPreset(out);
        p.sunraysPreset.pos = out.sunraysPreset.pos;
        QVERIFY(out.sunraysPreset.isEqual(p.sunraysPreset, true));
        panel.setDefault(Preset());
        QCOMPARE(f.lengthSlider->defaultValue(), 90);
        QCOMPARE(f.glowAmountSlider->defaultValue(), 70);
        QCOMPARE(f.amountSlider->defaultValue(), 0);
    }

    // Without a document the slots do nothing; Apply still completes, Cancel does not.
    void withoutDocument()
    {
        SunraysWidget panel;
        QSignalSpy complete(&panel, &ToolPanel::completeButtonClicked);
        QSignalSpy changes(&panel, &ToolPanel::valueChanged);
        panel.onShow();
        QCOMPARE(panel.form().amountSlider->value(), 0);
        panel.reset();
        panel.form().cancelButton->click();
        QCOMPARE(complete.count(), 0);
        QCOMPARE(changes.count(), 0);
        panel.form().completeButton->click();
        QCOMPARE(complete.count(), 1);
        emit panel.form().header->arrowButtonClicked();
        QCOMPARE(complete.count(), 2);
    }

    // First opening: amount 60, the sun on the bright spot. Cancel: amount 0, the
    // unplaced sun, and the history as it was. A second opening keeps both.
    void openCancelAndReopen()
    {
        Engine *engine = Engine::instance();
        QVERIFY(openSpotPhoto(dir.path()));
        Document *doc = engine->currentDocument();
        engine->addToHistory(); // the opened state, as the window records it
        SunraysWidget panel;
        engine->setSunraysWidget(&panel);
        connect(&panel, &ToolPanel::valueChanged, engine, &Engine::compute);
        connect(engine, &Engine::readPreset, &panel, &SunraysWidget::readPreset);
        const int entry = doc->historyPos;
        const int length = doc->history.size();

        panel.onShow();
        engine->setMode(25, true);
        QCOMPARE(panel.form().amountSlider->value(), 60);
        QCOMPARE(doc->preset.sunraysPreset.amount, 60);
        const QPointF sun = doc->preset.sunraysPreset.pos;
        QVERIFY2(std::abs(sun.x() - 0.75) < 0.03 && std::abs(sun.y() - 0.25) < 0.05,
                 qPrintable(QStringLiteral("%1 %2").arg(sun.x()).arg(sun.y())));
        QCOMPARE(engine->sunrays->markerOpacity, 1.0f);
        // A change committed to the history, then Cancel.
        panel.form().lookSlider->setValue(90);
        engine->addToHistory();
        QCOMPARE(doc->history.size(), length + 1);
        QSignalSpy complete(&panel, &ToolPanel::completeButtonClicked);
        panel.form().cancelButton->click();
        QCOMPARE(complete.count(), 1);
        engine->setMode(10, true);
        QCOMPARE(doc->preset.sunraysPreset.amount, 0);
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0, 0));
        QCOMPARE(doc->preset.sunraysPreset.look, 30);
        QCOMPARE(panel.form().amountSlider->value(), 0);
        QCOMPARE(doc->historyPos, entry);
        QCOMPARE(doc->history.size(), length);

        // Opened, moved, left; opened again: the sun and the amount stay.
        panel.onShow();
        engine->setMode(25, true);
        doc->preset.sunraysPreset.pos = QPointF(0.2, 0.9);
        panel.form().amountSlider->setValue(35);
        engine->setMode(10, true);
        panel.onShow();
        QCOMPARE(panel.form().amountSlider->value(), 35);
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.2, 0.9));

        // "Reset all": the base values with amount 60, the sun unmoved.
        panel.form().lookSlider->setValue(75);
        panel.form().resetBatton->clicked();
        QCOMPARE(doc->preset.sunraysPreset.amount, 60);
        QCOMPARE(doc->preset.sunraysPreset.look, 30);
        QCOMPARE(doc->preset.sunraysPreset.pos, QPointF(0.2, 0.9));
        engine->setMode(0);
        engine->setSunraysWidget(nullptr);
    }
};

QTEST_MAIN(TestSunraysWidget)
#include "tst_sunrayswidget.moc"
