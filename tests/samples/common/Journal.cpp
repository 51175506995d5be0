/*
 * State shared by the test program and the plug-ins lives in function-local statics, built on
 * first use, so a note made while a library's globals are being constructed already finds a
 * journal to write to.
 */
#include "Journal.h"

namespace ruzo {
namespace test {
namespace exapp {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

void note(const std::string& line) { journal().push_back(line); }

std::set<std::string>& emptySystems() {
    static std::set<std::string> systems;
    return systems;
}

std::vector<std::pair<std::string, int>>& inputDevices() {
    static std::vector<std::pair<std::string, int>> devices;
    return devices;
}

std::function<void()>& graphicsShutdown() {
    static std::function<void()> fire;
    return fire;
}

// graphicsShutdown() is left alone: the graphics system sets it when constructed and empties it
// when destroyed.
void reset() {
    journal().clear();
    emptySystems().clear();
    inputDevices() = {{"Keyboard", 0}, {"Mouse", 2}};
}

} // namespace exapp
} // namespace test
} // namespace ruzo
