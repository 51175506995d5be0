// The object library's class registry.
//
// ObjectManager<TObject, TObjectId> keeps the classes of run-time objects:
// each class registered under a name receives a 16-bit class id and the pair
// of functions that create and destroy its objects. The manager can then make
// objects of a class by id or by name; it hands every new object a fresh
// object id, remembers it in its class entry and destroys the objects it still
// holds when it is destroyed itself.
//
// Registration checks its input with the standard debug assertion (compiled
// out of release builds); callers, and release builds, see the result codes.
// A refused registration leaves the registry as it was.
//
// TObjectId needs ordering and next(), as ObjectId<> offers.
//
//   ObjectManager<Shape, ObjectId<>> mgr;
//   auto ret = mgr.registerClass("Circle", &Circle::create, &Circle::destroy);
//   if (ret.first == RC_OK) { Shape* s = mgr.createObject(ret.second); ... }
#pragma once

#include "object/Function.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace ruzo {
namespace object {

typedef int ResultCode;
enum {
    RC_OK = 0,
    RC_ALREADY_EXISTS = 1, ///< the class id is registered already
    RC_INVALID_INPUT = 4   ///< an empty name, create function or destroy function
};

typedef std::uint16_t ClassId;

/// Object ids of the default kind: 32-bit serial numbers, 0 meaning none.
struct default_objectid_traits {
    typedef std::uint32_t value_type;
    static constexpr value_type kInvalid = 0;
    static constexpr value_type kFirst = 1;
};

/// The id of one object, ordered by its value.
template <typename Traits = default_objectid_traits>
class ObjectId {
public:
    typedef typename Traits::value_type value_type;

    ObjectId() : mValue(Traits::kInvalid) {}
    explicit ObjectId(value_type value) : mValue(value) {}

    value_type value() const { return mValue; }
    bool isValid() const { return mValue != Traits::kInvalid; }

    /// The id after this one; the invalid value is skipped on wrap-around.
    ObjectId next() const {
        value_type v = static_cast<value_type>(mValue + 1);
        return ObjectId(v == Traits::kInvalid ? Traits::kFirst : v);
    }

    friend bool operator==(const ObjectId& a, const ObjectId& b) { return a.mValue == b.mValue; }
    friend bool operator!=(const ObjectId& a, const ObjectId& b) { return a.mValue != b.mValue; }
    friend bool operator<(const ObjectId& a, const ObjectId& b) { return a.mValue < b.mValue; }

private:
    value_type mValue;
};

/// The registry's entry for one class: its description and the ids of the
/// live objects made from it.
template <typename ClassEntryData, typename TObjectId>
class ClassEntryT {
public:
    explicit ClassEntryT(const ClassEntryData& data = ClassEntryData()) : counter(0), data(data) {}
    virtual ~ClassEntryT() {}

    std::set<TObjectId> objectIds;
    /// Objects made from this class so far.
    int counter;
    ClassEntryData data;
};

template <typename TObject, typename TObjectId>
class ObjectManager {
public:
    typedef function<TObject*(const TObjectId&)> CreateFn;
    typedef function<void(TObject*)> DestroyFn;

    /// The description of one registered class.
    struct ClassEntryData {
        ClassEntryData() {}
        ClassEntryData(const CreateFn& createFn, const DestroyFn& destroyFn, const std::string& name)
            : createFn(createFn), destroyFn(destroyFn), name(name) {}

        CreateFn createFn;
        DestroyFn destroyFn;
        std::string name;
    };
    typedef ClassEntryT<ClassEntryData, TObjectId> ClassEntry;

    /// firstClassId is the id the first registration receives.
    explicit ObjectManager(ClassId firstClassId = 1) : mNextClassId(firstClassId) {}
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    /// Destroys the objects still alive, highest object id first.
    virtual ~ObjectManager() {
        while (!mObjects.empty()) {
            destroyObject(mObjects.rbegin()->first);
        }
    }

    /// Registers a class under the next class id. Returns (RC_OK, its id);
    /// (RC_INVALID_INPUT, 0) for an empty name or function; or the failed
    /// insertion's code with the id it tried, which is then given back. A
    /// name registered before keeps its first id.
    std::pair<ResultCode, ClassId> registerClass(const std::string& name, const CreateFn& createFn,
                                                 const DestroyFn& destroyFn) {
        assert(!name.empty());
        if (name.empty()) {
            return std::make_pair(ResultCode(RC_INVALID_INPUT), ClassId(0));
        }
        assert(!createFn.empty());
        if (createFn.empty()) {
            return std::make_pair(ResultCode(RC_INVALID_INPUT), ClassId(0));
        }
        assert(!destroyFn.empty());
        if (destroyFn.empty()) {
            return std::make_pair(ResultCode(RC_INVALID_INPUT), ClassId(0));
        }
        const ClassId id = mNextClassId;
        ++mNextClassId; // wraps at 16 bits
        const ResultCode rc = insertClassEntry(id, name, createFn, destroyFn);
        if (rc != RC_OK) {
            --mNextClassId;
        }
        return std::make_pair(rc, id);
    }

