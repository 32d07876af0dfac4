#pragma once
// The film-grain tool: strength, size and how much grain the dark, grey and
// light tones receive.
#include "gui/panels/adjustmentpanel.h"

class GrainWidget : public AdjustmentPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit GrainWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    QString usageName() const override { return QStringLiteral("Grain"); }
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    void reset() override;
    // The whole state of the opening comes back, not only the tool's part.
    void cancel() override;

    void locateStrength();

    Row strength, grainSize, dark, gray, light;
    QLabel *caption = nullptr;

private slots:
    void on_strengthSlider_valueChanged(int value);
};
