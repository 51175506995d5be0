// Class descriptions for run-time objects.
//
// An RttiClass names a class, lists its parent classes by name (in the order
// they were recorded; the parent's own description is linked later, so its
// pointer starts null) and holds the class's property definitions. A PropDef
// describes one property: its name, its type name, a line of description and
// its default value.
//
//   static ruzo::RttiClass gShape("Circle", "Shape");
//   gShape.addPropDef(ruzo::PropDef("radius", "float", "in metres", 1.0f));
#pragma once

#include <any>
#include <cassert>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace ruzo {

/// One property definition.
struct PropDef {
    PropDef() {}
    PropDef(const std::string& name, const std::string& typeName, const std::string& description,
            const std::any& defaultValue)
        : name(name), typeName(typeName), description(description), defaultValue(defaultValue) {}

    std::string name;
    std::string typeName;
    std::string description;
    std::any defaultValue;
};

/// A named class description with parents by name and property definitions.
class RttiClass {
public:
    typedef std::map<std::string, PropDef> PropDefMap;
    typedef std::map<std::string, RttiClass*> ParentMap;

    /// A class named name with one parent, parentName (not empty).
    RttiClass(const std::string& name, const std::string& parentName) : mName(name) { addParent(parentName); }
    RttiClass(const RttiClass&) = delete;
    RttiClass& operator=(const RttiClass&) = delete;

    const std::string& getName() const { return mName; }

    /// Records a further parent by name, with its description not linked
    /// yet. An empty name, or one recorded already, is a debug assertion
    /// and is otherwise ignored.
    void addParent(const std::string& clsName) {
        assert(!clsName.empty());
        if (clsName.empty()) {
            return;
        }
        assert(parents_.find(clsName) == parents_.end());
        if (parents_.find(clsName) != parents_.end()) {
            return;
        }
        parents_[clsName] = nullptr;
        mParentOrder.push_back(clsName);
    }

    /// The parents by name; a null pointer until the parent is linked.
    const ParentMap& getParents() const { return parents_; }
    /// The parent names in the order they were recorded.
    const std::deque<std::string>& getParentOrder() const { return mParentOrder; }

    /// Links the description of a recorded parent; false when cls is null or
    /// its name is not among the parents.
    bool linkParent(RttiClass* cls) {
        if (!cls) {
            return false;
        }
        ParentMap::iterator it = parents_.find(cls->getName());
        if (it == parents_.end()) {
            return false;
        }
        it->second = cls;
        mLinked.insert(cls);
        return true;
    }

    /// The parent descriptions linked so far.
    const std::set<const RttiClass*>& getLinkedParents() const { return mLinked; }

    /// Adds a property definition; false when one of that name exists.
    bool addPropDef(const PropDef& def) { return mPropDefs.insert(std::make_pair(def.name, def)).second; }
    const PropDef* findPropDef(const std::string& name) const {
        PropDefMap::const_iterator it = mPropDefs.find(name);
        return it == mPropDefs.end() ? nullptr : &it->second;
    }
    const PropDefMap& getPropDefs() const { return mPropDefs; }

private:
    std::string mName;
    PropDefMap mPropDefs;
    ParentMap parents_;
    std::deque<std::string> mParentOrder;
    std::set<const RttiClass*> mLinked;
};

} // namespace ruzo
