/*
 * Creates the extensions window on first use and brings the same one back afterwards. No pointer
 * is kept here: the main window owns the panel as a child, and find() looks it up by type.
 */
#include "gui/shell/extensionswindow.h"

#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "online/pluginwidget.h"
#include "platform/apppaths.h"

namespace ExtensionsWindow {

PluginWidget *find(MainWindow *window)
{
    return window->findChild<PluginWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

PluginWidget *show(MainWindow *window)
{
    PluginWidget *panel = find(window);
    if (!panel) {
        panel = new PluginWidget(window);
        ModePanel *modes = window->form()->modePanel;
        // The connections come before startCatalogue(), so a new-extension signal raised by the
        // catalogue already reaches the mode panel. They are made once per panel, not on each
        // show.
        QObject::connect(panel, &PluginWidget::onShowNewPlugin, modes, &ModePanel::onShowNewPlugin);
        QObject::connect(panel, &QDialog::finished, panel, &PluginWidget::hideNewLabel);
        QObject::connect(panel, &QDialog::finished, modes, &ModePanel::hideNewPlugin);
        panel->startCatalogue(PluginWidget::defaultDataFolder(), AppPaths::siteAddress() + QStringLiteral("/plugins"),
                              QStringLiteral("test.txt"), QStringLiteral("news1.png"));
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
    return panel;
}

} // namespace ExtensionsWindow
