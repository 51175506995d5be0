// Creator registries: how a program reaches the engine systems that plug-ins
// provide.
//
// Each system interface I (physics, graphics, input, ...) declares a
// configuration record I::RegistryConfig with two types, Id (text) and
// ICreator (an abstract creator whose create() returns SharedPtr<I>), and a
// static I::getRegistry(). getRegistry() is defined in the source of the
// module's interface library, never in a header: a header-code static would
// give the program and each plug-in a registry of their own, and a creator
// registered by a plug-in would never be seen by the program.
//
// A plug-in library registers its creator while it is loaded, with a
// namespace-scope CreatorRegistration; the program then calls
//   ruzo::templates::create<I>()       // the default creator's system
//   ruzo::templates::create<I>("ode")  // the system of the creator "ode"
//
// The registry keeps the creators for the rest of the run; plug-ins are
// linked so that their code is never unmapped while the process lives (see
// the engine modules' CMake files), so a creator never outlives its code.
#pragma once

#include "base/SharedPtr.h"
#include "base/SmartAssert.h"
#include "base/templates/Manager.h"

namespace ruzo {
namespace templates {

/// The creators of one system interface, by id, with a default creator: the
/// creator of the smallest id at the time of the first successful
/// getDefaultCreator(). Once chosen, the default never changes, so every
/// default-created system of an interface comes from one creator object.
template <class ConfigClass, class RegisterFunctionsNames = DefaultRegisterFunctionsNames>
class Registry
    : public Manager<typename ConfigClass::Id, SharedPtr<typename ConfigClass::ICreator>, RegisterFunctionsNames> {
public:
    typedef typename ConfigClass::Id Id;
    typedef typename ConfigClass::ICreator ICreator;

    Registry() {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    /// The default creator. An empty registry fails a debug-level assertion
    /// "No default creator available."; if the program goes on, the result is
    /// empty and nothing is cached.
    SharedPtr<ICreator> getDefaultCreator() {
        RUZO_ASSERT(( Manager< typename ConfigClass::Id, SharedPtr< typename ConfigClass::ICreator>,RegisterFunctionsNames >::getIdentifiers().size() ) > 0)
            .debug("No default creator available.");
        if (!mDefaultCreator && !this->getIdentifiers().empty()) {
            mDefaultCreator = this->get(this->getIdentifiers().front());
        }
        return mDefaultCreator;
    }

private:
    SharedPtr<ICreator> mDefaultCreator;
};

/// A system made by the default creator of T's registry; empty when the
/// registry has no creator (after its assertion).
template <class T>
SharedPtr<T> create() {
    SharedPtr<typename T::RegistryConfig::ICreator> creator = T::getRegistry().getDefaultCreator();
    if (!creator) {
        return SharedPtr<T>();
    }
    return creator->create();
}

/// A system made by the creator registered under id in T's registry; an id
/// the registry does not hold throws ruzo::Exception "Unknown Type.".
template <class T>
SharedPtr<T> create(typename T::RegistryConfig::Id id) {
    return T::getRegistry().get(id)->create();
}

/// Registers a creator in T's registry when it is constructed. A plug-in
/// holds one at namespace scope, so that loading the library registers:
///   static ruzo::templates::CreatorRegistration<IPhysicsSystem> reg("ode", std::make_shared<OdeCreator>());
/// An id that is already registered keeps its first creator.
template <class T>
class CreatorRegistration {
public:
    CreatorRegistration(typename T::RegistryConfig::Id const& id,
                        SharedPtr<typename T::RegistryConfig::ICreator> const& creator) {
        T::getRegistry().add(id, creator);
    }
};

} // namespace templates
} // namespace ruzo
