#pragma once
// Why the last image save of the calling thread wrote nothing.

namespace SaveFailure {

// Forgets the reason of an earlier save; call before a save.
void clear();
// The last failed write ran out of disk space (or quota).
bool diskFull();
// Kept by the writer.
void setDiskFull(bool full);

} // namespace SaveFailure
