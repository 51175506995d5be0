#include "engine/mezz/MessageListener.h"

#include "engine/mezz/MessageManager.h"

namespace ruzo {
namespace event {

MessageListener::MessageListener() = default;

MessageListener::~MessageListener() {
    // forgetListener removes the manager from mManagers.
    while (!mManagers.empty()) {
        mManagers.back()->forgetListener(this);
    }
}

MsgResultCode MessageListener::onMessage(unsigned int, ParamHolder*) { return kUnhandled; }

} // namespace event
} // namespace ruzo
