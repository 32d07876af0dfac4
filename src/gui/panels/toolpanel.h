#pragma once
// A page of the tool area as the main window sees it. The main window moves the
// document's edit state in and out of every panel through this interface, opens
// a tool by storing the state Cancel returns to, and leaves it through leave().
#include "presets/preset.h"

#include <QString>
#include <QVariant>
#include <QPointer>
#include <QWidget>

class Document;

class ToolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ToolPanel(QWidget *parent = nullptr);

    // Writes the controls into the panel's part of preset (a face or region panel
    // takes its list or record from preset).
    virtual void readPreset(Preset &preset);
    // Shows the panel's part of preset; emits nothing.
    virtual void setPreset(const Preset &preset);
    // The controls' reset (double-click) values, from preset.
    virtual void setDefault(const Preset &preset);
    // Keeps the current document's state: Cancel returns to it and the change test
    // compares with it. Without a document the previous copy stays.
    virtual void storeCurrentPreset();
    // Whether current, the document's state, still matches the stored copy (mode
    // and images not compared).
    virtual bool isUnchanged(const Preset &current) const;
    // Category of the usage event sent on leaving; empty sends none.
    virtual QString usageName() const;
    // Applies as the Apply button does: the usage event ("No_Changed" or "Apply"),
    // then completeButtonClicked.
    virtual void apply();
    // Leaves the tool because the main window needs it closed; false keeps the tool
    // open. confirm allows a question first.
    virtual bool leave(bool confirm);
    // Back to the stored copy: the panel shows it, the document re-renders with it,
    // then the tool completes.
    virtual void cancel();
    // Return or Enter pressed while the tool is open.
    virtual void returnPressed();
    // The wheel or a key changes the brush by step.
    virtual void changeBrushSize(int step);
    // A search entry's suffix (the part of its key after "."), with its value, for
    // this panel: stores the value in preset and points at the control. False when
    // the panel has no such entry.
    virtual bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset);

    const Preset &savedPreset() const { return m_savedPreset; }

    // The panel's "Reset all" link, pressable only while the reset would change something.
    void setResetLink(QWidget *link) { m_resetLink = link; }
    void updateResetLink();

signals:
    // The tool is finished (applied or cancelled).
    void completeButtonClicked();
    // A control changed.
    void valueChanged();

protected:
    // The document and every panel back to the stored copy, also what Undo or Redo
    // moved while the tool was open.
    void restoreSavedPreset();
    // Whether the reset would leave doc as it is; without an answer the link stays pressable.
    virtual bool atDefaults(const Document &doc) const;

    Preset m_savedPreset;

private:
    QPointer<QWidget> m_resetLink;
};
