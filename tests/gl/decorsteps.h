#pragma once
// Picture layers, text labels and stickers placed as a user places them through the
// real main window (Insert Picture, the text tool, their panels and drags on the view),
// and the GPU view as the screen shows it with them painted over the frame.
#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "toolframeharness.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QtTest>

namespace DecorSteps {

// The GPU view as the screen shows it: the frame with the layers and labels painted over it.
inline QImage screenView(MainWindow *window)
{
    ToolFrameHarness::gpuView(window);
    QWidget *view = window->glWidget;
    view->repaint();
    QCoreApplication::processEvents();
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    const Document *doc = Engine::instance()->currentDocument();
    return view->screen()
        ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
        .toImage()
        .copy(doc->viewRect.toRect())
        .convertToFormat(QImage::Format_RGB888);
}

// The tools of one main window as a user works them. A failed step fails the running test.
class Steps
{
public:
    explicit Steps(MainWindow *window)
        : m_window(window)
    {
    }

    ClipartWidget *pictures() const { return qobject_cast<ClipartWidget *>(m_window->toolPanel(PanelRow::Clipart)); }
    LabelWidget *labels() const { return qobject_cast<LabelWidget *>(m_window->toolPanel(PanelRow::Label)); }
    const LabelWidget::Form &text() const { return labels()->form(); }
    const ClipartWidget::Form &picture() const { return pictures()->form(); }
    Document *document() const { return Engine::instance()->currentDocument(); }
    QWidget *view() const { return m_window->glWidget; }

    // ---- pictures ----

