/*
 * Holds one process-wide provider function behind a mutex. Publishing a record wraps a snapshot of
 * it in such a provider.
 */
#include "presets/documentfallback.h"

#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <utility>

namespace DocumentFallback {
namespace {

QMutex &providerMutex()
{
    static QMutex mutex;
    return mutex;
}

// Must be accessed with providerMutex() held. As a local static it is built on first use.
BaseExposureProvider &providerSlot()
{
    static BaseExposureProvider provider;
    return provider;
}

} // namespace

void setBaseExposureProvider(BaseExposureProvider provider)
{
    QMutexLocker lock(&providerMutex());
    providerSlot() = std::move(provider);
}

void publishBaseExposure(std::optional<ExposurePreset> exposure)
{
    if (!exposure) {
        setBaseExposureProvider(BaseExposureProvider());
        return;
    }
    // The published copy is immutable; every caller receives its own copy of it.
    auto snapshot = std::make_shared<const ExposurePreset>(std::move(*exposure));
    setBaseExposureProvider([snapshot]() -> std::optional<ExposurePreset> { return *snapshot; });
}

std::optional<ExposurePreset> baseExposure()
{
    BaseExposureProvider provider;
    {
        // The lock covers only the copy. The provider is called after its release, so it can
        // install another provider without deadlocking on this non-recursive mutex.
        QMutexLocker lock(&providerMutex());
        provider = providerSlot();
    }
    if (!provider)
        return std::nullopt;
    return provider();
}

} // namespace DocumentFallback
