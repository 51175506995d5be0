// Test helper: while alive, every failed assertion that would ask the
// terminal is answered "continue" and its dialog text recorded, so a test can
// check which assertion fired and go on.
#pragma once

#include "base/native/Native.h"

#include <string>
#include <vector>

namespace ruzo {
namespace test {

class AssertRecorder {
public:
    AssertRecorder() {
        ruzo::native::detail::setAssertDialogHook([this](const std::string& text) {
            asked.push_back(text);
            return kContinue;
        });
    }
    ~AssertRecorder() { ruzo::native::detail::setAssertDialogHook(nullptr); }
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    /// True when exactly one assertion fired and its text holds expression.
    bool firedOnce(const std::string& expression) const {
        return asked.size() == 1 && asked[0].find("Condition:\t" + expression + "\n") != std::string::npos;
    }

    std::vector<std::string> asked;

private:
    static constexpr int kContinue = 8;
};

} // namespace test
} // namespace ruzo
