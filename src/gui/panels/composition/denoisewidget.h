#pragma once
// The noise-reduction tool: a magnifier that previews the strength on a region
// and one strength control. The whole photo is denoised when the slider is
// released or 750 ms after the last change made without a mouse button held;
// each finished run is one history entry. Apply makes the result the base image;
// Cancel gives back the images and edit state of the tool's start.
#include "gui/panels/adjustmentpanel.h"

#include <QTimer>

#include <functional>

class MiniView;
class QPushButton;

class DenoiseWidget : public AdjustmentPanel
{
    Q_OBJECT
public:
    explicit DenoiseWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    bool isUnchanged(const Preset &current) const override;
    QString usageName() const override { return QStringLiteral("Denoise"); }
    void storeCurrentPreset() override;
    void apply() override;
    bool leave(bool confirm) override;
    void cancel() override;
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    void reset() override {}

    void locateValue();
    MiniView *miniView() const { return m_miniView; }
    // Whether the last exit of the tool was a Cancel.
    bool lastExitCancelled() const { return m_cancelled; }
    // The strength the document's images hold.
    int heldStrength() const { return m_heldStrength; }
    QTimer &computeTimer() { return m_timer; }
    // Forgets a change still waiting for its run (a history step shows another state).
    void dropPending() { m_timer.stop(); }
    // A change waits for its run: the photo does not show the strength yet.
    bool runWaiting() const { return m_timer.isActive(); }

    Row strength;
    QPushButton *minizoomButton = nullptr;

    // Seam: the mouse buttons held now (QTest widget events leave the application's empty).
    static void setMouseButtonsQuery(std::function<Qt::MouseButtons()> query);

signals:
    // The help address of the header's question button (empty hides it).
    void setQuestionLink(QString link);

public slots:
    // The full-size run at the slider's strength, then one history entry.
    void compute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void on_valueSlider_valueChanged(int value);
    void on_valueSpinBox_valueChanged(int value);
    void strengthEdited(int value);
    // Runs a change still waiting for its timer.
    void runPending();
    void showStrength(int value);

    MiniView *m_miniView = nullptr;
    QTimer m_timer;
    bool m_cancelled = false;
    int m_heldStrength = 0;
};
