/*
 * Runs the scan dialog for a host and hands the scanned file's path back in the caller's buffer,
 * returning -1 on success and 0 otherwise, with the buffer zeroed. The global pointer marks a
 * running scan, so a nested call is refused.
 */
#include "scanentry.h"

#include "veklocalization.h"
#include "vekutils.h"
#include "frscanner.h"
#include "core/logging.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

TfrmScanner *frmScanner = nullptr;

int RunStartScan(int capacity, char16_t *buffer)
{
    if (!buffer || capacity < 1)
        return 0;
    std::fill_n(buffer, capacity, char16_t(0));
    // The host's events run while we wait for the scanner; a second call then is refused.
    if (frmScanner) {
        TLOG_ERROR << "A scan is already running";
        frmScanner->raiseProgress();
        VekUtils::ShowMessageBox(VekLocalization::MSG_SCAN_RUNNING, VekLocalization::CAPTION_MODULE_CAPTION);
        return 0;
    }
    int result = 0;
    try {
        VekLocalization::InitLanguageFromRegistry();
        auto dialog = std::make_unique<TfrmScanner>();
        frmScanner = dialog.get();
        // The dialog shows at once; the sources arrive when the search ends.
        dialog->startSourceSearch();
        const bool accepted = VekUtils::ExecDialog(*dialog) == QDialog::Accepted;
        if (!accepted) {
            // The search was started for this dialog, so it must end before the dialog is
            // destroyed.
            dialog->waitForSourceSearch();
        } else if (dialog->Acquire()) {
            const QString path = dialog->DstFileName;
            // The capacity counts the ending zero: 260 units take a path of up to 259.
            if (path.size() <= capacity - 1) {
                std::memcpy(buffer, path.utf16(), size_t(path.size()) * sizeof(char16_t));
                result = -1;
            } else {
                TLOG_ERROR << "Scan path does not fit the caller's buffer:" << path.size() << capacity;
                // The caller never learns this path, so the file would be left behind.
                QFile::remove(path);
            }
        }
        frmScanner = nullptr;
    } catch (...) {
        frmScanner = nullptr;
        TLOG_ERROR << "Scan failed unexpectedly";
        result = 0;
    }
    if (result == 0)
        std::fill_n(buffer, capacity, char16_t(0));
    return result;
}
