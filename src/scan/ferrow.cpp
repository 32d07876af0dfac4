// The library's one export.
#include "scanentry.h"
#include "core/logging.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <memory>

// Returns what RunStartScan returns, or 0 when it can't run. Past the argument check, the failures
// handled here fill the whole buffer with zeros, so the host reads an empty string.
extern "C" __attribute__((visibility("default"))) int32_t startScan(int32_t capacity, char16_t *buffer)
{
    if (!buffer || capacity < 1)
        return 0;
    try {
        // A host without an application object gets one for the length of the call.
        std::unique_ptr<QApplication> ownApplication;
        if (!QCoreApplication::instance()) {
            // QApplication keeps referring to argc and argv while it lives, hence static storage.
            static int argc = 1;
            static char name[] = "Ferrow";
            static char *argv[] = {name, nullptr};
            ownApplication = std::make_unique<QApplication>(argc, argv);
        } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            TLOG_ERROR << "Scanning needs a widget application";
            std::fill_n(buffer, capacity, char16_t(0));
            return 0;
        }
        return RunStartScan(capacity, buffer);
    } catch (...) {
        // No exception may leave through the C interface, so whatever was thrown ends as a 0.
        std::fill_n(buffer, capacity, char16_t(0));
        return 0;
    }
}
