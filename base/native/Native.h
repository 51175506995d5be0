// ruzo::native: the only place where the base library touches the operating
// system: the process clock, dynamic libraries and their symbols, critical
// sections, coloured console lines for the log, the assertion question and
// the directory of the running program. One source per platform implements
// it (base/native/linux/ on this port); handles are opaque pointers.
#pragma once

#include "base/Export.h"

#include <functional>
#include <string>

namespace ruzo {
namespace native {

struct DebugLog {
    enum Severity { DL_INFORMATION = 0, DL_WARNING = 1, DL_ERROR = 2 };
};

/// Seconds since the base library was loaded (monotonic).
RUZO_BASE_API float getTime();

/// Folder of the running program's executable, without a trailing '/'.
/// The text lives for the rest of the process.
RUZO_BASE_API const char* getApplicationDir();

/// Loads a dynamic library. A bare name X means libX.so, looked up next to
/// the program, then next to libbase.so, then on the normal search path; a
/// name holding a '/' or ending in ".so" is used as given. Throws
/// ruzo::Exception "Couldn't load library <name>." on failure; a null name
/// fails an assertion and gives null. A loaded library stays mapped until
/// the process ends, even after library_Free (see base/Library.h).
RUZO_BASE_API void* library_Load(const char* filename);
/// The library's own export of that name, or null (also for a symbol that
/// only one of the library's dependencies exports). Never throws.
RUZO_BASE_API void* library_GetSymbol(void* library, const char* function);
/// Releases one reference to the library; null fails an assertion.
RUZO_BASE_API void library_Free(void* library);

/// A recursive lock: the holding thread may enter it again.
RUZO_BASE_API void* criticalSection_Create();
RUZO_BASE_API void criticalSection_Enter(void* section);
RUZO_BASE_API void criticalSection_Leave(void* section);
RUZO_BASE_API void criticalSection_Delete(void* section);

/// Writes one console line "source: message" (or the message alone when the
/// source is empty), coloured by severity when standard output is a terminal.
RUZO_BASE_API void debug_Log(const char* message, DebugLog::Severity severity, const char* source);
/// Writes the text as it is, without a line feed.
RUZO_BASE_API void debug_Print(const char* text);

/// Asks whether to go on after a failed assertion. The answers: exit (the
/// process ends with code 1), abort (returns false) and continue (returns
/// true); a ticked "go on anyway" box sets flag. The question is asked on
/// the terminal when standard input is one; otherwise the question cannot be
/// shown, which counts as the exit answer.
RUZO_BASE_API bool debug_AssertFailed(const char* message, const char* condition, const char* file,
                                      int line, bool& flag);

namespace detail {
/// Seconds from one clock reading to another, both in nanoseconds. The
/// difference is taken in integers before it becomes a float, so that the
/// result keeps its resolution however large the readings grow.
RUZO_BASE_API float secondsBetween(long long startNs, long long nowNs);

/// The question's end value: 1 exit, 2 abort, 6 abort with the box ticked,
/// 8 continue, 12 continue with the box ticked; a negative value means the
/// question could not be shown. Tests install a hook in place of the
/// terminal; an empty hook restores it.
typedef std::function<int(const std::string& dialogText)> AssertDialogHook;
RUZO_BASE_API void setAssertDialogHook(AssertDialogHook hook);
} // namespace detail

} // namespace native
} // namespace ruzo
