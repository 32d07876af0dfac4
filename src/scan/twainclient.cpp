/*
 * Makes each new scan client through one replaceable factory, and falls back to the SANE client
 * while that factory is empty.
 */
#include "twainclient.h"

std::unique_ptr<TwainClient> makeSaneTwainClient();

namespace {
TwainClientFactory &factory()
{
    static TwainClientFactory f;
    return f;
}
} // namespace

std::unique_ptr<TwainClient> createTwainClient()
{
    return factory() ? factory()() : makeSaneTwainClient();
}

void setTwainClientFactory(TwainClientFactory f) { factory() = std::move(f); }
