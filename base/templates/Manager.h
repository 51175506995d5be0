// ruzo::templates::Manager: a small table from id to value, kept sorted by
// id. It is the base of the creator registries (base/templates/Registry.h):
// lookups are binary searches, and the ids come out in ascending order.
#pragma once

#include "base/Exception.h"
#include "base/templates/AssocVector.h"

#include <utility>
#include <vector>

namespace ruzo {
namespace templates {

/// The policy argument of Manager and Registry. How a module puts its values
/// into a table is the module's own business; this default adds nothing.
struct DefaultRegisterFunctionsNames {};

/// Id must be less-than comparable (for text ids: byte-wise, so ids are
/// case-sensitive). Values are stored and handed out by copy.
template <class Id, class Value, class RegisterFunctionsNames = DefaultRegisterFunctionsNames> class Manager {
public:
    typedef AssocVector<Id, Value> Table;

    /// Every registered id, in ascending id order.
    std::vector<Id> getIdentifiers() const {
        std::vector<Id> ids;
        for (auto const& entry : mTable) {
            ids.push_back(entry.first);
        }
        return ids;
    }

    /// A copy of the value registered under id; throws ruzo::Exception
    /// "Unknown Type." when there is none (the table stays unchanged).
    Value get(Id const& id) const {
        auto it = mTable.lower_bound(id);
        if (it == mTable.end() || id < it->first) {
            RUZO_EXCEPT("Unknown Type.");
        }
        return it->second;
    }

    /// True when a value is registered under id.
    bool has(Id const& id) const {
        auto it = mTable.lower_bound(id);
        return it != mTable.end() && !(id < it->first);
    }

    /// Registers value under id. An id that is already registered keeps its
    /// first value; the result is then false.
    bool add(Id const& id, Value const& value) { return mTable.insert(std::make_pair(id, value)).second; }

private:
    Table mTable;
};

} // namespace templates
} // namespace ruzo
