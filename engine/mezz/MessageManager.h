// The event layer's message manager: listeners connect to a message id,
// optionally for one source only, and messages posted to the manager reach
// them at once or from a queue that the program works off with executeQ.
//
// Routing rules:
// - A message (id, source) reaches every connection made for that id whose
//   source is null (it hears every source) or equal to the message's source.
// - Listeners hear a message in the order their connections were made; a
//   listener that answers kHandled stops the message there: the listeners
//   connected after it do not hear it.
// - postMessage(..., true) delivers before it returns; postMessage(...,
//   false) queues the message, with a copy of its parameters (so the
//   caller's holder may go at once), until the next executeQ.
// - executeQ delivers the messages queued before it started, oldest first;
//   messages queued while it runs (by listeners) wait for the next executeQ.
// - Inside onMessage a listener may connect, disconnect, post and be
//   destroyed: a connection removed during a delivery is not called any more
//   for it; one made during a delivery hears the later messages only.
// - A listener's destruction disconnects it. The manager owns no listener;
//   when it goes, its queued messages are dropped and its listeners forget it.
#pragma once

#include "engine/mezz/Export.h"
#include "engine/mezz/MessageInstance.h"
#include "engine/mezz/MessageListener.h"

#include <deque>
#include <memory>
#include <vector>

namespace ruzo {
namespace event {

class RUZO_MEZZ_API MessageManager {
public:
    MessageManager();
    ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    /// Connects listener to messages with this id, from source only or (null
    /// source) from every source. False, and nothing changes, for a null
    /// listener or a connection that exists already.
    bool connect(MessageListener* listener, unsigned int id, const void* source);
    /// Removes every connection made for exactly this id and source (a null
    /// source removes the connections made with a null source only).
    /// Returns how many went.
    unsigned int disconnect(unsigned int id, const void* source);
    /// Delivers now (immediate true) or queues for executeQ (immediate false).
    void postMessage(unsigned int id, ParamHolder* params, const void* source, bool immediate);
    /// Delivers the messages queued so far; returns how many were delivered.
    unsigned int executeQ();

    unsigned int getConnectionCount() const { return static_cast<unsigned int>(mConnections.size()); }
    unsigned int getQueueSize() const { return static_cast<unsigned int>(mQueue.size()); }

private:
    friend class MessageListener;

    struct Connection {
        MessageListener* listener;
        unsigned int id;
        const void* source;
        bool connected;
    };
    typedef std::shared_ptr<Connection> ConnectionPtr;

    void deliver(unsigned int id, ParamHolder* params, const void* source);
    void remove(const ConnectionPtr& connection);
    /// Drops every connection of listener (called by its destructor).
    void forgetListener(MessageListener* listener);
    bool hasListener(const MessageListener* listener) const;

    std::vector<ConnectionPtr> mConnections;
    std::deque<std::unique_ptr<MessageInstance>> mQueue;
};

} // namespace event
} // namespace ruzo
