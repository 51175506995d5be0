/*
 * Carries events over a packet connection: sendEvent packs an event behind a one-byte id, and
 * onPacket rebuilds arriving ones and brings them to the event callback. The packet connection is
 * set first, and start then hooks onPacket up to it. An accepted event goes straight to dispatch,
 * or waits in queue_ for poll under manual polling. It belongs to this class from its create
 * function until the matching destroy function runs. Connection, allowed ids, queue and callback
 * have a mutex each, so user callbacks run without the queue or connection lock held.
 */
#include "net/detail/EventConnection.h"

#include "base/SmartAssert.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>

// A debug assertion report with a fixed condition text.
#define NET_REPORT(condition) ::ruzo::base::makeSmartAssert(condition).setFileContext(__FILE__, __LINE__)

namespace net {
namespace impl {

EventConnection::EventConnection()
    : dispatchingThread_(std::thread::id()), conn_(nullptr), direction_(0), started_(false),
      manualPolling_(false), parameter_(0) {}

EventConnection::~EventConnection() {
    // Unhooks onPacket before the queues are emptied; an event queued after that would never be
    // destroyed.
    stop();
    // Events nobody polled for are destroyed, not leaked.
    for (std::deque<Queued>* pending : {&queue_, &deferred_}) {
        for (Queued& item : *pending) {
            item.fnDestroy(item.event);
        }
        pending->clear();
    }
    std::cout << statisticsText() << std::flush;
}

std::string EventConnection::statisticsText() const {
    std::ostringstream out;
    out << "\nnet::EventConnection statistics:\n"
        << "   total errors           : " << stats_.totalErrors() << "\n"
        << "   total events processed : " << stats_.eventsProcessed << "\n"
        << "   blocked event ids      : " << stats_.blockedEventIds << "\n"
        << "   invalid packets        : " << stats_.invalidPackets << "\n"
        << "   invalid events         : " << stats_.invalidEvents << "\n"
        << "   invalid event ids      : " << stats_.invalidEventIds << "\n"
        << "   unregistered event ids : " << stats_.unregisteredEventIds << "\n"
        << "   wrong direction        : " << stats_.wrongDirection << "\n"
        << "\n";
    return out.str();
}

// The pointer is not owned. It can't be swapped while started, because packetRegistration_ belongs
// to the old connection; call stop() first.
void EventConnection::setPacketConnection(IPacketConnection* connection, std::int32_t direction) {
    std::lock_guard<std::mutex> lock(connectionMutex_);
    if (started_) {
        NET_REPORT("!started_");
        return;
    }
    conn_ = connection;
    direction_ = direction;
}

void EventConnection::setParameter(std::int32_t value) { parameter_ = value; }

bool EventConnection::start() {
    std::lock_guard<std::mutex> lock(connectionMutex_);
    if (started_) {
        NET_REPORT("!started_");
        if (!conn_) {
            NET_REPORT("conn_");
        }
        return false;
    }
    if (!conn_) {
        return false;
    }
    // The lambda holds a bare this, so the registration must be disconnected before the object
    // goes; the destructor does that through stop().
    packetRegistration_ = conn_->addPacketReceivedCallback(
        [this](std::uint32_t peerId, const void* data, std::uint32_t size, std::uint8_t channel) {
            onPacket(peerId, data, size, channel);
        });
    started_ = true;
    return true;
}

// Also forgets the connection, so a restart needs setPacketConnection again before start(). Events
// already in queue_ stay there and can still be polled. A second call finds conn_ null and does
// nothing.
void EventConnection::stop() {
    std::lock_guard<std::mutex> lock(connectionMutex_);
    if (conn_) {
        // Harmless when the packet connection is gone already: the handle
        // then finds its table expired.
        packetRegistration_.disconnect();
        conn_ = nullptr;
        started_ = false;
    }
}

void EventConnection::registerEvent(NetEvent::IdType id, std::int32_t direction, CreateFunction fnCreate,
                                    DestroyFunction fnDestroy) {
    if (!fnCreate) {
        NET_REPORT("!fnCreate.empty()");
        return;
    }
    if (!fnDestroy) {
        NET_REPORT("!fnDestroy.empty()");
        return;
    }
    // The first registration of an id wins; a duplicate is reported and dropped.
    if (eventIds_.count(id)) {
        NET_REPORT("!map_contains(eventIds_,id)");
        return;
    }
    eventIds_[id] = IdEntry{direction, std::move(fnCreate), std::move(fnDestroy)};
}

void EventConnection::sendEvent(std::uint32_t peerId, NetEvent& event, const SendOptions& options) {
    // Works on a copy, so the caller's options keep their own peer.
    SendOptions addressed(options);
    addressed.peerId(peerId);
    sendEvent(event, addressed);
}

void EventConnection::sendEvent(NetEvent& event, const SendOptions& options) {
    // The pointer is copied under the lock and used after it is released, so pack() and send() may
    // call back into this object without deadlocking on connectionMutex_.
    IPacketConnection* connection;
    {
        std::lock_guard<std::mutex> lock(connectionMutex_);
        connection = conn_;
    }
    if (!connection) {
        NET_REPORT("conn_");
        return;
    }
    ByteArray bytes;
    BitStreamSinkVector sink(&bytes);
    BitStreamVectorWriter writer(&sink);
    writer.write(static_cast<std::uint32_t>(event.id()), 8);
    if (!event.pack(writer)) {
        return;
    }
    // Must come before bytes is read: the writer still holds an unfinished last byte. An 8-bit id
    // and a 3-bit payload make 11 bits, of which one byte is out already and 3 bits wait here for
    // the second.
    writer.flush();
    connection->send(bytes.data(), static_cast<std::uint32_t>(bytes.size()), options);
}

// An empty list lets every id through. The list is checked as a packet arrives, so events already
// queued are not affected.
void EventConnection::setAllowedEventIds(const EventIdList& ids) {
    std::lock_guard<std::mutex> lock(allowedMutex_);
    allowedIds_ = ids;
}

void EventConnection::setManualPolling(bool manual) { manualPolling_ = manual; }

// With no callback running, dispatchingThread_ holds the default id, which no running thread has,
// so the comparison fails for everyone. A callback on another thread does not count as inside.
bool EventConnection::insideCallback(const char* operation) {
    if (dispatchingThread_.load() != std::this_thread::get_id()) {
        return false;
    }
    NET_REPORT("!insideEventCallback").msg(std::string(operation) + " called from inside the event callback; ignored");
    return true;
}

void EventConnection::poll() {
    if (insideCallback("poll")) {
        return;
    }
    if (!manualPolling_) {
        // Reports only; events left from earlier manual polling are still delivered below.
        NET_REPORT("manualPolling_");
    }
    std::deque<Queued> taken;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Takes the whole queue at once, so callbacks run without queueMutex_ and events arriving
        // meanwhile wait for the next poll.
        taken.swap(queue_);
    }
    while (!taken.empty()) {
        Queued item = taken.front();
        // Popped before dispatch, which destroys the event even on a throw; the clean-up below
        // must not meet it again.
        taken.pop_front();
        try {
            dispatch(item);
        } catch (...) {
            // The callback threw: the rest are still destroyed, then it goes on up.
            for (Queued& rest : taken) {
                rest.fnDestroy(rest.event);
            }
            throw;
        }
    }
}

void EventConnection::setEventCallback(EventCallback callback) {
    if (insideCallback("setEventCallback")) {
        return;
    }
    std::lock_guard<std::mutex> lock(callbackMutex_);
    callback_ = std::move(callback);
}

void EventConnection::reservedOperation(void*) { NET_REPORT("0 && \"NOT IMPLEMENTED\""); }

std::size_t EventConnection::queuedEvents() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

// The locals unwind in reverse order: the thread mark is cleared, the lock released, the event
// destroyed. Clearing the mark under the lock keeps it from wiping the id of the next thread to
// dispatch.
void EventConnection::dispatch(Queued& item) {
    struct Destroy {
        Queued& item;
        ~Destroy() { item.fnDestroy(item.event); }
    } destroy{item};  // after the lock is released
    std::lock_guard<std::mutex> lock(callbackMutex_);
    struct Mark {
        std::atomic<std::thread::id>& thread;
        ~Mark() { thread = std::thread::id(); }
    } mark{dispatchingThread_};
    dispatchingThread_ = std::this_thread::get_id();
    if (callback_) {
        callback_(item.peerId, item.event, item.channel);
    }
}

void EventConnection::onPacket(std::uint32_t peerId, const void* data, std::uint32_t size, std::uint8_t channel) {
    if (!data || size == 0) {
        ++stats_.invalidPackets;
        return;
    }
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(data);
    const ByteArray bytes(begin, begin + size);
    BitStreamSourceVector source(&bytes);
    BitStreamVectorReader reader(&source);
    // Starts at zero because read() ORs bits into its destination.
    NetEvent::IdType id = 0;
    if (reader.read(id, 8) < 8) {
        id = NetEvent::EVTID_NONE;
    }

    const auto found = eventIds_.find(id);
    if (found == eventIds_.end()) {
        ++stats_.unregisteredEventIds;
        return;
    }
    // Reached only if this id was itself registered; otherwise it has already been counted as
    // unregistered.
    if (id == NetEvent::EVTID_NONE) {
        ++stats_.invalidEventIds;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(allowedMutex_);
        if (!allowedIds_.empty() && std::find(allowedIds_.begin(), allowedIds_.end(), id) == allowedIds_.end()) {
            ++stats_.blockedEventIds;
            return;
        }
    }
    const IdEntry& entry = found->second;
    // An entry's direction names the side that may not receive it, and 0 suits both. With
    // direction_ 1, an entry of 1 is refused while 0 and 2 pass.
    if (entry.direction != 0 && entry.direction == direction_) {
        ++stats_.wrongDirection;
        return;
    }

    // The payload is the peer's: a create function that gives nothing, an
    // unpack that refuses or throws, all make a broken message.
    NetEvent* event = nullptr;
    bool unpacked = false;
    try {
        event = entry.fnCreate(id);
        unpacked = event && event->unpack(reader);
    } catch (const std::exception&) {
        unpacked = false;
    }
    if (!unpacked) {
        // Null when the create function returned nothing or threw; if unpack failed, the
        // half-filled event is destroyed here.
        if (event) {
            entry.fnDestroy(event);
        }
        ++stats_.invalidEvents;
        return;
    }

    // Carries its own destroy function, so the event can be released later without looking its id
    // up again.
    Queued item{peerId, event, channel, entry.fnDestroy};
    if (manualPolling_) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(item);
        return;
    }
    ++stats_.eventsProcessed;
    if (dispatchingThread_.load() == std::this_thread::get_id()) {
        // The callback is running further up this thread's stack (it pumped
        // net::update): deliver this one after it returns.
        deferred_.push_back(item);
        return;
    }
    dispatch(item);
    // Delivering a deferred event may defer more, so this runs until none are left, without
    // nesting callbacks.
    while (!deferred_.empty()) {
        Queued next = deferred_.front();
        deferred_.pop_front();
        dispatch(next);
    }
}

} // namespace impl
} // namespace net
