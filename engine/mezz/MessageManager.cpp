/*
 * Keeps the connections in the order they were made and delivers each message to the matching
 * ones, either inside postMessage or later from executeQ. Listener code runs in the middle of a
 * delivery and may change the connections, so deliver works on a snapshot of shared pointers, and
 * a removed connection is marked through its connected flag. The connections here and each
 * listener's mManagers must agree: a listener names the manager once while it has at least one
 * connection.
 */
#include "engine/mezz/MessageManager.h"

#include <algorithm>

namespace ruzo {
namespace event {

MessageManager::MessageManager() = default;

MessageManager::~MessageManager() {
    for (const ConnectionPtr& c : mConnections) {
        c->connected = false;
        std::vector<MessageManager*>& managers = c->listener->mManagers;
        managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    }
}

bool MessageManager::connect(MessageListener* listener, unsigned int id, const void* source) {
    if (!listener) {
        return false;
    }
    for (const ConnectionPtr& c : mConnections) {
        if (c->listener == listener && c->id == id && c->source == source) {
            return false;
        }
    }
    // Asked before the new connection is added; afterwards the answer would be true each time and
    // the manager would never be listed.
    if (!hasListener(listener)) {
        listener->mManagers.push_back(this);
    }
    mConnections.push_back(std::make_shared<Connection>(Connection{listener, id, source, true}));
    return true;
}

unsigned int MessageManager::disconnect(unsigned int id, const void* source) {
    // Collected first, because remove erases from mConnections and would upset a loop over it.
    std::vector<ConnectionPtr> gone;
    for (const ConnectionPtr& c : mConnections) {
        if (c->id == id && c->source == source) {
            gone.push_back(c);
        }
    }
    for (const ConnectionPtr& c : gone) {
        remove(c);
    }
    return static_cast<unsigned int>(gone.size());
}

void MessageManager::postMessage(unsigned int id, ParamHolder* params, const void* source, bool immediate) {
    if (immediate) {
        deliver(id, params, source);
        return;
    }
    ParamHolder* copy = params ? new ParamHolder(*params) : nullptr;
    mQueue.push_back(std::make_unique<MessageInstance>(id, copy, source, true));
}

unsigned int MessageManager::executeQ() {
    // After the swap mQueue is empty, so what listeners post from here on is not in this batch.
    std::deque<std::unique_ptr<MessageInstance>> batch;
    batch.swap(mQueue);
    for (const std::unique_ptr<MessageInstance>& m : batch) {
        deliver(m->id(), m->params(), m->source());
    }
    return static_cast<unsigned int>(batch.size());
}

void MessageManager::deliver(unsigned int id, ParamHolder* params, const void* source) {
    // A snapshot: connections made while delivering wait for the next
    // message; removed ones are marked and skipped.
    std::vector<ConnectionPtr> targets;
    for (const ConnectionPtr& c : mConnections) {
        if (c->id == id && (c->source == nullptr || c->source == source)) {
            targets.push_back(c);
        }
    }
    for (const ConnectionPtr& c : targets) {
        // The flag is read before the listener is touched, since an earlier one may have destroyed
        // it. With targets A, B and C, if A deletes B and does not answer kHandled, B is skipped
        // and C is called next.
        if (c->connected && c->listener->onMessage(id, params) == kHandled) {
            break;
        }
    }
}

void MessageManager::remove(const ConnectionPtr& connection) {
    connection->connected = false;
    mConnections.erase(std::remove(mConnections.begin(), mConnections.end(), connection), mConnections.end());
    MessageListener* listener = connection->listener;
    // Asked after the erase: with two connections the first removal keeps the manager listed, the
    // second takes it off.
    if (!hasListener(listener)) {
        std::vector<MessageManager*>& managers = listener->mManagers;
        managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    }
}

void MessageManager::forgetListener(MessageListener* listener) {
    std::vector<ConnectionPtr> gone;
    for (const ConnectionPtr& c : mConnections) {
        if (c->listener == listener) {
            gone.push_back(c);
        }
    }
    for (const ConnectionPtr& c : gone) {
        remove(c);
    }
    // A listener whose connections are all gone is no longer listed, but
    // make sure even when it had none left.
    std::vector<MessageManager*>& managers = listener->mManagers;
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

bool MessageManager::hasListener(const MessageListener* listener) const {
    for (const ConnectionPtr& c : mConnections) {
        if (c->listener == listener) {
            return true;
        }
    }
    return false;
}

} // namespace event
} // namespace ruzo
