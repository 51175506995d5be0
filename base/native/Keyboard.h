// Console keyboard polling for programs that run "until a key is pressed".
// When standard input is a terminal, the first call switches it to reading
// single keys without echo, and the old mode comes back at exit (also on
// SIGINT, SIGTERM and SIGHUP). When it is a pipe or a file, the descriptor
// is polled. End of input, or an error, counts as a key press, so such a
// program ends when its input closes instead of waiting for ever.
#pragma once

#include "base/Export.h"

namespace ruzo {
namespace native {

/// Non-zero when a key is waiting (or standard input has ended); never blocks.
RUZO_BASE_API int kbhit();

/// The next key's byte, waiting for one if none is there; -1 when standard
/// input has ended or fails.
RUZO_BASE_API int getch();

namespace detail {
/// Puts a terminal on standard input back into the mode it had before the
/// first kbhit or getch (done at exit by itself); nothing otherwise.
RUZO_BASE_API void restoreKeyboard();
} // namespace detail

} // namespace native
} // namespace ruzo
