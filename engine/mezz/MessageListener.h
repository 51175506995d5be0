// A receiver of event-layer messages. Derive from it and override onMessage;
// connect it to a MessageManager for the ids (and sources) it wants to hear.
// A listener may go before the managers it is connected to: its destructor
// disconnects it from every one of them.
#pragma once

#include "base/ParamHolder.h"
#include "engine/mezz/Export.h"

#include <vector>

namespace ruzo {
namespace event {

class MessageManager;

/// What a listener answers to a message. kUnhandled and kNoticed let the
/// message go on to the listeners connected after this one; kHandled stops
/// it there.
typedef unsigned int MsgResultCode;
constexpr MsgResultCode kUnhandled = 0;
constexpr MsgResultCode kNoticed = 1;
constexpr MsgResultCode kHandled = 2;

class RUZO_MEZZ_API MessageListener {
public:
    MessageListener();
    /// Disconnects the listener from every manager it is connected to.
    virtual ~MessageListener();
    MessageListener(const MessageListener&) = delete;
    MessageListener& operator=(const MessageListener&) = delete;

    /// Called for each message the listener hears; params may be null. The
    /// base implementation ignores the message and returns kUnhandled.
    virtual MsgResultCode onMessage(unsigned int id, ParamHolder* params);

private:
    friend class MessageManager;
    /// The managers holding at least one connection of this listener.
    std::vector<MessageManager*> mManagers;
};

} // namespace event
} // namespace ruzo
