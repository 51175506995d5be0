/*
 * Loads real shared libraries through Library and drives the plug-ins found in them. The usual
 * path is to construct a Library by name, look up a symbol, cast it to its function type and call
 * it. The code behind those pointers and behind a Plugin object lives in the library, so the
 * Library has to outlive both. Failures arrive as exceptions whose message and source are
 * compared, and the last case checks that the program and a plug-in share one log and one MIME
 * table.
 */
#include "base/Exception.h"
#include "base/Library.h"
#include "base/Log.h"
#include "base/MimeTypeManager.h"
#include "base/SharedPtr.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using ruzo::base::Library;
using ruzo::base::Plugin;
using ruzo::base::StartPluginFunction;

// Each Library releases one loader reference when destroyed; a plain copy would release the same
// reference a second time.
static_assert(!std::is_copy_constructible<Library>::value, "a Library must not be copyable");
static_assert(!std::is_copy_assignable<Library>::value, "a Library must not be copyable");
static_assert(std::has_virtual_destructor<Library>::value, "");
static_assert(std::is_abstract<Plugin>::value, "");
// The alias has to be std::shared_ptr itself, not merely something that behaves like it.
static_assert(std::is_same<ruzo::SharedPtr<int>, std::shared_ptr<int>>::value, "");

// Fetches the plug-in's record of the calls it received. Tests call it once up front and drop the
// result, so that the later call shows just their own events. Returning std::string copies the
// text out of the library, so it stays valid after unloading.
std::string events(const Library& lib) {
    auto get = reinterpret_cast<const char* (*)()>(lib.getSymbol("ruzo_test_plugin_events"));
    return get();
}

TEST(LibraryTest, MissingLibraryThrowsAndMakesNoObject) {
    std::unique_ptr<Library> lib;
    try {
        lib.reset(new Library("noSuchPluginAnywhere"));
        FAIL() << "no exception";
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "Couldn't load library noSuchPluginAnywhere.");
        EXPECT_EQ(e.getSource(), "");
    }
    // The constructor threw before reset() was entered, so the pointer still holds null.
    EXPECT_EQ(lib, nullptr);
}

TEST(LibraryTest, MissingSymbolThrowsWithTheQuotedName) {
    Library lib("ruzo_test_lib");
    // An empty name fails like the others and shows in the message as two quotes with nothing
    // between them.
    for (const char* name : {"dynlibStartPlugin", "ruzo_test_dep_only", ""}) {
        try {
            lib.getSymbol(name);
            FAIL() << name;
        } catch (ruzo::Exception& e) {
            EXPECT_EQ(e.getMessage(), std::string("Couldn't get address for function \"") + name + "\"");
            EXPECT_EQ(e.getSource(), "");
            EXPECT_NE(e.getFile().find("Library.cpp"), std::string::npos);
            EXPECT_GT(e.getLine(), 0);
        }
    }
    // The library stays usable after a failed lookup.
    auto own = reinterpret_cast<int (*)()>(lib.getSymbol("ruzo_test_own"));
    EXPECT_EQ(own(), 8);
}

TEST(LibraryTest, TwoObjectsForOneNameLoadAndReleaseIndependently) {
    auto first = std::make_unique<Library>("ruzo_test_lib");
    auto second = std::make_unique<Library>("ruzo_test_lib");
    auto f1 = reinterpret_cast<int (*)()>(first->getSymbol("ruzo_test_own"));
    auto f2 = reinterpret_cast<int (*)()>(second->getSymbol("ruzo_test_own"));
    // The loader maps a library once per process, so both objects find the function at the same
    // address.
    EXPECT_EQ(f1, f2);
    first.reset();
    // The second object's reference keeps the code usable.
    EXPECT_EQ(f2(), 8);
    EXPECT_EQ(reinterpret_cast<int (*)()>(second->getSymbol("ruzo_test_own")), f2);
}

TEST(LibraryTest, DestroyingReleasesTheReferenceOnce) {
    // The loader counts open references per library; closing more often
    // than opening fails. A raw reference taken first must still be open
    // (and closable exactly once) after two objects came and went.
    void* raw = dlopen(RUZO_TEST_PLUGIN, RTLD_NOW);
    ASSERT_NE(raw, nullptr);
    {
        Library a("ruzo_test_plugin");
        Library b("ruzo_test_plugin");
    }
    // Had a and b closed more than they opened, the library could be gone by now, and this lookup
    // or the dlclose below would fail.
    EXPECT_NE(dlsym(raw, "dynlibStartPlugin"), nullptr);
    EXPECT_EQ(dlclose(raw), 0) << dlerror();
}

