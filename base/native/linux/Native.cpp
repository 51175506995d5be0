// The Linux platform layer: CLOCK_MONOTONIC, /proc/self/exe, dlopen and a
// terminal question in place of the assertion dialog.
#include "base/native/Native.h"

#include "base/Exception.h"
#include "base/SmartAssert.h"

#include <dlfcn.h>
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace ruzo {
namespace native {

namespace {

std::int64_t monotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Taken when libbase.so is loaded. The difference is formed in integers and
// only then turned into seconds, so frame times keep their resolution however
// long the machine has been up.
const std::int64_t gStartNs = monotonicNanoseconds();

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseLibraryDir() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&getTime), &info) && info.dli_fname) {
        return directoryOf(info.dli_fname);
    }
    return std::string();
}

// Maps a library name to what dlopen is given (see library_Load).
std::string resolveLibrary(const std::string& name) {
    if (name.find('/') != std::string::npos || endsWith(name, ".so")) {
        return name;
    }
    const std::string file = "lib" + name + ".so";
    const std::string candidates[] = {std::string(getApplicationDir()) + "/" + file,
                                      baseLibraryDir() + "/" + file};
    for (const std::string& candidate : candidates) {
        if (fileExists(candidate)) {
            return candidate;
        }
    }
    return file;
}

bool stdoutIsTerminal() {
    static const bool terminal = isatty(STDOUT_FILENO) == 1;
    return terminal;
}

// ANSI forms of the console text attributes the log uses.
const char* colourOf(int attribute) {
    switch (attribute) {
    case 10: return "\033[1;32m"; // bright green
    case 14: return "\033[1;33m"; // bright yellow
    case 12: return "\033[1;31m"; // bright red
    default: return "\033[0m";    // default light grey
    }
}

void writeInColour(const std::string& text, int attribute) {
    if (stdoutIsTerminal()) {
        std::cout << colourOf(attribute) << text;
    } else {
        std::cout << text;
    }
}

detail::AssertDialogHook& dialogHook() {
    static detail::AssertDialogHook hook;
    return hook;
}

// Asks on the terminal; returns the dialog's end value or -1 when it cannot.
int askOnTerminal(const std::string& text) {
    if (isatty(STDIN_FILENO) != 1) {
        return -1;
    }
    std::cout << text << "\n\n"
              << "[c]ontinue, [a]bort or e[x]it? Add '+' to tick \"go on anyway\": " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        return 1;
    }
    const bool ticked = answer.find('+') != std::string::npos;
    switch (answer.empty() ? 'x' : answer[0]) {
    case 'c': case 'C': return ticked ? 12 : 8;
    case 'a': case 'A': return ticked ? 6 : 2;
    default: return 1;
    }
}

} // namespace

float getTime() { return detail::secondsBetween(gStartNs, monotonicNanoseconds()); }

const char* getApplicationDir() {
    static const std::string dir = [] {
        std::string path(256, '\0');
        for (;;) {
            const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
            if (n < 0) {
                return std::string(".");
            }
            if (static_cast<std::size_t>(n) < path.size()) {
                path.resize(static_cast<std::size_t>(n));
                return directoryOf(path);
            }
            path.resize(path.size() * 2);
        }
    }();
    return dir.c_str();
}

void* library_Load(const char* filename) {
    RUZO_ASSERT(filename).debug("Invalid filename.");
    if (!filename) {
        return nullptr;
    }
    const std::string path = resolveLibrary(filename);
    // Libraries stay mapped until the process ends (RTLD_NODELETE): objects
    // a plug-in made, and creators it registered, may outlive the Library
    // that loaded it, and must never point into unmapped code.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        throw Exception("Couldn't load library " + std::string(filename) + ".", std::string(), __FILE__,
                        __LINE__);
    }
    return handle;
}

void* library_GetSymbol(void* library, const char* function) {
    RUZO_ASSERT(library).debug("Invalid library handle.");
    RUZO_ASSERT(function).debug("Invalid library function.");
    if (!library || !function) {
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(library, function);
    if (!symbol) {
        return nullptr;
    }
    // dlsym also searches the library's dependencies; only the library's own
    // exports count.
    link_map* own = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 || !own) {
        return nullptr;
    }
    Dl_info info;
    void* extra = nullptr;
    if (!dladdr1(symbol, &info, &extra, RTLD_DL_LINKMAP) || static_cast<link_map*>(extra) != own) {
        return nullptr;
    }
    return symbol;
}

void library_Free(void* library) {
    RUZO_ASSERT(library).debug("Invalid library handle.");
    if (library) {
        dlclose(library);
    }
}

void* criticalSection_Create() { return new std::recursive_mutex(); }
void criticalSection_Enter(void* section) { static_cast<std::recursive_mutex*>(section)->lock(); }
void criticalSection_Leave(void* section) { static_cast<std::recursive_mutex*>(section)->unlock(); }
void criticalSection_Delete(void* section) { delete static_cast<std::recursive_mutex*>(section); }

void debug_Log(const char* message, DebugLog::Severity severity, const char* source) {
    std::string line;
    if (source && *source) {
        line = std::string(source) + ": " + (message ? message : "");
    } else {
        line = message ? message : "";
    }
    int attribute = 12;
    if (severity == DebugLog::DL_INFORMATION) {
        attribute = 10;
    } else if (severity == DebugLog::DL_WARNING) {
        attribute = 14;
    }
    writeInColour(line, attribute);
    writeInColour("\n", 7);
    std::cout.flush();
}

void debug_Print(const char* text) {
    writeInColour(text ? text : "", 7);
    std::cout.flush();
}

bool debug_AssertFailed(const char* message, const char* condition, const char* file, int line, bool& flag) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "An ASSERT() failed under the following circumstances:\n\nMessage:\t%s\nCondition:\t%s\n"
                  "File:\t\t%s\nLine:\t\t%i",
                  message ? message : "", condition ? condition : "", file ? file : "", line);
    std::cout.flush();
    const detail::AssertDialogHook& hook = dialogHook();
    int result = hook ? hook(text) : askOnTerminal(text);
    if (result < 0) {
        result = 1; // the question cannot be shown: as the exit answer
    }
    if (result & 1) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (result & 4) {
        flag = true;
    }
    return (result & 8) != 0;
}

namespace detail {
float secondsBetween(long long startNs, long long nowNs) {
    return static_cast<float>(static_cast<double>(nowNs - startNs) * 1e-9);
}

void setAssertDialogHook(AssertDialogHook hook) { dialogHook() = std::move(hook); }
} // namespace detail

} // namespace native
} // namespace ruzo
