// The listener table and its subscription handles.
//
// ListenerMgr owns every subscribed listener, filed by source, target and
// payload type name. dispatch() delivers a message to these entries, in this
// order, each entry's listeners in subscription order:
//   1. (kAnySource, target)
//   2. (kAnySource, kAnyTarget)
//   3. (source, kAnyTarget)
//   4. for kBroadcastTarget: every target entry under source in ascending
//      order except kAnyTarget; otherwise (source, target).
// While a processor dispatches, removals wait until the pass ends, so a
// listener disconnected from inside a handler still hears the rest of the
// pass. A listener subscribed during a dispatch into the entry being walked,
// or into one already walked, hears only the messages after the one in
// progress; one subscribed into an entry that the dispatch visits later (in
// the order above) hears the message in progress too.
//
// A ListenerConnection names one subscription; it owns nothing and may be
// copied. disconnect() through any copy removes the subscription once; the
// other copies then do nothing, and so does a connection whose listener is
// gone with its table. ScopedListenerConnection disconnects when destroyed.
#pragma once

#include "base/SmartAssert.h"
#include "base/templates/AssocVector.h"
#include "msg/message.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ruzo {
namespace msg {

class ListenerMgr;

/// A handle for one subscription.
class ListenerConnection {
public:
    ListenerConnection() : manager_(nullptr), listener_(nullptr), source_(nullptr), target_(nullptr) {}
    /// A refused subscription: no listener.
    ListenerConnection(ListenerMgr* manager, Id source, Id target)
        : manager_(manager), listener_(nullptr), source_(source), target_(target) {}
    ListenerConnection(ListenerMgr* manager, const std::shared_ptr<detail::listener_base>& listener, Id source,
                       Id target)
        : manager_(manager), listener_(listener.get()), alive_(listener), source_(source), target_(target) {}

    /// Removes the subscription (after the pass, while one runs). Does
    /// nothing for a refused subscription, a second time, or when the
    /// listener is gone already.
    void disconnect();

    ListenerMgr* manager() const { return manager_; }
    /// The subscribed listener; null when refused or after disconnect().
    /// Never dereference it: the subscription may be gone through a copy.
    detail::listener_base* listener() const { return listener_; }
    Id source() const { return source_; }
    Id target() const { return target_; }
    /// True while the listener is still subscribed.
    bool connected() const { return listener_ != nullptr && !alive_.expired(); }

private:
    friend class ListenerMgr;

    ListenerMgr* manager_;
    detail::listener_base* listener_;
    /// Tells whether listener_ still lives without touching it.
    std::weak_ptr<detail::listener_base> alive_;
    Id source_;
    Id target_;
};

/// A connection that disconnects when it goes out of scope.
class ScopedListenerConnection : public ListenerConnection {
public:
    explicit ScopedListenerConnection(const ListenerConnection& connection) : ListenerConnection(connection) {}
    ScopedListenerConnection(const ScopedListenerConnection&) = delete;
    ScopedListenerConnection& operator=(const ScopedListenerConnection&) = delete;
    ~ScopedListenerConnection() { disconnect(); }
};

/// The listener table; the processors derive from it.
class ListenerMgr {
public:
    ListenerMgr() : processing_(false), version_(0) {}
    ListenerMgr(const ListenerMgr&) = delete;
    ListenerMgr& operator=(const ListenerMgr&) = delete;
    /// Drops the pending removals, then releases every listener. The table
    /// is moved out first: a listener whose release disconnects another one
    /// (through a scoped connection it owns) then finds nothing to remove,
    /// instead of reaching into a table halfway destroyed.
    ~ListenerMgr() {
        pending_.clear();
        SourceTable table;
        table.swap(table_);
        table.clear();
    }

    /// Takes ownership of l and subscribes it under (source, target). A null
    /// l fails the assertion "l" and gives a connection without listener.
    ListenerConnection subscribe(detail::listener_base* l, Id source, Id target) {
        RUZO_ASSERT(l);
        if (!l) {
            return ListenerConnection(this, source, target);
        }
        std::shared_ptr<detail::listener_base> owned(l);
        table_[source][target][l->type()].push_back(owned);
        ++version_;
        return ListenerConnection(this, owned, source, target);
    }

    /// Removes the subscription c names; while processing, after the pass.
    void remove(const ListenerConnection& c) {
        if (processing_) {
            pending_.push_back(c);
            return;
        }
        removeNow(c);
    }

