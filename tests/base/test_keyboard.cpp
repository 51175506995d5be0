// Keyboard polling with standard input replaced by a pipe, /dev/null and a
// pseudo-terminal.
#include "base/native/Keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using ruzo::native::getch;
using ruzo::native::kbhit;

// Puts a descriptor on standard input for one test and the old one back.
class StdinSwap {
public:
    explicit StdinSwap(int fd) : saved_(dup(STDIN_FILENO)) {
        // The keyboard state is restored while the old descriptor is still on standard input;
        // after dup2 the call would reach the new one instead.
        ruzo::native::detail::restoreKeyboard();
        dup2(fd, STDIN_FILENO);
    }
    ~StdinSwap() {
        // Same order as in the constructor: a terminal under test gets its settings back before it
        // leaves standard input.
        ruzo::native::detail::restoreKeyboard();
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }

private:
    // Duplicate of the original standard input, owned by this object and closed once it has been
    // put back.
    int saved_;
};

TEST(KeyboardTest, PipeIsPolledAndItsEndCountsAsAKey) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    StdinSwap swap(fds[0]);
    // Polling an open but empty pipe returns 0 without waiting, and doing it twice changes
    // nothing.
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(kbhit(), 0);
    // Both bytes arrive in one write, yet getch() must take one at a time and leave 'x' for the
    // next poll.
    ASSERT_EQ(write(fds[1], "qx", 2), 2);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'q');
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(kbhit(), 0);
    // With the write end closed the pipe is at its end: a poll reports a key, and getch() answers
    // -1 instead of blocking.
    close(fds[1]);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), -1);
    close(fds[0]);
}

TEST(KeyboardTest, EmptyInputIsAKeyAtOnce) {
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    StdinSwap swap(null);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), -1);
    close(null);
}

TEST(KeyboardTest, TerminalReadsKeysWithoutEchoAndIsRestored) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    // Echo has to be on at first, or the check that it gets switched off would prove nothing.
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        // The inner block ends the swap, and with it restores the terminal, before the settings
        // are read again below.
        StdinSwap swap(slave);
        // This first poll is what switches the terminal to unbuffered input without echo.
        EXPECT_EQ(kbhit(), 0);
        termios during;
        ASSERT_EQ(tcgetattr(slave, &during), 0);
        EXPECT_FALSE(during.c_lflag & ECHO);
        EXPECT_FALSE(during.c_lflag & ICANON);
        // One key, no Enter needed.
        ASSERT_EQ(write(master, "k", 1), 1);
        // A byte written to the master may take a moment to reach the slave, so this polls for up
        // to 1000 steps of 1 ms, about a second.
        for (int i = 0; i < 1000 && !kbhit(); ++i) {
            usleep(1000);
        }
        EXPECT_NE(kbhit(), 0);
        EXPECT_EQ(getch(), 'k');
    }
    termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    close(slave);
    close(master);
}

} // namespace
