#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

// The editor's process-wide preferences. useGpu and the two marker choices are
// kept in the settings group "Preferences"; the style name is not stored.
struct AppPreferences
{
    static AppPreferences &instance();

    bool useGpu = true;
    QString styleName = QStringLiteral("Dark old");
    bool healingBrushMarkers = false;
    bool spotRemovalMarkers = true;
    QColor backgroundColor = QColor(27, 29, 31);
};

// The small Preferences window: "Use GPU" and the style list, OK and Cancel.
class PreferencesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreferencesWidget(QWidget *parent = nullptr);
    ~PreferencesWidget() override;

    // Writes the stored fields of AppPreferences.
    void saveSettings();
    // Reads the stored fields (a missing key keeps the field) and sets the check box.
    void loadSettings();
    // Sets the check box when it is enabled; a change applies at once.
    void setUseGpuChecked(bool checked);
    // Unchecks the check box and locks it.
    void disableGpu();

    QCheckBox *useGpuCheckBox() const { return m_useGpuCheckBox; }
    QComboBox *styleComboBox() const { return m_styleComboBox; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void gpuChanged();

protected slots:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_useGpuCheckBox_toggled(bool checked);
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_styleComboBox_currentIndexChanged(const QString &name);

private:
    void buildForm();
    void retranslate();
    void fillStyles();

    bool fillingStyles = false;
    QGridLayout *m_outerLayout = nullptr;
    QGridLayout *m_innerLayout = nullptr;
    QCheckBox *m_useGpuCheckBox = nullptr;
    QLabel *m_styleLabel = nullptr;
    QComboBox *m_styleComboBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
