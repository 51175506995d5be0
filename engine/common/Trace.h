// Trace lines of the engine modules for tests and headless runs. When the
// environment variable RUZO_TRACE names a file, each module appends one line
// per observable call or event ("audio play ding.wav at 1 2 3"). The file is
// opened in append mode by every module that traces, so lines from several
// modules interleave whole, in the order they happen.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ruzo {
namespace engine {

namespace detail {
inline std::FILE* traceFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("RUZO_TRACE");
        std::FILE* f = (path && *path) ? std::fopen(path, "a") : nullptr;
        if (f) {
            std::setvbuf(f, nullptr, _IOLBF, 4096);
        }
        return f;
    }();
    return file;
}
} // namespace detail

/// True when RUZO_TRACE is set and its file could be opened.
inline bool tracing() { return detail::traceFile() != nullptr; }

/// Appends one line (a line feed is added) when tracing.
inline void trace(const std::string& line) {
    if (std::FILE* f = detail::traceFile()) {
        const std::string whole = line + "\n";
        std::fwrite(whole.data(), 1, whole.size(), f);
        std::fflush(f);
    }
}

} // namespace engine
} // namespace ruzo
