#pragma once
// The settings popup of the one-click improvement: seven switches choosing which
// estimated results the improvement applies. A frameless child of the main
// window, dragged by its title strip and closed by a click elsewhere.
#include "gui/panels/improvements/basiccorrectionwidget.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;

class AutoWidget : public QDialog, public AutoSettingsPopup
{
    Q_OBJECT
public:
    explicit AutoWidget(QWidget *parent = nullptr);
    ~AutoWidget() override;

    QWidget *widget() override { return this; }
    void setPreset(const Preset &preset) override;
    void readPreset(Preset &preset) override;
    void setDefault(const Preset &preset) override;

    // The popup as the basic section's factory makes it.
    static AutoSettingsPopup *create(QWidget *mainWindow);

    QLabel *autoLabel = nullptr;
    QFrame *line_2 = nullptr;
    QPushButton *autoCloseButton = nullptr;
    QCheckBox *exposureCheckBox = nullptr;
    QCheckBox *contrastCheckBox = nullptr;
    QCheckBox *hdrCheckBox = nullptr;
    QCheckBox *skyCheckBox = nullptr;
    QCheckBox *portraitCheckBox = nullptr;
    QCheckBox *curvesCheckBox = nullptr;
    QCheckBox *vibranceCheckBox = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_exposureCheckBox_toggled(bool checked);
    void on_contrastCheckBox_toggled(bool checked);
    void on_hdrCheckBox_toggled(bool checked);
    void on_skyCheckBox_toggled(bool checked);
    void on_portraitCheckBox_toggled(bool checked);
    void on_curvesCheckBox_toggled(bool checked);
    void on_vibranceCheckBox_toggled(bool checked);

private:
    // Sets the switch, re-applies the improvement and re-renders.
    enum class Refresh { None, Exposure, Contrast, Vibrance, Portrait };
    void toggle(bool AutoImprovePreset::*flag, bool checked, Refresh refresh);
    bool m_dragging = false;
    QPoint m_dragOffset;
};
