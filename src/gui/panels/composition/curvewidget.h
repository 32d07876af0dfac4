#pragma once
// The curves tool: shipped and saved curve presets, the channel choice, the
// "Show all channel" switch and the curve editor. Cancel restores only the curves.
// Preset files are JSON objects with "name" and the curve keys, read from the
// shipped "curvePresets" folder and the per-user one (user files first).
#include "gui/panels/toolpanel.h"
#include "presets/records/curvepreset.h"

#include <QList>
#include <QStringList>

class AlterColorButton;
class ClickableLabel;
class ComboBox;
class CurveView;
class Header;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

class CurveWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit CurveWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    QString usageName() const override { return QStringLiteral("Curve"); }
    void cancel() override;
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    void selectPreset(int index);
    void loadPresets();
    const QList<CurvePreset> &presets() const { return m_presets; }

    // Preset files of both folders in list order: user files first where names
    // repeat, then numbers by value. Only regular files up to MaxFileBytes.
    static QStringList presetFiles();
    static QString userFolder();
    static QString shippedFolder();
    // The number of the next saved preset: above every numbered file of both folders.
    static int nextFileNumber();
    // Writes curves as a preset called name into the user folder; false with
    // error set when the file could not be written.
    static bool savePreset(const QString &name, const CurvePreset &curves, QString *error = nullptr);

    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    Header *header = nullptr;
    QScrollArea *scrollArea = nullptr;
    ComboBox *presetsComboBox = nullptr;
    QPushButton *addButton = nullptr;
    ComboBox *channelComboBox = nullptr;
    QCheckBox *allChannelCheckBox = nullptr;
    ClickableLabel *resetButton = nullptr;
    CurveView *curveView = nullptr;
    AlterColorButton *completeButton = nullptr;
    QPushButton *cancelButton = nullptr;

signals:
    // The help address of the header's question button (empty hides it).
    void setQuestionLink(QString link);

public slots:
    void resetPresetComboBox();
    void resetChannelBox();
    void reset();
    void innerValueChanged();
    void on_addButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void on_channelComboBox_currentIndexChanged(int index);
    void on_allChannelCheckBox_toggled(bool on);
    void on_presetsComboBox_currentIndexChanged(int index);
    void on_cancelButton_clicked();
    void manualEdit();

    QList<CurvePreset> m_presets;
};
