// The registry's checks are debug assertions of the run-time library: in a
// debug build each refusal first stops the program with its expression text.
#include "object/objectmanager.h"

#include <gtest/gtest.h>

namespace {

using namespace ruzo::object;

struct Thing {};
typedef ObjectManager<Thing, ObjectId<>> Manager;

Thing* make(const ObjectId<>&) { return new Thing; }
void drop(Thing* t) { delete t; }

TEST(RegistryAssertDeathTest, EachRefusalNamesItsCheck) {
    Manager mgr;
    EXPECT_DEBUG_DEATH(mgr.registerClass("", make, drop), "!name.empty\\(\\)");
    EXPECT_DEBUG_DEATH(mgr.registerClass("A", Manager::CreateFn(), drop), "!createFn.empty\\(\\)");
    EXPECT_DEBUG_DEATH(mgr.registerClass("A", make, Manager::DestroyFn()), "!destroyFn.empty\\(\\)");
    ASSERT_EQ(mgr.registerClass("A", make, drop).first, RC_OK);
    EXPECT_DEBUG_DEATH(mgr.insertClassEntry(1, "B", make, drop), "rc == RC_OK");
}

} // namespace
