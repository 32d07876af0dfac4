#pragma once
// The common form of the single-effect panels: a header, a scroll area with one
// row per parameter (label, slider, spin box), the "Reset all" link and the
// Apply and Cancel buttons. Apply and the header's arrow apply the tool; Cancel
// reports first and then returns to the stored state.
#include "gui/panels/toolpanel.h"

class AlterColorButton;
class ClickableLabel;
class Header;
class LabelSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class Slider;

// The scrolling column of a tool page: styled frame, no horizontal bar, a
// resizable content widget "scrollAreaWidgetContents".
QScrollArea *toolScrollArea(QWidget *panel);

class AdjustmentPanel : public ToolPanel
{
    Q_OBJECT
public:
    struct Row
    {
        QLabel *label = nullptr;
        Slider *slider = nullptr;
        LabelSpinBox *spinBox = nullptr;
        void setEnabled(bool enabled) const;
    };

    Header *header() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    ClickableLabel *resetLink() const { return m_resetLink; }
    AlterColorButton *completeButton() const { return m_completeButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Sets the controls to the panel's reset values and emits valueChanged.
    virtual void reset() = 0;

protected:
    enum class SliderKind { Plain, Centred };
    AdjustmentPanel(const QString &name, const QString &title, QWidget *parent);

    // A parameter row of the inner grid; the slider and spin box drive each other.
    Row addRow(int gridRow, const char *labelName, const QString &text, const char *sliderName,
               const char *spinName, SliderKind kind, int minimum, int maximum, int initial, bool enabled);
    // A caption across the label and slider columns.
    QLabel *addCaption(int gridRow, const char *name, const QString &text);
    // The reset link, the button row and the bottom spacer from gridRow on; then
    // the connections of the contract.
    void finishForm(int gridRow);
    // Flashes the outline around the row's label and spin box and scrolls the
    // label 30 px below the top.
    void locate(const Row &row);
    // The same around any two controls of the page.
    void locate(QWidget *first, QWidget *second);
    // The grid of the scrolling column (label, slider and spin-box columns).
    QGridLayout *innerGrid() const { return m_inner; }

private:
    void on_cancelButton_clicked();

    Header *m_header = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QGridLayout *m_inner = nullptr;
    ClickableLabel *m_resetLink = nullptr;
    AlterColorButton *m_completeButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
