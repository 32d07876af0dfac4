#pragma once
// The vignetting tool: darkens (negative amount) or lightens the picture's
// edges; highlights spares bright pixels from the darkening.
#include "gui/panels/adjustmentpanel.h"

class VignettingWidget : public AdjustmentPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit VignettingWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    QString usageName() const override { return QStringLiteral("Vignetting"); }
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    // Back to the document's state as opened; nothing without a document.
    void reset() override;
    // The whole state of the opening comes back, not only the tool's part.
    void cancel() override;

    void locateAmount();

    Row amount, midpoint, roundness, feather, highlights;

private slots:
    void on_amountSlider_valueChanged(int value);
};
