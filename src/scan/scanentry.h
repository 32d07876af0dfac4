#pragma once
// The scan call: dialog, acquisition of one page, and the path handed back.
class TfrmScanner;

// The dialog of the running call (null between calls).
extern TfrmScanner *frmScanner;

// Shows the scan dialog and acquires one page. On success writes the bitmap's
// zero-terminated UTF-16 path into buffer and returns -1; otherwise returns 0
// with capacity zeros in buffer. A null buffer or a capacity below 1 returns 0
// and touches nothing; a path that does not fit counts as a failure.
int RunStartScan(int capacity, char16_t *buffer);
