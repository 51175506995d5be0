// Built with NDEBUG: the result codes that callers and release builds see.
#include "object/objectmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ruzo::object;

// Keeps the id it was made with, so that the journal can still name the object when it is
// destroyed.
struct Thing {
    explicit Thing(ObjectId<> id) : id(id) {}
    ObjectId<> id;
};

typedef ObjectManager<Thing, ObjectId<>> Manager;

std::pair<ResultCode, ClassId> ret(ResultCode rc, unsigned id) { return std::make_pair(rc, ClassId(id)); }

// Every object made and destroyed through the registry is journaled.
struct Journal {
    // The returned function writes into this journal through a plain pointer, so the journal must
    // outlive every manager that holds the function.
    Manager::CreateFn create() {
        return [this](const ObjectId<>& id) {
            made.push_back(id.value());
            return new Thing(id);
        };
    }
    Manager::DestroyFn destroy() {
        return [this](Thing* t) {
            // The id is read before the delete, as the object is gone afterwards.
            destroyed.push_back(t->id.value());
            delete t;
        };
    }
    std::vector<unsigned> made, destroyed;
};

class RegistryTest : public testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so these have to stay above mgr: its
    // destructor still calls their destroy functions.
    Journal journal, other; // outlive the objects mgr destroys
    Manager mgr;
};

TEST_F(RegistryTest, SuccessiveRegistrationsTakeSuccessiveIds) {
    // Reading the next id does not use it up: the registration below still gets 1.
    EXPECT_EQ(mgr.getNextClassId(), 1);
    EXPECT_EQ(mgr.registerClass("A", journal.create(), journal.destroy()), ret(RC_OK, 1));
    EXPECT_EQ(mgr.registerClass("B", journal.create(), journal.destroy()), ret(RC_OK, 2));
    EXPECT_EQ(mgr.getNextClassId(), 3);
    ASSERT_NE(mgr.findClass(2), nullptr);
    EXPECT_EQ(mgr.findClass(2)->data.name, "B");
    EXPECT_EQ(mgr.findClass(2)->counter, 0);
    EXPECT_TRUE(mgr.findClass(2)->objectIds.empty());
    EXPECT_EQ(mgr.findClassId("A"), std::make_pair(true, ClassId(1)));
    // An unknown name gives id 0 with the flag false. Since 0 can also be a real class id after a
    // wrap, callers must go by the flag.
    EXPECT_EQ(mgr.findClassId("C"), std::make_pair(false, ClassId(0)));
}

TEST_F(RegistryTest, InvalidInputIsRefusedWithoutUsingAnId) {
    const struct {
        const char* what;
        std::string name;
        Manager::CreateFn create;
        Manager::DestroyFn destroy;
    } cases[] = {
        {"empty name", "", journal.create(), journal.destroy()},
        {"empty create function", "A", Manager::CreateFn(), journal.destroy()},
        {"empty destroy function", "A", journal.create(), Manager::DestroyFn()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mgr.registerClass(c.name, c.create, c.destroy), ret(RC_INVALID_INPUT, 0))
            << c.what;
        // The entry point with a chosen id applies the same checks, although id 7 itself is free.
        EXPECT_EQ(mgr.insertClassEntry(7, c.name, c.create, c.destroy), RC_INVALID_INPUT) << c.what;
    }
    EXPECT_EQ(mgr.getNextClassId(), 1);
    EXPECT_EQ(mgr.getClassCount(), 0u);
    EXPECT_FALSE(mgr.findClassId("A").first);
    EXPECT_EQ(mgr.registerClass("A", journal.create(), journal.destroy()), ret(RC_OK, 1));
}

// Both registrations succeed and count as classes 1 and 2, but the lookup by name goes on leading
// to 1.
TEST_F(RegistryTest, NameRegisteredTwiceKeepsItsFirstId) {
    mgr.registerClass("A", journal.create(), journal.destroy());
    EXPECT_EQ(mgr.registerClass("A", journal.create(), journal.destroy()), ret(RC_OK, 2));
    EXPECT_EQ(mgr.findClassId("A"), std::make_pair(true, ClassId(1)));
    EXPECT_EQ(mgr.getClassCount(), 2u);
}

TEST_F(RegistryTest, TakenIdIsRefusedAndItsNameNotRecorded) {
    mgr.registerClass("A", journal.create(), journal.destroy());
    EXPECT_EQ(mgr.insertClassEntry(1, "B", journal.create(), journal.destroy()), RC_ALREADY_EXISTS);
    EXPECT_FALSE(mgr.findClassId("B").first);
    EXPECT_EQ(mgr.findClass(1)->data.name, "A");
    // An id taken by hand is given back by the registration that runs into it.
    EXPECT_EQ(mgr.insertClassEntry(2, "C", journal.create(), journal.destroy()), RC_OK);
    // Inserting "C" by hand did not move the counter, which stood at 2 after "A". "D" is therefore
    // offered 2, refused, and the counter returns to 2.
    EXPECT_EQ(mgr.registerClass("D", journal.create(), journal.destroy()), ret(RC_ALREADY_EXISTS, 2));
    EXPECT_EQ(mgr.getNextClassId(), 2);
    EXPECT_FALSE(mgr.findClassId("D").first);
}

