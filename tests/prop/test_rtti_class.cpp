/*
 * Checks how a class description keeps its parents and its property definitions. A parent is first
 * known by name alone, with a null pointer, in the order it was added. linkParent later fills in
 * the pointer for a name already listed. Of several definitions with one name, the first stays.
 */
#include "prop/rtti_class.h"

#include <gtest/gtest.h>

namespace {

TEST(RttiClassTest, ParentIsRecordedOnceByNameWithoutItsDescription) {
    ruzo::RttiClass cls("SimpleGraphicsCo", "Component");
    EXPECT_EQ(cls.getName(), "SimpleGraphicsCo");
    ASSERT_EQ(cls.getParents().size(), 1u);
    EXPECT_EQ(cls.getParents().begin()->first, "Component");
    EXPECT_EQ(cls.getParents().begin()->second, nullptr);
    EXPECT_EQ(cls.getParentOrder(), std::deque<std::string>{"Component"});
    EXPECT_TRUE(cls.getPropDefs().empty());
    EXPECT_TRUE(cls.getLinkedParents().empty());
}

TEST(RttiClassTest, FurtherParentsKeepTheirOrderAndLinkByName) {
    ruzo::RttiClass base("Component", "Object");
    ruzo::RttiClass other("Other", "Object");
    ruzo::RttiClass cls("Zed", "Component");
    cls.addParent("Audible");
    EXPECT_EQ(cls.getParentOrder(), (std::deque<std::string>{"Component", "Audible"}));
    EXPECT_TRUE(cls.linkParent(&base));
    // "Other" is not among the parents of "Zed", so nothing is linked; linking never adds a
    // parent. "Audible" stays listed with a null pointer.
    EXPECT_FALSE(cls.linkParent(&other));
    EXPECT_FALSE(cls.linkParent(nullptr));
    EXPECT_EQ(cls.getParents().at("Component"), &base);
    EXPECT_EQ(cls.getParents().at("Audible"), nullptr);
    EXPECT_EQ(cls.getLinkedParents(), std::set<const ruzo::RttiClass*>{&base});
}

TEST(RttiClassTest, PropertyDefinitionsByName) {
    ruzo::RttiClass cls("Circle", "Shape");
    EXPECT_TRUE(cls.addPropDef(ruzo::PropDef("radius", "float", "in metres", 1.5f)));
    // The refused definition changes nothing: the lookup still finds the float with 1.5.
    EXPECT_FALSE(cls.addPropDef(ruzo::PropDef("radius", "int", "", 2)));
    const ruzo::PropDef* def = cls.findPropDef("radius");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->typeName, "float");
    EXPECT_EQ(std::any_cast<float>(def->defaultValue), 1.5f);
    EXPECT_EQ(cls.findPropDef("area"), nullptr);
}

// The expected texts are regular expressions, hence the escaped parentheses. With NDEBUG defined
// the statements simply run and no death is expected.
TEST(RttiClassDeathTest, EmptyOrRepeatedParentIsADebugAssertion) {
    EXPECT_DEBUG_DEATH(ruzo::RttiClass("A", ""), "!clsName.empty\\(\\)");
    ruzo::RttiClass cls("A", "B");
    EXPECT_DEBUG_DEATH(cls.addParent("B"), "parents_.find\\(clsName\\) == parents_.end\\(\\)");
}

} // namespace
