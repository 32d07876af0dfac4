#pragma once
// How many times slower this test build runs than a plain one (sanitizer builds set
// TESSALY_TEST_SLOWDOWN); waits that stand for the user's patience are scaled by it.
#include <QtGlobal>

namespace TestSupport {

inline int slowdown()
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("TESSALY_TEST_SLOWDOWN", &ok);
    return ok && factor > 1 ? factor : 1;
}

} // namespace TestSupport
