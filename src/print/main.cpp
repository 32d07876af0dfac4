/*
 * Starts the print program for the photo given as the first argument, with a marker and a product
 * name as optional second and third. Without a path no window is opened. Only the primary instance
 * builds the form and runs the event loop; photos handed over later reach that form through a
 * signal.
 */
#include "dlgprint.h"
#include "logs.h"
#include "pellumpaths.h"
#include "printstartup.h"
#include "vekappdatautils.h"
#include "vekfilesutils.h"
#include "vekformutils.h"
#include "veklocalization.h"
#include "vekpageformatmanager.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(VekLocalization::organizationName());
    QApplication::setApplicationName(QStringLiteral("Pellum"));

    Logs::initialize();
    VekLocalization::initLanguageFromSettings();
    VekFilesUtils::loadPrivateFonts(PellumPaths::fontsFolder(), false);

    Logs::writeLog(QStringLiteral("DlgPrint - initS"));
    int code = 0;
    {
        // Its block ends before the last log line, so that line is written after appData is
        // destroyed.
        AppDataManager appData(VekLocalization::builtInProductName());
        Logs::writeLog(QStringLiteral("DlgPrint - initE"));

        const QStringList args = QApplication::arguments();
        QString path = args.value(1);
        // Absolute, so that a running instance handed it finds the file whatever its own folder.
        if (!path.trimmed().isEmpty())
            path = QFileInfo(path).absoluteFilePath();
        const QString marker = args.value(2);
        const QString product = args.value(3);
        if (!path.trimmed().isEmpty()) {
            SingleInstance instance(QStringLiteral("Pellum"));
            if (instance.start(path, marker) == SingleInstance::Outcome::Primary) {
                // A refused name is only logged; the window still opens with the product set
                // before.
                if (args.size() > 3 && !product.trimmed().isEmpty()) {
                    if (PrintStartup::isAcceptableProductName(product))
                        VekLocalization::setProductName(product);
                    else
                        Logs::writeError(QStringLiteral("Pellum - product name refused"));
                }
                FormPrint form(appData.appDirectory());
                VekFormUtils::setMainForm(&form);
                form.setCommandLine(path, marker);
                // Connected before the event loop starts, so a hand-over delivered by the loop
                // finds its receiver.
                QObject::connect(&instance, &SingleInstance::handedOver, &form, &FormPrint::handOver);
                form.show();
                form.timerStartTimer();
                code = app.exec();
                // Cleared while the form still exists, as the form is destroyed at the end of this
                // block.
                VekFormUtils::setMainForm(nullptr);
            }
        }
        Logs::writeLog(QStringLiteral("DlgPrint - finS"));
    }
    Logs::writeLog(QStringLiteral("DlgPrint - finE"));
    // The loop's exit code is dropped; the process returns 0 on each path.
    Q_UNUSED(code);
    return 0;
}
