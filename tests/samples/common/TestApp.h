// The example application as the tests drive it: run() does nothing, and
// the protected state is visible.
#pragma once

#include "Journal.h"
#include "samples/common/ExampleApplication.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ruzo {
namespace test {
namespace exapp {

struct Flags {
    bool graphics, physics, scripting, input, bindings, audio;
};

constexpr Flags kAllSystems{true, true, true, true, true, true};
constexpr Flags kNoSystem{false, false, false, false, false, false};

class TestApp : public ruzo::exapp::ExampleApplication {
public:
    explicit TestApp(const Flags& f)
        : ExampleApplication(f.graphics, f.physics, f.scripting, f.input, f.bindings, f.audio) {}
    void run() override {}

    std::size_t libraryCount() const { return mLibraries.size(); }
    void addPlugin(base::Plugin* plugin) { mPlugins.push_back(plugin); }
    void releaseSystems() { resetSystems(); }
    input::MouseDevice* getMouse() const { return mMouse; }
    input::KeyboardEventGenerator& keyboardEvents() { return mKeyboardEventGenerator; }
    input::MouseEventGenerator& mouseEvents() { return mMouseEventGenerator; }
};

/// The journal's lines that begin with prefix, in order.
inline std::vector<std::string> notesStartingWith(const std::string& prefix) {
    std::vector<std::string> lines;
    std::copy_if(journal().begin(), journal().end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
    return lines;
}

} // namespace exapp
} // namespace test
} // namespace ruzo
