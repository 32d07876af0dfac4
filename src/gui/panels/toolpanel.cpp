/*
 * Supplies the default behaviour of a tool page, which subclasses override for their own controls.
 * Opening stores a copy of the document's preset; applying compares with that copy to choose the
 * usage event, while cancelling shows it again. Applying and cancelling both end in
 * completeButtonClicked.
 */
#include "gui/panels/toolpanel.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "services/usagetracker.h"

ToolPanel::ToolPanel(QWidget *parent)
    : QWidget(parent)
{
}

void ToolPanel::readPreset(Preset &) {}
void ToolPanel::setPreset(const Preset &) {}
void ToolPanel::setDefault(const Preset &) {}

void ToolPanel::storeCurrentPreset()
{
    if (Document *doc = Engine::instance()->currentDocument())
        m_savedPreset = doc->preset;
}

bool ToolPanel::isUnchanged(const Preset &current) const
{
    return current.isEqual(m_savedPreset, false, false, false);
}

bool ToolPanel::atDefaults(const Document &) const { return false; }

// The base atDefaults() answers false, so a panel that does not override it has its link enabled
// whenever a document is open.
void ToolPanel::updateResetLink()
{
    if (!m_resetLink)
        return;
    const Document *doc = Engine::instance()->currentDocument();
    m_resetLink->setEnabled(doc && !atDefaults(*doc));
}

QString ToolPanel::usageName() const { return QString(); }

void ToolPanel::apply()
{
    Document *doc = Engine::instance()->currentDocument();
    const QString category = usageName();
    if (doc && !category.isEmpty())
        UsageTracker::instance()->sendEvent(category, isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                 : QStringLiteral("Apply"));
    emit completeButtonClicked();
}

// This default ignores confirm: it applies without a question and lets the tool close.
bool ToolPanel::leave(bool)
{
    apply();
    return true;
}

void ToolPanel::cancel()
{
    setPreset(m_savedPreset);
    emit valueChanged();
    emit completeButtonClicked();
}

void ToolPanel::restoreSavedPreset()
{
    // Without a document the panel and the engine still receive the stored copy.
    if (Document *doc = Engine::instance()->currentDocument())
        doc->preset = m_savedPreset;
    setPreset(m_savedPreset);
    emit Engine::instance()->setPreset(m_savedPreset);
}

void ToolPanel::returnPressed() { apply(); }
void ToolPanel::changeBrushSize(int) {}

bool ToolPanel::applySearchKey(const QString &, const QVariant &, Preset &) { return false; }
