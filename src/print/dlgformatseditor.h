#pragma once
#include "pagerect.h"
#include "vekpageformatmanager.h"

#include <QDialog>

class KdDecimalSpinEdit;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// Modal editor of the paper formats of one group, saved to the per-user formats file.
class FormFormatsEditor : public QDialog
{
    Q_OBJECT
public:
    // Result of the Cancel button (Esc).
    static constexpr int CancelResult = 11;

    explicit FormFormatsEditor(QWidget *parent = nullptr);

    void loadFromPageFormats(int pageFormatIndex, int pageFormatsGroup, const QString &loadFileName,
                             const QString &saveFileName);

    const PageFormatsManager &formats() const { return m_formats; }
    bool isModified() const { return m_modify; }
    int selectedIndex() const;
    // The rectangle the preview shape takes in its panel.
    PageRect previewRect() const { return m_previewRect; }

    void buttonAddClick();
    void buttonDelClick();
    void buttonSaveClick();
    // Whether the dialog may close now (asks when changes would be lost).
    bool formCloseQuery();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Field { Name, Width, Height, Unit };
    void updateControls();
    void applyUnitLimits(PageUnits unit);
    void updatePreview();
    void editChanged(Field field);

    PageFormatsManager m_formats;
    int m_group = 6;
    QString m_saveFileName;
    bool m_updating = false;
    bool m_modify = false;
    PageRect m_previewRect;

    QListWidget *m_list = nullptr;
    QLineEdit *m_editName = nullptr;
    KdDecimalSpinEdit *m_editW = nullptr;
    KdDecimalSpinEdit *m_editH = nullptr;
    QComboBox *m_units1 = nullptr;
    QComboBox *m_units2 = nullptr;
    QPushButton *m_buttonDel = nullptr;
    QWidget *m_previewPanel = nullptr;
    QWidget *m_shape = nullptr;
};
