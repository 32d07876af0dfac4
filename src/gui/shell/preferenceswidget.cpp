/*
 * Shows the preferences window and edits the shared AppPreferences object directly, so a change
 * counts at once and not only on OK. Slots bound by object name carry the GPU box and the style
 * list into it. OK writes the values to QSettings before closing, while Cancel and closing the
 * window read the stored ones back.
 */
#include "gui/shell/preferenceswidget.h"

#include "gui/widgets/buttonstyles.h"
#include "gui/widgets/stylesheets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyleOption>

namespace {
// These names locate values in the users' settings; changing one makes what is already stored
// unreachable.
const QString Group = QStringLiteral("Preferences");
const QString UseGpuKey = QStringLiteral("useGpu");
const QString SpotMarkersKey = QStringLiteral("spotRemovalMarkers");
const QString HealingMarkersKey = QStringLiteral("healingBrushMarkers");
}

AppPreferences &AppPreferences::instance()
{
    static AppPreferences preferences;
    return preferences;
}

PreferencesWidget::PreferencesWidget(QWidget *parent)
    : QWidget(parent)
{
    // The style slot reads this flag and is bound inside buildForm, so it needs its value first.
    fillingStyles = false;
    buildForm();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    fillStyles();
    loadSettings();
    setObjectName(QStringLiteral("PreferencesWidget"));
}

PreferencesWidget::~PreferencesWidget() = default;

void PreferencesWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PreferencesWidget"));
    resize(282, 94);

    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setObjectName(QStringLiteral("gridLayout_2"));
    m_innerLayout = new QGridLayout();
    m_innerLayout->setObjectName(QStringLiteral("gridLayout"));

    m_useGpuCheckBox = new QCheckBox(this);
    m_useGpuCheckBox->setObjectName(QStringLiteral("useGpuCheckBox"));
    m_useGpuCheckBox->setTristate(false);
    m_innerLayout->addWidget(m_useGpuCheckBox, 0, 0, 1, 2);

    m_styleLabel = new QLabel(this);
    m_styleLabel->setObjectName(QStringLiteral("styleLabel"));
    m_innerLayout->addWidget(m_styleLabel, 1, 0);

    m_styleComboBox = new QComboBox(this);
    m_styleComboBox->setObjectName(QStringLiteral("styleComboBox"));
    m_innerLayout->addWidget(m_styleComboBox, 1, 1);
    m_innerLayout->setColumnStretch(1, 1);

    m_outerLayout->addLayout(m_innerLayout, 0, 0, 1, 2);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_outerLayout->addWidget(m_okButton, 1, 0);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_outerLayout->addWidget(m_cancelButton, 1, 1);

    retranslate();
    setTabOrder(m_useGpuCheckBox, m_styleComboBox);
    setTabOrder(m_styleComboBox, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
    // From here on a change to the box or the list, even one made in code, runs its slot.
    QMetaObject::connectSlotsByName(this);
}

void PreferencesWidget::retranslate()
{
    setWindowTitle(tr("Preferences"));
    m_useGpuCheckBox->setText(tr("Use GPU"));
    m_styleLabel->setText(tr("Style"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));
}

// Adding items to the empty list makes it pick a current entry and signal it; the flag keeps the
// slot from applying a style then.
void PreferencesWidget::fillStyles()
{
    m_styleComboBox->clear();
    fillingStyles = true;
    m_styleComboBox->addItems(styleSheetMap.keys());
    if (!styleSheetMap.isEmpty())
        m_styleComboBox->setCurrentText(styleSheetMap.firstKey());
    // The proxy owns its base style and drops the old one when it gets a new one:
    // hand it the application style only once.
    CenterBtnStyle *proxy = CenterBtnStyle::instance();
    if (proxy->baseStyle() != QApplication::style())
        proxy->setBaseStyle(QApplication::style());
    fillingStyles = false;
}

void PreferencesWidget::on_styleComboBox_currentIndexChanged(const QString &name)
{
    if (fillingStyles)
        return;
    applyStyleSheetEntry(name);
    AppPreferences::instance().styleName = name;
}

// The value is stored before the signal, so a receiver of gpuChanged already reads the new one.
void PreferencesWidget::on_useGpuCheckBox_toggled(bool checked)
{
    AppPreferences::instance().useGpu = checked;
    emit gpuChanged();
}

// Saves from AppPreferences and not from the widgets, so the marker flags are kept although this
// window has no controls for them.
void PreferencesWidget::saveSettings()
{
    const AppPreferences &p = AppPreferences::instance();
    QSettings settings;
    settings.beginGroup(Group);
    settings.setValue(UseGpuKey, p.useGpu);
    settings.setValue(SpotMarkersKey, p.spotRemovalMarkers);
    settings.setValue(HealingMarkersKey, p.healingBrushMarkers);
    settings.endGroup();
}

// A key that is not stored leaves its field at the value it has.
void PreferencesWidget::loadSettings()
{
    AppPreferences &p = AppPreferences::instance();
    QSettings settings;
    settings.beginGroup(Group);
    if (settings.contains(UseGpuKey))
        p.useGpu = settings.value(UseGpuKey).toBool();
    if (settings.contains(SpotMarkersKey))
        p.spotRemovalMarkers = settings.value(SpotMarkersKey).toBool();
    if (settings.contains(HealingMarkersKey))
        p.healingBrushMarkers = settings.value(HealingMarkersKey).toBool();
    settings.endGroup();
    // Only a real change runs the toggled slot: with true stored and the box unticked, Cancel
    // ticks it and gpuChanged goes out.
    m_useGpuCheckBox->setChecked(p.useGpu);
}

// Goes through the box so that its slot updates AppPreferences; a disabled box ignores the
// request.
void PreferencesWidget::setUseGpuChecked(bool checked)
{
    if (m_useGpuCheckBox->isEnabled())
        m_useGpuCheckBox->setChecked(checked);
}

// Unticking a ticked box runs the slot, which sets useGpu to false and emits gpuChanged.
void PreferencesWidget::disableGpu()
{
    m_useGpuCheckBox->setChecked(false);
    m_useGpuCheckBox->setEnabled(false);
}

// Saving must come before close(), because closeEvent reloads the stored values and would
// overwrite the new ones.
void PreferencesWidget::on_okButton_clicked()
{
    saveSettings();
    close();
}

void PreferencesWidget::on_cancelButton_clicked()
{
    loadSettings();
    close();
}

void PreferencesWidget::closeEvent(QCloseEvent *event)
{
    loadSettings();
    QWidget::closeEvent(event);
}

// A QWidget subclass does not draw a style sheet background by itself, so the style is asked to
// paint it here.
void PreferencesWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