    /// Adds the class entry under id: RC_ALREADY_EXISTS when id is taken,
    /// RC_INVALID_INPUT for an empty name or function.
    ResultCode insertClassEntry(ClassId id, const std::string& name, const CreateFn& createFn,
                                const DestroyFn& destroyFn) {
        assert(!name.empty());
        if (name.empty()) {
            return RC_INVALID_INPUT;
        }
        assert(!createFn.empty());
        if (createFn.empty()) {
            return RC_INVALID_INPUT;
        }
        assert(!destroyFn.empty());
        if (destroyFn.empty()) {
            return RC_INVALID_INPUT;
        }
        const ResultCode rc = addEntry(id, ClassEntryData(createFn, destroyFn, name));
        assert(rc == RC_OK);
        if (rc != RC_OK) {
            return rc;
        }
        mClassNames.insert(std::make_pair(name, id));
        return RC_OK;
    }

    /// The id the next registration receives.
    ClassId getNextClassId() const { return mNextClassId; }
    size_t getClassCount() const { return mClasses.size(); }
    bool hasClass(ClassId id) const { return mClassIds.count(id) != 0; }

    /// The entry registered under id, or null.
    const ClassEntry* findClass(ClassId id) const {
        typename ClassTable::const_iterator it = mClasses.find(id);
        return it == mClasses.end() ? nullptr : &it->second;
    }

    /// The id of the first class registered under name: (true, id), or
    /// (false, 0) when the name is unknown.
    std::pair<bool, ClassId> findClassId(const std::string& name) const {
        typename std::map<std::string, ClassId>::const_iterator it = mClassNames.find(name);
        return it == mClassNames.end() ? std::make_pair(false, ClassId(0)) : std::make_pair(true, it->second);
    }

    /// Makes an object of the class with a fresh object id; null when the
    /// class is unknown or its create function gives nothing.
    TObject* createObject(ClassId id) {
        typename ClassTable::iterator it = mClasses.find(id);
        if (it == mClasses.end()) {
            return nullptr;
        }
        mLastObjectId = mLastObjectId.next();
        while (mObjects.count(mLastObjectId) != 0) {
            mLastObjectId = mLastObjectId.next();
        }
        const TObjectId objectId = mLastObjectId;
        TObject* object = it->second.data.createFn(objectId);
        if (object) {
            it->second.objectIds.insert(objectId);
            ++it->second.counter;
            mObjects.insert(std::make_pair(objectId, std::make_pair(object, id)));
        }
        return object;
    }

    /// Makes an object of the first class registered under name.
    TObject* createObject(const std::string& name) {
        const std::pair<bool, ClassId> found = findClassId(name);
        return found.first ? createObject(found.second) : nullptr;
    }

    /// The live object with this id, or null.
    TObject* findObject(const TObjectId& objectId) const {
        typename ObjectTable::const_iterator it = mObjects.find(objectId);
        return it == mObjects.end() ? nullptr : it->second.first;
    }

    /// Hands the object to its class's destroy function; false when no live
    /// object has this id.
    bool destroyObject(const TObjectId& objectId) {
        typename ObjectTable::iterator it = mObjects.find(objectId);
        if (it == mObjects.end()) {
            return false;
        }
        TObject* object = it->second.first;
        ClassEntry& entry = mClasses.find(it->second.second)->second;
        entry.objectIds.erase(objectId);
        mObjects.erase(it);
        entry.data.destroyFn(object);
        return true;
    }

    size_t getObjectCount() const { return mObjects.size(); }

private:
    typedef std::map<ClassId, ClassEntry> ClassTable;
    typedef std::map<TObjectId, std::pair<TObject*, ClassId>> ObjectTable;

    ResultCode addEntry(ClassId id, const ClassEntryData& data) {
        if (mClasses.find(id) != mClasses.end()) {
            mClassIds.insert(id);
            return RC_ALREADY_EXISTS;
        }
        mClasses.insert(std::make_pair(id, ClassEntry(data)));
        mClassIds.insert(id);
        return RC_OK;
    }

    ClassTable mClasses;
    std::set<ClassId> mClassIds;
    std::map<std::string, ClassId> mClassNames;
    ClassId mNextClassId;
    ObjectTable mObjects;
    TObjectId mLastObjectId;
};

} // namespace object
} // namespace ruzo
