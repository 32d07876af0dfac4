#pragma once
// The one way the preset records reach the current document: its base
// exposure record (curves and tables of the document as opened), used by
// ExposurePreset::updateTable when a record's own tables are incomplete.
// Safe to call from any thread.
#include "presets/records/tonepresets.h"

#include <functional>
#include <optional>

namespace DocumentFallback {

using BaseExposureProvider = std::function<std::optional<ExposurePreset>()>;

// Installs the function that answers baseExposure(); an empty function means
// "no current document". The provider runs on the calling thread (often a
// worker), without any lock of ours held, so it must itself be thread-safe.
void setBaseExposureProvider(BaseExposureProvider provider);

// Convenience for the owner of the current document: publishes a copy of its
// base exposure record (or none), to be returned by baseExposure() until the
// next call. Replaces any provider.
void publishBaseExposure(std::optional<ExposurePreset> exposure);

// The current document's base exposure record, or nothing without a document.
std::optional<ExposurePreset> baseExposure();

} // namespace DocumentFallback
