#include "base/Library.h"

#include "base/Exception.h"
#include "base/native/Native.h"

namespace ruzo {
namespace base {

Library::Library(const std::string& name) : mHandle(native::library_Load(name.c_str())) {
    // library_Load only gives null after its own assertion was answered with
    // "continue"; an object without a library must not exist.
    if (!mHandle) {
        RUZO_EXCEPT("Couldn't load library " + name + ".");
    }
}

Library::~Library() {
    if (mHandle) {
        native::library_Free(mHandle);
    }
}

void* Library::getSymbol(const std::string& name) const {
    void* symbol = native::library_GetSymbol(mHandle, name.c_str());
    if (!symbol) {
        RUZO_EXCEPT("Couldn't get address for function \"" + name + "\"");
    }
    return symbol;
}

const char* Library::ruzo_private_currentClass() { return "ruzo::base::Library"; }

Plugin::~Plugin() {}

} // namespace base
} // namespace ruzo
