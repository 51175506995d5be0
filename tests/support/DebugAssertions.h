// Checks of the run-time library's debug assertions (assert) exist only in
// builds without NDEBUG: a test of them starts with
// RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS(), which skips it, saying why, in
// release builds.
#pragma once

#include <gtest/gtest.h>

#ifdef NDEBUG
#define RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS() \
    GTEST_SKIP() << "checks debug assertions, which this build compiles out (NDEBUG)"
#else
#define RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS() static_cast<void>(0)
#endif
