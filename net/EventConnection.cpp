/*
 * Defines the event interfaces' destructors and the factory that hides the implementation class.
 */
#include "net/EventConnection.h"

#include "net/NetEvent.h"
#include "net/detail/EventConnection.h"

namespace net {

const NetEvent::IdType NetEvent::EVTID_NONE = 255;

NetEvent::~NetEvent() = default;

INetEventConnection::~INetEventConnection() = default;

// Plain new: exhausted memory throws, never returns null.
INetEventConnection* createEventConnection() { return new impl::EventConnection(); }

} // namespace net
