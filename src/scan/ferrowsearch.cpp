// Lists the scanners SANE finds, as devicelines.h writes them, for the scan library.
// It searches in a process of its own: backends change the process's state while they
// search (a network search sets the locale), which the editor's threads may be reading.
// Its exit codes are devicelines.h's.
#include "devicelines.h"

#include <sane/sane.h>

#include <cstdio>

#include <unistd.h>

int main()
{
    // Backends write their messages to standard error; anything one printed on standard
    // output would mix into the list, so the list goes to a copy of it.
    const int listFd = dup(STDOUT_FILENO);
    if (listFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return DeviceLines::NotWritten;
    std::FILE *list = fdopen(listFd, "w");
    if (!list)
        return DeviceLines::NotWritten;
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        std::fprintf(stderr, "ferrowsearch: SANE cannot be initialised: %s\n", sane_strstatus(status));
        return DeviceLines::SaneNotStarted;
    }
    const SANE_Device **devices = nullptr;
    status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD || !devices) {
        std::fprintf(stderr, "ferrowsearch: no devices listed: %s\n", sane_strstatus(status));
        sane_exit();
        return DeviceLines::NothingListed;
    }
    bool written = true;
    for (int i = 0; i < DeviceLines::MaxDevices && devices[i] && written; ++i) {
        const SANE_Device *d = devices[i];
        if (d->name)
            written = std::fputs(DeviceLines::line(d->name, d->vendor, d->model).c_str(), list) >= 0;
    }
    written = std::fclose(list) == 0 && written;
    sane_exit();
    return written ? DeviceLines::Listed : DeviceLines::NotWritten;
}
