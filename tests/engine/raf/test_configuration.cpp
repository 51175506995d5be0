// The framework's configuration: the defaults of every answer, and what the
// sample programs' configurations answer.
#include "raf/ApplicationConfiguration.h"
#include "samples/raf_demo/RafDemo.h"
#include "samples/raf_minimal/RafMinimal.h"
#ifdef RAF_TEST_VEHICLE_DEMO
#include "samples/vehicle_demo/VehicleDemo.h"
#endif

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Checks configuration objects on their own, without running an application. A minimal subclass
// shows the base class's defaults, and a table then compares each sample program's answers with
// the expected lists. The last test checks which object an application hands out as its
// configuration.
typedef std::vector<std::string> Names;

// Copies into a std::vector so that the lists compare with ==, which takes order and duplicates
// into account.
Names names(const ruzo::Vector<std::string>& list) { return Names(list.begin(), list.end()); }

class OnlyLibraries : public ruzo::raf::ApplicationConfiguration {
public:
    ruzo::Vector<std::string> getLibraries() override {
        // Unsorted and with "b" twice, so the comparison in the first test fails if the list is
        // sorted or stripped of duplicates on its way.
        ruzo::Vector<std::string> libraries = ruzo::MakeStringVector() << "b" << "a" << "b";
        return libraries;
    }
};

TEST(RafConfiguration, OnlyTheLibrariesMustBeAnsweredEveryOtherAnswerIsEmpty) {
    // Checked while compiling: if getLibraries got a default body and no other pure method were
    // left, this would no longer build.
    static_assert(std::is_abstract<ruzo::raf::ApplicationConfiguration>::value, "getLibraries must be answered");
    OnlyLibraries config;
    EXPECT_EQ((Names{"b", "a", "b"}), names(config.getLibraries()));
    EXPECT_TRUE(config.getGraphicsSystems().empty());
    EXPECT_TRUE(config.getScriptingSystems().empty());
    EXPECT_TRUE(config.getExtraSystems().empty());
    EXPECT_TRUE(config.getPhysicsSystems().empty());
    EXPECT_TRUE(config.getInputSystems().empty());
    EXPECT_EQ(nullptr, config.getExtraObject());
    EXPECT_FALSE(config.getExtraFlag());
}

TEST(RafConfiguration, AnswersAreFreshCopies) {
    OnlyLibraries config;
    ruzo::Vector<std::string> first = config.getLibraries();
    // Emptying the first answer must leave the next one at its three entries.
    first.clear();
    EXPECT_EQ(3u, config.getLibraries().size());
}

struct ProgramTable {
    const char* program;
    // Not owned; it points to a local of the test, which has to outlive the table.
    ruzo::raf::ApplicationConfiguration* config;
    Names libraries, graphics, scripting, physics, input;
};

TEST(RafConfiguration, ProgramsAnswerTheirTables) {
    raf_demo::TheConfiguration demo;
    raf_minimal::TheConfiguration minimal;
    // Each row follows the field order of ProgramTable: libraries, graphics, scripting, physics,
    // input. An empty pair of braces means that the program must answer an empty list.
    std::vector<ProgramTable> tables{
        {"raf_demo", &demo, {"scriptingLua", "graphicsOgre", "inputOgre"}, {"ogre3d"}, {"lua"}, {}, {"ogre"}},
        {"raf_minimal", &minimal, {"scriptingLua"}, {}, {"lua"}, {}, {}},
    };
#ifdef RAF_TEST_VEHICLE_DEMO
    vehicle_demo::TheConfiguration vehicle;
    tables.push_back(
        {"vehicle_demo", &vehicle, {"graphicsOgre", "inputOgre", "physicsOde"}, {"ogre3d"}, {}, {"ode"}, {"ogre"}});
#endif
    for (const ProgramTable& t : tables) {
        // Adds the program's name to a failure message, since the rows share the same
        // expectations.
        SCOPED_TRACE(t.program);
        EXPECT_EQ(t.libraries, names(t.config->getLibraries()));
        EXPECT_EQ(t.graphics, names(t.config->getGraphicsSystems()));
        EXPECT_EQ(t.scripting, names(t.config->getScriptingSystems()));
        EXPECT_EQ(t.physics, names(t.config->getPhysicsSystems()));
        EXPECT_EQ(t.input, names(t.config->getInputSystems()));
        EXPECT_TRUE(t.config->getExtraSystems().empty());
        EXPECT_EQ(nullptr, t.config->getExtraObject());
        EXPECT_FALSE(t.config->getExtraFlag());
    }
}

TEST(RafConfiguration, ExampleApplicationHandsOutItsConfigurationMember) {
    raf_demo::TheApp app;
    ruzo::raf::ApplicationConfiguration& config = app.getConfiguration();
    // The same address twice shows a lasting object, not one made for each call.
    EXPECT_EQ(&config, &app.getConfiguration());
    // The reference has the base type, so the cast is what proves that the object is the program's
    // own configuration.
    EXPECT_NE(nullptr, dynamic_cast<raf_demo::TheConfiguration*>(&config));
}

} // namespace
