// The creator registry and manager templates: lookup by id, the default
// creator and its cache, the two create functions, and one registry shared
// between the program and a plug-in library that it opens.
#include "base/Exception.h"
#include "base/native/Native.h"
#include "base/templates/Registry.h"
#include "registrylib/TestSystem.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An interface whose registry the fixture replaces for each case.
class ITable {
public:
    class ICreator {
    public:
        virtual ~ICreator() {}
        virtual ruzo::SharedPtr<ITable> create() = 0;
    };
    struct RegistryConfig {
        typedef std::string Id;
        typedef ITable::ICreator ICreator;
    };
    typedef ruzo::templates::Registry<RegistryConfig> RegistryType;

    explicit ITable(std::string maker) : madeBy(std::move(maker)) {}
    virtual ~ITable() {}
    std::string madeBy;

    static RegistryType* current;
    static RegistryType& getRegistry() { return *current; }
};
ITable::RegistryType* ITable::current = nullptr;

class TaggedCreator : public ITable::ICreator {
public:
    explicit TaggedCreator(std::string tag) : mTag(std::move(tag)) {}
    ruzo::SharedPtr<ITable> create() override { return std::make_shared<ITable>(mTag); }

private:
    std::string mTag;
};

// Debug-level assertions are answered "continue" and counted.
class DialogContinues {
public:
    DialogContinues() {
        ruzo::native::detail::setAssertDialogHook([this](const std::string&) {
            ++asked;
            return 8;
        });
    }
    ~DialogContinues() { ruzo::native::detail::setAssertDialogHook(nullptr); }
    int asked = 0;
};

enum Op {
    ADD,            // register a creator tagged `result` (or the id) under `id`
    CREATE_DEFAULT, // create<ITable>(): `result` is the maker's tag, "" for empty
    CREATE_ID,      // create<ITable>(id): the maker's tag, or "throw"
    GET,            // get(id): the creator's product's tag, or "throw"
    IDS,            // getIdentifiers(), joined with ','
    DEFAULT_CREATOR // getDefaultCreator(): its product's tag, "" for empty
};

struct Step {
    Op op;
    std::string id;
    std::string result;
    bool asserts = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

std::string tagOf(const ruzo::SharedPtr<ITable>& system) { return system ? system->madeBy : ""; }

std::string run(ITable::RegistryType& registry, const Step& step) {
    try {
        switch (step.op) {
        case ADD:
            registry.add(step.id, std::make_shared<TaggedCreator>(step.result.empty() ? step.id : step.result));
            return step.result;
        case CREATE_DEFAULT:
            return tagOf(ruzo::templates::create<ITable>());
        case CREATE_ID:
            return tagOf(ruzo::templates::create<ITable>(step.id));
        case GET:
            return tagOf(registry.get(step.id)->create());
        case IDS: {
            std::string joined;
            for (const std::string& id : registry.getIdentifiers()) {
                joined += (joined.empty() ? "" : ",") + id;
            }
            return joined;
        }
        case DEFAULT_CREATOR: {
            ruzo::SharedPtr<ITable::ICreator> creator = registry.getDefaultCreator();
            return creator ? tagOf(creator->create()) : "";
        }
        }
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "Unknown Type.");
        EXPECT_EQ(e.getSource(), "");
        EXPECT_NE(e.getFile().find("base/templates/Manager.h"), std::string::npos) << e.getFile();
        return "throw";
    }
    return "?";
}

const Case kCases[] = {
    {"default is the smallest id, then cached",
     {{ADD, "b", ""},
      {ADD, "a", ""},
      {CREATE_DEFAULT, "", "a"},
      {ADD, "0", ""},
      {CREATE_DEFAULT, "", "a"},
      {DEFAULT_CREATOR, "", "a"},
      {IDS, "", "0,a,b"}}},
    {"ids are case-sensitive",
     {{ADD, "lua", ""},
      {GET, "Lua", "throw"},
      {CREATE_ID, "Lua", "throw"},
      {CREATE_ID, "LUA", "throw"},
      {GET, "lua", "lua"},
      {CREATE_ID, "lua", "lua"}}},
    {"unknown id leaves the cached default",
     {{ADD, "x", ""},
      {CREATE_DEFAULT, "", "x"},
      {CREATE_ID, "nope", "throw"},
      {ADD, "a", ""},
      {CREATE_DEFAULT, "", "x"},
      {CREATE_ID, "a", "a"}}},
    {"unknown id caches nothing",
     {{ADD, "y", ""}, {CREATE_ID, "x", "throw"}, {ADD, "x", ""}, {CREATE_DEFAULT, "", "x"}}},
    {"ids between and beyond the stored ones",
     {{ADD, "b", ""},
      {ADD, "d", ""},
      {GET, "a", "throw"},
      {GET, "c", "throw"},
      {GET, "e", "throw"},
      {GET, "", "throw"},
      {GET, "d", "d"}}},
    {"empty registry asserts, yields nothing and caches nothing",
     {{IDS, "", ""},
      {DEFAULT_CREATOR, "", "", true},
      {CREATE_DEFAULT, "", "", true},
      {CREATE_ID, "ode", "throw"},
      {ADD, "b", ""},
      {CREATE_DEFAULT, "", "b"},
      {ADD, "a", ""},
      {CREATE_DEFAULT, "", "b"}}},
    {"ids come out sorted whatever the fill order",
     {{ADD, "ode", ""}, {ADD, "lua", ""}, {ADD, "ogre3d", ""}, {IDS, "", "lua,ode,ogre3d"}}},
    {"a second creator under a known id is refused",
     {{ADD, "a", "first"}, {ADD, "a", "second"}, {CREATE_ID, "a", "first"}, {IDS, "", "a"}}},
};

