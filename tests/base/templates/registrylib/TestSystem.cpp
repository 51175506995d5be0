/*
 * Holds the one registry as a function-local static, constructed on first use.
 */
#include "registrylib/TestSystem.h"

namespace ruzo_test {

ITestSystem::ICreator::~ICreator() {}
ITestSystem::~ITestSystem() {}

ITestSystem::RegistryType& ITestSystem::getRegistry() {
    static RegistryType registry;
    return registry;
}

} // namespace ruzo_test