    /// Delivers the message in the order above, then frees it. Processors
    /// call it with processing set; called without, it defers removals
    /// asked for by its handlers to its own end all the same.
    void dispatch(detail::message_base* msg) {
        RUZO_ASSERT(msg);
        if (!msg) {
            return;
        }
        const std::unique_ptr<detail::message_base, void (*)(detail::message_base*)> owned(msg, &destroyMessage);
        const Id source = msg->source;
        const Id target = msg->target;
        RUZO_ASSERT(source != kAnySource);
        RUZO_ASSERT(target != kAnyTarget);
        if (source == kAnySource || target == kAnyTarget) {
            return; // a wildcard in a message: freed undelivered
        }
        const bool wasProcessing = processing_;
        processing_ = true;
        deliver(kAnySource, target, *msg);
        deliver(kAnySource, kAnyTarget, *msg);
        deliver(source, kAnyTarget, *msg);
        if (target == kBroadcastTarget) {
            broadcast(source, *msg);
        } else {
            deliver(source, target, *msg);
        }
        if (!wasProcessing) {
            setProcessing(false);
        }
    }

    /// Clearing the flag performs the removals queued meanwhile, in order.
    void setProcessing(bool processing) {
        processing_ = processing;
        if (!processing && !pending_.empty()) {
            std::deque<ListenerConnection> pending;
            pending.swap(pending_);
            for (const ListenerConnection& c : pending) {
                removeNow(c);
            }
        }
    }
    bool isProcessing() const { return processing_; }

private:
    typedef std::deque<std::shared_ptr<detail::listener_base>> Listeners;
    typedef std::map<std::string, Listeners> TypeTable;
    typedef AssocVector<Id, TypeTable> TargetTable;
    typedef AssocVector<Id, TargetTable> SourceTable;

    Listeners* find(Id source, Id target, const std::string& type) {
        SourceTable::iterator s = table_.find(source);
        if (s == table_.end()) {
            return nullptr;
        }
        TargetTable::iterator t = s->second.find(target);
        if (t == s->second.end()) {
            return nullptr;
        }
        TypeTable::iterator l = t->second.find(type);
        return l == t->second.end() ? nullptr : &l->second;
    }

    // Calls the entry's listeners of the message's type, front to back.
    // Handlers may subscribe meanwhile, which can move the table's storage:
    // the entry is then looked up again. Nothing is removed during a pass.
    void deliver(Id source, Id target, const detail::message_base& msg) {
        Listeners* listeners = find(source, target, msg.type);
        if (!listeners) {
            return;
        }
        const std::size_t count = listeners->size();
        unsigned version = version_;
        for (std::size_t i = 0; i < count; ++i) {
            if (version_ != version) {
                version = version_;
                listeners = find(source, target, msg.type);
                if (!listeners || i >= listeners->size()) {
                    return;
                }
            }
            (*(*listeners)[i])(msg);
        }
    }

    void broadcast(Id source, const detail::message_base& msg) {
        SourceTable::iterator s = table_.find(source);
        if (s == table_.end()) {
            return;
        }
        TargetTable::iterator t = s->second.begin();
        while (t != s->second.end()) {
            const Id target = t->first;
            const unsigned version = version_;
            if (target != kAnyTarget) {
                deliver(source, target, msg);
            }
            if (version_ != version) {
                s = table_.find(source);
                if (s == table_.end()) {
                    return;
                }
                t = s->second.upper_bound(target);
            } else {
                ++t;
            }
        }
    }

    void removeNow(const ListenerConnection& c) {
        const std::shared_ptr<detail::listener_base> listener = c.alive_.lock();
        if (!listener) {
            return; // removed through another copy, or never subscribed
        }
        SourceTable::iterator s = table_.find(c.source_);
        if (s == table_.end()) {
            return;
        }
        TargetTable::iterator t = s->second.find(c.target_);
        if (t == s->second.end()) {
            return;
        }
        TypeTable::iterator l = t->second.find(listener->type());
        if (l == t->second.end()) {
            return;
        }
        for (Listeners::iterator it = l->second.begin(); it != l->second.end(); ++it) {
            if (*it == listener) {
                l->second.erase(it);
                break;
            }
        }
        if (l->second.empty()) {
            t->second.erase(l);
        }
        ++version_;
    }

    SourceTable table_;
    bool processing_;
    std::deque<ListenerConnection> pending_;
    /// Counts changes to the table, so that a walk knows when to look again.
    unsigned version_;
};

inline void ListenerConnection::disconnect() {
    if (manager_ && listener_ && !alive_.expired()) {
        manager_->remove(*this);
    }
    listener_ = nullptr;
}

} // namespace msg
} // namespace ruzo
