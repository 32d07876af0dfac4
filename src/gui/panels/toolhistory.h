#pragma once
// History of a tool session: the position recorded when a tool opened decides
// what Apply folds into one entry and what Cancel drops.
struct Document;

namespace ToolHistory {
// The entries after start give way to one entry of the current state.
void fold(Document *doc, int start);
// The entries after start are dropped; start becomes the current position.
void rewind(Document *doc, int start);
} // namespace ToolHistory
