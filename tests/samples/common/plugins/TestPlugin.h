// Pieces every test plug-in is made of: a note when the library is loaded,
// a creator that notes each request and yields a system unless the test
// asked for none, and a system base that notes its release.
#pragma once

#include "Journal.h"
#include "base/SharedPtr.h"

#include <memory>
#include <string>

namespace ruzo {
namespace test {
namespace exapp {

/// Notes "load <system>" while the plug-in library is being loaded.
struct LoadNote {
    explicit LoadNote(const std::string& system) { note("load " + system); }
};

/// A system of the interface I that notes "release <system>" when it goes.
template <class I>
class NotedSystem : public I {
public:
    explicit NotedSystem(const std::string& system) : mSystem(system) {}
    ~NotedSystem() override { note("release " + mSystem); }

private:
    std::string mSystem;
};

/// What a creator's create() returns: a new Impl, or nothing when the test
/// put the system into emptySystems().
template <class I, class Impl>
SharedPtr<I> createNoted(const std::string& system) {
    if (emptySystems().count(system) != 0) {
        note("create " + system + ": none");
        return SharedPtr<I>();
    }
    note("create " + system);
    return std::make_shared<Impl>(system);
}

/// The creator of most interfaces: create() is its one operation.
template <class I, class Impl>
class NotedCreator : public I::RegistryConfig::ICreator {
public:
    explicit NotedCreator(const std::string& system) : mSystem(system) {}
    SharedPtr<I> create() override { return createNoted<I, Impl>(mSystem); }

private:
    std::string mSystem;
};

} // namespace exapp
} // namespace test
} // namespace ruzo
