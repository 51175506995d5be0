// ruzo::ParamHolder: a named set of parameters of any type, handed along
// with application-layer messages. Names are unique and kept in ascending
// order; reading a name that is absent yields an any holding false instead
// of failing.
#pragma once

#include "base/Export.h"
#include "base/templates/AssocVector.h"
#include "base/templates/Vector.h"

#include <any>
#include <string>

namespace ruzo {

class RUZO_BASE_API ParamHolder {
public:
    typedef AssocVector<std::string, std::any> ParamMap;

    ParamHolder();
    ParamHolder(const ParamHolder& other);
    ParamHolder& operator=(const ParamHolder& other);
    ~ParamHolder();

    bool has(const std::string& id) const;
    /// The names in ascending order.
    Vector<std::string> getKeys() const;
    /// The stored value, or an any holding the bool false when id is absent.
    const std::any& get(const std::string& id) const;
    /// A copy of get(id); never adds the name.
    std::any operator[](const std::string& id) const;
    /// Stores value under id, replacing an earlier value. An empty id fails
    /// a debug assertion, stores nothing and returns false.
    bool set(const std::string& id, const std::any& value);

private:
    ParamMap mParams;
    std::any mDefault;
};

} // namespace ruzo
