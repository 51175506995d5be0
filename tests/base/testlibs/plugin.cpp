// A plug-in library that hands out a plug-in through dynlibStartPlugin and
// records what is done with it, so that tests can follow the start protocol.
#include "base/Library.h"
#include "base/Log.h"
#include "base/MimeTypeManager.h"

#include <string>

namespace {

std::string gEvents;
bool gInitialiseResult = true;

class TestPlugin : public ruzo::base::Plugin {
public:
    TestPlugin() { gEvents += "start;"; }
    ~TestPlugin() override { gEvents += "delete;"; }
    std::string getVersion() override {
        gEvents += "version;";
        return "1.2.3";
    }
    bool initialise() override {
        gEvents += "initialise;";
        return gInitialiseResult;
    }
    void shutdown() override { gEvents += "shutdown;"; }
};

} // namespace

RUZO_PLUGIN_START { return new TestPlugin; }

/// What happened so far, as "step;step;..."; cleared by each call.
extern "C" __attribute__((visibility("default"))) const char* ruzo_test_plugin_events() {
    static std::string last;
    last = gEvents;
    gEvents.clear();
    return last.c_str();
}

extern "C" __attribute__((visibility("default"))) void ruzo_test_plugin_set_initialise(bool result) {
    gInitialiseResult = result;
}

/// Logs through the plug-in's own copy of the base headers.
extern "C" __attribute__((visibility("default"))) void ruzo_test_plugin_log(const char* message) {
    ruzo::base::log_information(message, "plugin", "File: plugin.cpp@1");
}

/// The MIME type the plug-in sees for an extension.
extern "C" __attribute__((visibility("default"))) const char* ruzo_test_plugin_mime(const char* extension) {
    return ruzo::base::MimeTypeManager::instance().getMimeTypeForExtension(extension).c_str();
}
