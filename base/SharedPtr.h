// ruzo::SharedPtr<T>: the engine's shared-ownership handle for systems,
// worlds, libraries and scene objects. It is the standard shared pointer, so
// handles cross library boundaries and mix with standard code freely.
#pragma once

#include <memory>

namespace ruzo {

template <class T>
using SharedPtr = std::shared_ptr<T>;

} // namespace ruzo
