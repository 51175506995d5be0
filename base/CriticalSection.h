// CriticalSection and Lock: the engine's mutual-exclusion object and its
// scoped guard, over the native recursive lock. The thread that holds a
// section may enter it again; it must leave as often as it entered. A Lock
// enters its section for exactly its own lifetime.
#pragma once

#include "base/Export.h"

namespace ruzo {

class RUZO_BASE_API CriticalSection {
public:
    /// Creates the native section; throws ruzo::Exception
    /// "Couldn't create critical section." when the platform gives none.
    CriticalSection();
    ~CriticalSection();

    /// Each object owns its native section, so copies are refused: a copied
    /// handle would be deleted twice.
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    /// Blocks while another thread holds the section.
    void enter();
    /// Leaves the section once.
    void leave();

private:
    static const char* ruzo_private_currentClass() { return "ruzo::base::CriticalSection"; }

    void* mSection;
};

class RUZO_BASE_API Lock {
public:
    /// Enters the section; it must outlive the lock.
    explicit Lock(CriticalSection& section) : mSection(section) { mSection.enter(); }
    ~Lock() { mSection.leave(); }

    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& mSection;
};

} // namespace ruzo
