/*
 * Forwards construction, entry, exit and destruction to the native lock through one opaque handle,
 * which the constructor checks so that enter and leave can use it unchecked.
 */
#include "base/CriticalSection.h"

#include "base/Exception.h"
#include "base/native/Native.h"

namespace ruzo {

CriticalSection::CriticalSection() : mSection(native::criticalSection_Create()) {
    if (!mSection) {
        RUZO_EXCEPT("Couldn't create critical section.");
    }
}

CriticalSection::~CriticalSection() {
    if (mSection) {
        native::criticalSection_Delete(mSection);
    }
}

void CriticalSection::enter() { native::criticalSection_Enter(mSection); }

void CriticalSection::leave() { native::criticalSection_Leave(mSection); }

} // namespace ruzo
