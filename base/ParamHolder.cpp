/*
 * Keeps named values in a sorted container and answers reads of absent names from the member
 * mDefault. get returns a reference into the holder, so use it before the next set or assignment;
 * operator[] returns an independent copy.
 */
#include "base/ParamHolder.h"

#include "base/SmartAssert.h"

namespace ruzo {

// This makes an any that holds a bool, not an empty any, so casting an absent parameter to bool
// works.
ParamHolder::ParamHolder() : mDefault(false) {}

ParamHolder::ParamHolder(const ParamHolder& other) : mParams(other.mParams), mDefault(other.mDefault) {}

ParamHolder& ParamHolder::operator=(const ParamHolder& other) {
    ParamHolder copy(other);
    mParams.swap(copy.mParams);
    mDefault.swap(copy.mDefault);
    return *this;
}

ParamHolder::~ParamHolder() { mParams.clear(); }

bool ParamHolder::has(const std::string& id) const { return mParams.find(id) != mParams.end(); }

Vector<std::string> ParamHolder::getKeys() const {
    Vector<std::string> keys;
    keys.reserve(mParams.size());
    for (const ParamMap::value_type& param : mParams) {
        keys.push_back(param.first);
    }
    return keys;
}

const std::any& ParamHolder::get(const std::string& id) const {
    ParamMap::const_iterator i = mParams.find(id);
    return i == mParams.end() ? mDefault : i->second;
}

std::any ParamHolder::operator[](const std::string& id) const { return get(id); }

bool ParamHolder::set(const std::string& id, const std::any& value) {
    RUZO_ASSERT(!id.empty());
    // Still needed after the assertion, which may let the program go on.
    if (id.empty()) {
        return false;
    }
    mParams[id] = value;
    return true;
}

} // namespace ruzo
