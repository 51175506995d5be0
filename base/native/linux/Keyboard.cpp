// Keyboard polling on Linux: poll(2) on standard input; a terminal is put
// into non-canonical, no-echo mode while the program runs.
#include "base/native/Keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace ruzo {
namespace native {

namespace {

std::mutex gMutex;
bool gSaved = false;      // gOriginal holds the terminal's mode
bool gPrepared = false;   // standard input was looked at
termios gOriginal;
int gSavedFd = -1;

void restoreNow() {
    if (gSaved) {
        tcsetattr(gSavedFd, TCSANOW, &gOriginal);
        gSaved = false;
    }
}

void onExit() { restoreNow(); }

void onSignal(int sig) {
    restoreNow();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Once: when standard input is a terminal, switch off line buffering and
// echo, and arrange for the old mode to come back.
void prepare() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gPrepared) {
        return;
    }
    gPrepared = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gOriginal) != 0) {
        return;
    }
    termios raw = gOriginal;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        return;
    }
    gSaved = true;
    gSavedFd = STDIN_FILENO;
    std::atexit(onExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            signal(sig, onSignal);
        }
    }
}

} // namespace

int kbhit() {
    prepare();
    pollfd input;
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    input.revents = 0;
    int ready;
    do {
        ready = poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        return 1;  // an error counts as a key press
    }
    // Readable, hung up or failed: a key, the end of input or an error.
    return ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ? 1 : 0;
}

int getch() {
    prepare();
    unsigned char key;
    ssize_t got;
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? key : -1;
}

namespace detail {
void restoreKeyboard() {
    std::lock_guard<std::mutex> lock(gMutex);
    restoreNow();
    gPrepared = false;
}
} // namespace detail

} // namespace native
} // namespace ruzo