// The loop takes ids 1 to 65535. The next registration wraps to 0, which is accepted, and the one
// after that meets id 1, which is in use. By then all 65536 values of the 16-bit id are taken, and
// the refusal changes neither the counter nor the count.
TEST_F(RegistryTest, IdsWrapAtSixteenBitsOntoTheFirstIdWhichIsRefused) {
    const Manager::CreateFn create = journal.create();
    const Manager::DestroyFn destroy = journal.destroy();
    for (unsigned i = 1; i <= 65535; ++i) {
        ASSERT_EQ(mgr.registerClass("C" + std::to_string(i), create, destroy), ret(RC_OK, i));
    }
    EXPECT_EQ(mgr.registerClass("last", create, destroy), ret(RC_OK, 0));
    EXPECT_EQ(mgr.getNextClassId(), 1);
    EXPECT_EQ(mgr.registerClass("wrapped", create, destroy), ret(RC_ALREADY_EXISTS, 1));
    EXPECT_EQ(mgr.getNextClassId(), 1);
    EXPECT_EQ(mgr.getClassCount(), 65536u);
    EXPECT_FALSE(mgr.findClassId("wrapped").first);
}

// Starting at the highest id shows the wrap in two steps: 65535, then 0. Class ids do not skip 0,
// unlike ObjectId::next.
TEST(RegistryFirstIdTest, FirstIdIsTheConstructorsAndWrapsToZero) {
    Journal journal;
    Manager mgr(65535);
    EXPECT_EQ(mgr.registerClass("A", journal.create(), journal.destroy()), ret(RC_OK, 65535));
    EXPECT_EQ(mgr.registerClass("B", journal.create(), journal.destroy()), ret(RC_OK, 0));
}

// Object ids come from one sequence shared by all classes: the first class gets 1 and 3, the
// second gets 2. The separate journals show that each object went through the functions of its own
// class.
TEST_F(RegistryTest, ObjectsGetFreshIdsAndAreDestroyedThroughTheirClass) {
    const ClassId a = mgr.registerClass("A", journal.create(), journal.destroy()).second;
    const ClassId b = mgr.registerClass("B", other.create(), other.destroy()).second;
    Thing* t1 = mgr.createObject(a);
    Thing* t2 = mgr.createObject("B");
    Thing* t3 = mgr.createObject(a);
    ASSERT_TRUE(t1 && t2 && t3);
    // An unknown class, by id or by name, gives null. The journals checked below show that no
    // create function ran for it.
    EXPECT_EQ(mgr.createObject(99), nullptr);
    EXPECT_EQ(mgr.createObject("none"), nullptr);
    EXPECT_EQ(journal.made, (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(other.made, (std::vector<unsigned>{2}));
    EXPECT_EQ(mgr.findClass(a)->counter, 2);
    EXPECT_EQ(mgr.findClass(a)->objectIds, (std::set<ObjectId<>>{t1->id, t3->id}));
    EXPECT_EQ(mgr.findObject(t2->id), t2);

    EXPECT_TRUE(mgr.destroyObject(ObjectId<>(1)));
    // The second attempt finds no such object and returns false; the journal still lists a single
    // destruction.
    EXPECT_FALSE(mgr.destroyObject(ObjectId<>(1)));
    EXPECT_EQ(journal.destroyed, (std::vector<unsigned>{1}));
    EXPECT_EQ(mgr.findClass(a)->objectIds, (std::set<ObjectId<>>{ObjectId<>(3)}));
    // The counter tells how many objects the class has made and does not fall on destruction,
    // whereas objectIds holds only the living ones.
    EXPECT_EQ(mgr.findClass(a)->counter, 2);
    EXPECT_EQ(mgr.findObject(ObjectId<>(1)), nullptr);
    EXPECT_EQ(mgr.getObjectCount(), 2u);
    (void)b;
}

TEST(RegistryLifetimeTest, ObjectsLeftAreDestroyedWithTheManager) {
    Journal journal;
    {
        Manager mgr;
        const ClassId a = mgr.registerClass("A", journal.create(), journal.destroy()).second;
        mgr.createObject(a);
        mgr.createObject(a);
    }
    // The inner block ends the manager before this check. The object made last is destroyed first.
    EXPECT_EQ(journal.destroyed, (std::vector<unsigned>{2, 1}));
}

// Counting up from 0xffffffff would wrap to 0 in 32 bits; next() goes on to 1 instead. A default
// id is invalid, and its successor is also 1.
TEST(ObjectIdTest, NextSkipsTheInvalidValue) {
    EXPECT_FALSE(ObjectId<>().isValid());
    EXPECT_EQ(ObjectId<>().next(), ObjectId<>(1));
    EXPECT_EQ(ObjectId<>(0xffffffffu).next(), ObjectId<>(1));
    EXPECT_TRUE(ObjectId<>(5) < ObjectId<>(6));
}

} // namespace
