#pragma once
#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

class QResizeEvent;

// The row under the photo view: history, reset, before/after, split view, file
// navigation, fit, 100 % and the zoom read-out. Zoom, fit and history buttons
// act on the engine directly; the rest become this bar's signals.
class ViewControlPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ViewControlPanel(QWidget *parent = nullptr);
    ~ViewControlPanel() override;

    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);
    void setResetEnabled(bool enabled);
    // The read-out of the start screen: 100 %.
    void resetZoomReadout();
    // Sets the check state without emitting anything.
    void setSplitViewChecked(bool checked);
    void setFileButtonsEnabled(bool enabled);
    // Sets the check state without emitting anything, and the matching tool tip.
    void setFileButtonChecked(bool checked);
    void setNextFileEnabled(bool enabled);
    void setPreviousFileEnabled(bool enabled);
    // Fit, 100 % and the zoom group.
    void setZoomEnabled(bool enabled);
    // A held normalViewButton comes up as on a release over it (released is emitted);
    // the mouse still held no longer drives it.
    void releaseNormalViewButton();

    // In the bar's own coordinates.
    QRect normalViewButtonRect() const;
    QRect undoRedoRect() const;
    QRect zoomButtonsRect() const;

    // Below this width the history, fit and reset buttons drop their texts.
    int compactWidth() const { return compactThreshold; }

    // Zoom slider position of a view scale, and the scale of a position.
    static int sliderPosition(double scale);
    static double sliderScale(int position);

signals:
    void reset();
    void normalViewButtonPressed();
    void normalViewButtonReleased();
    void splitViewButtonToggled(bool value);
    void fileButtonPressed(bool value);
    void fileLeftButtonPressed();
    void fileRightButtonPressed();

public slots:
    // Shows the current document's view scale in the slider and the spin box.
    void zoomChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_zoomSlider_valueChanged(int value);
    void on_zoomSpinBox_valueChanged(double value);
    void on_zoomOutButton_clicked();
    void on_zoomInButton_clicked();
    void on_normalViewButton_clicked();
    void on_splitViewButton_toggled(bool checked);
    void on_fitInViewButton_clicked();
    void on_view100Button_clicked();
    void on_leftFileButton_clicked();
    void on_rightFileButton_clicked();
    void on_fileButton_toggled(bool checked);

private:
    struct Form;
    Form *ui;
    int compactThreshold = 0;
    QMap<QWidget *, QString> buttonTexts;
};
