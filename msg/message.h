// Messages and listeners of the messaging library.
//
// A message carries one payload of any copyable type, its type name, a
// source and a target identifier. A listener<T> is a handler for payloads of
// type T; it is subscribed to a ListenerMgr (msg/listener_mgr.h) under a
// (source, target) pair and called when a processor (msg/processors.h)
// dispatches a matching message. Identifiers are opaque pointer-sized values:
// object addresses or small integers (see makeId), ordered as unsigned
// numbers. kAnySource and kAnyTarget subscribe to every source or target;
// kBroadcastTarget sends to every target subscribed under a source.
//
// Messages are made on the heap with makeMessage; the processor that takes
// one owns it and frees it after dispatch. Listeners are made with
// makeListener; the subscription that takes one owns it.
#pragma once

#include "base/SmartAssert.h"

#include <any>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <typeinfo>
#include <utility>

namespace ruzo {
namespace msg {

/// A source or target identifier.
typedef const void* Id;

/// The identifier for a small number.
inline Id makeId(std::uintptr_t value) { return reinterpret_cast<Id>(value); }

/// Wildcards for subscriptions only: every source, every target. A message
/// never carries them.
inline const Id kAnySource = makeId(static_cast<std::uintptr_t>(-2));
inline const Id kAnyTarget = makeId(static_cast<std::uintptr_t>(-2));
/// A message target meaning every target subscribed under the source. With
/// kAnySource and kAnyTarget it sorts after every ordinary identifier.
inline const Id kBroadcastTarget = makeId(static_cast<std::uintptr_t>(-1));

namespace detail {

/// One message. Not polymorphic: made by makeMessage, freed by dispatch.
struct message_base {
    std::any value;
    /// The run-time type name of the payload type.
    std::string type;
    Id source;
    Id target;
};

/// The base of every listener: its payload type name and the call.
class listener_base {
public:
    explicit listener_base(const std::string& type) : type_(type) {}
    listener_base(const listener_base&) = delete;
    listener_base& operator=(const listener_base&) = delete;
    virtual ~listener_base() {}

    /// Hands the message's payload to the handler; never throws.
    virtual void operator()(const message_base& msg) = 0;

    const std::string& type() const { return type_; }

private:
    std::string type_;
};

template <typename T>
const char* typeName() {
    return typeid(T).name();
}

} // namespace detail

/// A new message holding a copy of value.
template <typename T>
detail::message_base* makeMessage(const T& value, Id source, Id target) {
    return new detail::message_base{std::any(value), detail::typeName<T>(), source, target};
}

/// Frees a message (asserts that it is not null).
inline void destroyMessage(detail::message_base* msg) {
    RUZO_ASSERT(msg);
    delete msg;
}

/// A handler for payloads of type T.
template <typename T>
class listener : public detail::listener_base {
public:
    typedef std::function<void(const T&)> handler_type;

    explicit listener(const handler_type& handler) : listener_base(detail::typeName<T>()), handler_(handler) {}

    /// Calls the handler with the payload. A payload that is not a T, and
    /// anything the handler throws (an empty handler throws too), is
    /// reported on standard error and goes no further.
    void operator()(const detail::message_base& msg) override {
        const T* value = nullptr;
        try {
            value = &std::any_cast<const T&>(msg.value);
        } catch (const std::bad_any_cast& e) {
            std::cerr << "msg.exception: " << e.what() << "\n";
            return;
        }
        try {
            handler_(*value);
        } catch (...) {
            std::cerr << "msg.exception: unhandled exception\n";
        }
    }

private:
    handler_type handler_;
};

/// A new listener around handler (any callable taking a const T&), for a
/// subscription to take over.
template <typename T, typename Handler>
listener<T>* makeListener(Handler&& handler) {
    return new listener<T>(std::forward<Handler>(handler));
}

/// The same for a free function, whose parameter names the payload type.
template <typename T>
listener<T>* makeListener(void (*handler)(const T&)) {
    return new listener<T>(handler);
}

} // namespace msg
} // namespace ruzo