TEST(RegistryTest, CasesInOrder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ITable::RegistryType registry;
        ITable::current = &registry;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " id '" + step.id + "'");
            DialogContinues dialog;
            testing::internal::CaptureStdout();
            const std::string result = run(registry, step);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(result, step.result);
            EXPECT_EQ(dialog.asked, step.asserts ? 1 : 0);
            EXPECT_EQ(out.find("No default creator available.") != std::string::npos, step.asserts) << out;
        }
        ITable::current = nullptr;
    }
}

TEST(RegistryTest, EmptyRegistryAssertionReport) {
    ITable::RegistryType registry;
    DialogContinues dialog;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(registry.getDefaultCreator());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_NE(out.find("DEBUGLEVEL ASSERTION FAILED"), std::string::npos) << out;
    EXPECT_NE(out.find("\nExpression: ( Manager< typename ConfigClass::Id, SharedPtr< typename "
                       "ConfigClass::ICreator>,RegisterFunctionsNames >::getIdentifiers().size() ) > 0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("base/templates/Registry.h ("), std::string::npos) << out;
    EXPECT_NE(out.find("\nDebug: No default creator available.\n"), std::string::npos) << out;
}

TEST(RegistryTest, EmptyRegistryWithoutAnAnswerEndsTheProgram) {
    // Without a dialog hook, a non-terminal standard input takes the
    // "cannot be shown" answer: the process ends with code 1.
    ASSERT_EXIT(
        {
            ITable::RegistryType registry;
            registry.getDefaultCreator();
        },
        testing::ExitedWithCode(1), "");
}

TEST(RegistryTest, CachedDefaultIsOneSharedCreator) {
    ITable::RegistryType registry;
    auto creator = std::make_shared<TaggedCreator>("only");
    registry.add("only", creator);
    EXPECT_EQ(registry.getDefaultCreator(), creator);
    EXPECT_EQ(registry.get("only"), creator);
    EXPECT_EQ(registry.getDefaultCreator(), registry.getDefaultCreator());
    // The copies handed out above are gone again; the owners left are the
    // table's entry, the cache and the local.
    EXPECT_EQ(creator.use_count(), 3);
}

// The registry of ITestSystem lives in libruzo_test_registry.so. The plug-in
// registers into it with its own copy of the header code; the test sees the
// creator through its copy.
TEST(RegistryAcrossLibrariesTest, PluginCreatorIsSeenByTheProgram) {
    ruzo_test::ITestSystem::RegistryType& registry = ruzo_test::ITestSystem::getRegistry();
    EXPECT_FALSE(registry.has("plugin"));

    void* handle = dlopen(RUZO_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto pluginRegistry = reinterpret_cast<void* (*)()>(dlsym(handle, "ruzo_test_plugin_registry"));
    ASSERT_NE(pluginRegistry, nullptr);
    EXPECT_EQ(pluginRegistry(), static_cast<void*>(&registry));

    EXPECT_TRUE(registry.has("plugin"));
    ruzo::SharedPtr<ruzo_test::ITestSystem> system = ruzo::templates::create<ruzo_test::ITestSystem>("plugin");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getName(), "plugin");

    // The plug-in is linked to stay mapped: after it is closed, the creator
    // it left in the registry and the system it made are still callable.
    dlclose(handle);
    EXPECT_EQ(system->getName(), "plugin");
    EXPECT_EQ(ruzo::templates::create<ruzo_test::ITestSystem>()->getName(), "plugin");

    // The second file name is the same library: opening it registers nothing
    // new and finds the one loaded already.
    void* alias = dlopen(RUZO_TEST_PLUGIN_ALIAS, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(alias, nullptr) << dlerror();
    EXPECT_EQ(dlsym(alias, "ruzo_test_plugin_registry"), reinterpret_cast<void*>(pluginRegistry));
    EXPECT_EQ(registry.getIdentifiers(), std::vector<std::string>{"plugin"});
    dlclose(alias);
}

} // namespace