TEST(PluginTest, StartProtocol) {
    auto lib = ruzo::SharedPtr<Library>(new Library("ruzo_test_plugin"));
    events(*lib);
    auto start = reinterpret_cast<StartPluginFunction>(lib->getSymbol(ruzo::base::kStartPluginSymbol));
    // The start function hands over a raw pointer that the caller must delete, and lib has to stay
    // loaded until then because the destructor's code is inside it.
    Plugin* plugin = start();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->initialise());
    EXPECT_EQ(plugin->getVersion(), "1.2.3");
    plugin->shutdown();
    delete plugin;
    // The order is exact: one entry per call, with the deletion last.
    EXPECT_EQ(events(*lib), "start;initialise;version;shutdown;delete;");
}

TEST(PluginTest, FailedInitialiseLetsTheCallerDeleteThePlugin) {
    Library lib("ruzo_test_plugin");
    auto setInitialise = reinterpret_cast<void (*)(bool)>(lib.getSymbol("ruzo_test_plugin_set_initialise"));
    events(lib);
    // The switch is kept inside the plug-in, not in this test, so it is set back to true below for
    // later users of the loaded library.
    setInitialise(false);
    auto start = reinterpret_cast<StartPluginFunction>(lib.getSymbol("dynlibStartPlugin"));
    // Declared after lib, so an early return from a failed assertion deletes the plug-in before
    // its library is closed.
    std::unique_ptr<Plugin> plugin(start());
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->initialise());
    // Deleting explicitly puts "delete;" into the record before it is read. No shutdown entry
    // follows a failed initialise.
    plugin.reset();
    setInitialise(true);
    EXPECT_EQ(events(lib), "start;initialise;delete;");
}

TEST(PluginTest, StartFunctionMayReturnNull) {
    Library lib("ruzo_test_plugin_null");
    auto start = reinterpret_cast<StartPluginFunction>(lib.getSymbol("dynlibStartPlugin"));
    // A start function that returns null is a valid outcome the caller must check for, unlike a
    // missing start function, which makes getSymbol() throw.
    EXPECT_EQ(start(), nullptr);
}

TEST(PluginTest, LibraryWithoutStartFunction) {
    Library lib("ruzo_test_lib");
    EXPECT_THROW(lib.getSymbol(ruzo::base::kStartPluginSymbol), ruzo::Exception);
}

// The log and the MIME type manager are one object for the program and the
// plug-ins it loads: a plug-in's record reaches the program's listener, and
// the plug-in sees the program's MIME registrations.
std::vector<std::string>* gSeen = nullptr;

TEST(PluginTest, SingletonsAreSharedWithPlugins) {
    Library lib("ruzo_test_plugin");
    auto pluginLog = reinterpret_cast<void (*)(const char*)>(lib.getSymbol("ruzo_test_plugin_log"));
    auto pluginMime = reinterpret_cast<const char* (*)(const char*)>(lib.getSymbol("ruzo_test_plugin_mime"));

    std::vector<std::string> seen;
    // This listener stays connected after the test, so it reaches the local vector through gSeen
    // and does nothing while that is null.
    ruzo::base::Log::instance().onLog([](const ruzo::base::Log::Message& m) {
        if (gSeen) {
            gSeen->push_back(m.source + ":" + m.message + ":" + m.location);
        }
    });
    gSeen = &seen;
    testing::internal::CaptureStdout();
    pluginLog("from the plug-in");
    const std::string out = testing::internal::GetCapturedStdout();
    // Cleared before seen goes out of scope; a later log record would otherwise be written to a
    // dead vector.
    gSeen = nullptr;
    EXPECT_EQ(out, "plugin: from the plug-in\n");
    EXPECT_EQ(seen, std::vector<std::string>{"plugin:from the plug-in:File: plugin.cpp@1"});

    // Registered by the program after the plug-in was loaded and still visible to it, so the
    // plug-in reads the live table and not a snapshot.
    ruzo::base::MimeTypeManager::instance().add("model/x-ruzo", "ruzomodel");
    EXPECT_STREQ(pluginMime("ruzomodel"), "model/x-ruzo");
    EXPECT_STREQ(pluginMime("other"), "unknown");
}

} // namespace