    // Insert Picture (by the function search when the tool is not open), the catalogue's
    // picture at row added as a new layer at the middle of the view, and selected.
    void placePicture(int row)
    {
        Engine *engine = Engine::instance();
        if (engine->mode() != 24)
            ToolFrameHarness::chooseBySearch(m_window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
        QCOMPARE(engine->mode(), 24);
        ClipartWidget *panel = pictures();
        QTRY_VERIFY_WITH_TIMEOUT(panel->paths().size() > row, 60000);
        QTest::mouseClick(picture().clipartButton, Qt::LeftButton); // no layer selected: a click adds one
        QListWidget *list = picture().previewWidget;
        const int before = document()->preset.clipartPresets.size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
        QCOMPARE(document()->preset.clipartPresets.size(), before + 1);
        QCOMPARE(engine->clipart()->selection(), before);
    }

    // The settings page of the selected picture: opacity and the shadow's level,
    // softness, angle (degrees) and shift.
    void pictureSettings(int opacity, int level, int softness, int angle, int shift)
    {
        QTest::mouseClick(picture().settingsButton, Qt::LeftButton);
        QVERIFY(picture().contentWidget->isEnabled());
        picture().opacitySlider->setValue(opacity);
        picture().sSoftessSlider->setValue(softness);
        picture().sAngleSlider->setValue(angle * 10);
        picture().sShiftSlider->setValue(shift);
        picture().sOpacitySlider->setValue(level);
        const ClipartPreset &layer = selectedPicture();
        QCOMPARE(layer.opacity, opacity);
        QCOMPARE(layer.shadowOpacity, level);
        QCOMPARE(layer.shadowSoftness, softness);
        QCOMPARE(layer.shadowShift, shift);
    }

    // Drags the selected picture by offset (widget pixels), turns it by about degrees with
    // its rotate marker and scales it by a corner to factor times its distance from the centre.
    void dragPicture(const QPoint &offset, double degrees, double factor)
    {
        Clipart *tool = Engine::instance()->clipart();
        const int index = tool->selection();
        QVERIFY(index >= 0);
        Document *doc = document();
        const auto layer = [&] { return doc->preset.clipartPresets[index]; };
        if (!offset.isNull()) {
            const QPoint at = layerPoint(tool->centreOf(layer(), doc), layer().angle, QPointF());
            ToolFrameHarness::drag(view(), at, at + offset);
        }
        if (degrees != 0) {
            const QRectF box = tool->clipartRect(layer(), doc);
            const double reach = -box.top() + 27 * screenScaleFactor();
            const double a = qDegreesToRadians(degrees);
            const QPoint marker = layerPoint(tool->centreOf(layer(), doc), layer().angle, QPointF(0, -reach));
            const QPoint to = layerPoint(tool->centreOf(layer(), doc), layer().angle,
                                         QPointF(reach * std::sin(a), -reach * std::cos(a)));
            const float before = layer().angle;
            ToolFrameHarness::drag(view(), marker, to);
            QVERIFY2(std::abs(layer().angle - before - degrees) < 3,
                     qPrintable(QStringLiteral("turned %1 -> %2").arg(before).arg(layer().angle)));
        }
        if (factor != 1) {
            const QRectF box = tool->clipartRect(layer(), doc);
            const QSizeF size = layer().size;
            const QPoint corner = layerPoint(tool->centreOf(layer(), doc), layer().angle, box.bottomRight());
            const QPoint to = layerPoint(tool->centreOf(layer(), doc), layer().angle, box.bottomRight() * factor);
            ToolFrameHarness::drag(view(), corner, to);
            QVERIFY2(std::abs(layer().size.width() / size.width() - factor) < 0.1,
                     qPrintable(QStringLiteral("scaled %1 -> %2").arg(size.width()).arg(layer().size.width())));
        }
    }

    const ClipartPreset &selectedPicture() const
    {
        return document()->preset.clipartPresets.at(Engine::instance()->clipart()->selection());
    }

    // ---- text labels and stickers ----

    // The text tool (opened by its tab when not open), "Add text" and the text typed.
    void addText(const QString &typed)
    {
        openText();
        const int before = document()->preset.labelPresets.size();
        QTest::mouseClick(text().addButton, Qt::LeftButton);
        QCOMPARE(document()->preset.labelPresets.size(), before + 1);
        QPlainTextEdit *edit = text().plainTextEdit;
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(selectedLabel().text, typed);
    }

    // The manual settings page of the selected text label.
    void manualSettings()
    {
        QTest::mouseClick(text().manualButton, Qt::LeftButton);
        QVERIFY(text().manualContainer->isVisible());
    }

    // A colour chosen on a swatch's dialog: opened, a palette colour, OK.
    void chooseColour(ColorChooserWidget *swatch, rgb8 colour)
    {
        QTest::mouseClick(swatch, Qt::LeftButton);
        ColorDialog *dialog = swatch->dialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->paletteColorChanged(colour);
        dialog->accept();
    }

    // A font of the font list.
    void chooseFont(const QString &family)
    {
        ComboBox *fonts = text().fontComboBox;
        const int index = fonts->findText(family);
        QVERIFY2(index >= 0, qPrintable(family));
        fonts->setCurrentIndex(index);
        QCOMPARE(selectedLabel().font, family);
    }

    // "Add sticker" and the sticker list's entry at row.
    void addSticker(int row)
    {
        openText();
        QTest::mouseClick(text().addStickerButton, Qt::LeftButton);
        QListWidget *stickers = text().previewStickerWidget;
        QTRY_VERIFY(stickers->count() > row);
        const int before = document()->preset.labelPresets.size();
        QTest::mouseClick(stickers->viewport(), Qt::LeftButton, Qt::NoModifier,
                          stickers->visualItemRect(stickers->item(row)).center());
        QCOMPARE(document()->preset.labelPresets.size(), before + 1);
        QVERIFY(!selectedLabel().sticker.isEmpty());
    }

    // Turns the selected label or sticker by about degrees with its rotate marker and, for
    // a sticker, scales it by a corner to factor times its distance from the centre.
    void dragLabel(double degrees, double factor)
    {
        Label *tool = Engine::instance()->label();
        Document *doc = document();
        const int index = tool->selectedIndex();
        QVERIFY(index >= 0);
        const auto label = [&] { return doc->preset.labelPresets[index]; };
        const bool sticker = !label().sticker.isEmpty();
        const auto anchor = [&] {
            const QPoint p = ToolFrameHarness::widgetPoint(doc, sticker ? label().stickerPos : label().pos, view());
            return QPointF(p) * double(view()->devicePixelRatioF());
        };
        const auto angle = [&] { return sticker ? label().stickerAngle : label().angle; };
        if (degrees != 0) {
            const QRectF box = tool->labelRect(&doc->preset.labelPresets[index], doc);
            const double reach = -box.top() + 27 * screenScaleFactor();
            const double a = qDegreesToRadians(degrees);
            const QPoint marker = layerPoint(anchor(), angle(), QPointF(0, -reach));
            const QPoint to = layerPoint(anchor(), angle(), QPointF(reach * std::sin(a), -reach * std::cos(a)));
            const float before = angle();
            ToolFrameHarness::drag(view(), marker, to);
            QVERIFY2(std::abs(angle() - before - degrees) < 3,
                     qPrintable(QStringLiteral("turned %1 -> %2").arg(before).arg(angle())));
        }
        if (factor != 1 && sticker) {
            const QRectF box = tool->labelRect(&doc->preset.labelPresets[index], doc);
            const QPointF size = label().stickerSize;
            const QPoint corner = layerPoint(anchor(), angle(), box.bottomRight());
            const QPoint to = layerPoint(anchor(), angle(), box.bottomRight() * factor);
            ToolFrameHarness::drag(view(), corner, to);
            QVERIFY2(std::abs(label().stickerSize.x() / size.x() - factor) < 0.1,
                     qPrintable(QStringLiteral("scaled %1 -> %2").arg(size.x()).arg(label().stickerSize.x())));
        }
    }

    const LabelPreset &selectedLabel() const
    {
        return document()->preset.labelPresets.at(Engine::instance()->label()->selectedIndex());
    }

    // Apply on whichever of the two tools is open.
    void apply()
    {
        Engine *engine = Engine::instance();
        if (engine->mode() == 24)
            QTest::mouseClick(picture().completeButton, Qt::LeftButton);
        else if (engine->mode() == 11)
            QTest::mouseClick(text().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 24 && engine->mode() != 11);
    }

private:
    void openText()
    {
        Engine *engine = Engine::instance();
        if (engine->mode() == 11)
            return;
        if (engine->mode() == 24)
            QTest::mouseClick(picture().completeButton, Qt::LeftButton);
        m_window->form()->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
    }

    // A point given in a layer's own unrotated frame (view pixels about its centre), in widget pixels.
    QPoint layerPoint(const QPointF &centre, double angle, const QPointF &local) const
    {
        QTransform turn;
        turn.rotate(angle);
        const QPointF p = centre + turn.map(local);
        const double s = double(view()->devicePixelRatioF());
        return QPoint(qRound(p.x() / s), qRound(p.y() / s));
    }

    MainWindow *m_window;
};

} // namespace DecorSteps
