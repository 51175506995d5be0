// Message processors: when the messages handed over are dispatched.
//
// Each processor is also the listener table its listeners subscribe to.
//   ImmediateProcessor    dispatches each message at once.
//   SingleQueueProcessor  collects messages until processMessages(); posting
//                         during that pass is a contract violation.
//   DoubleQueueProcessor  keeps two queues: processMessages() works through
//                         what was posted before it, and what handlers post
//                         meanwhile waits for the next call.
// A processor owns every message handed to it. Messages still queued when a
// processor is destroyed are freed undelivered.
#pragma once

#include "base/SmartAssert.h"
#include "msg/listener_mgr.h"
#include "msg/message.h"

#include <cstddef>
#include <deque>

namespace ruzo {
namespace msg {

class ImmediateProcessor : public ListenerMgr {
public:
    /// Dispatches msg now. Removals asked for by its handlers apply when it
    /// is done.
    void processMessage(detail::message_base* msg) {
        RUZO_ASSERT(msg);
        if (!msg) {
            return;
        }
        RUZO_ASSERT(!isProcessing());
        if (isProcessing()) {
            dispatch(msg); // nested: the outer dispatch keeps its removals
            return;
        }
        setProcessing(true);
        dispatch(msg);
        setProcessing(false);
    }

    template <typename T>
    void processMessage(const T& value, Id source, Id target) {
        processMessage(makeMessage<T>(value, source, target));
    }
};

namespace detail {
inline void destroyAll(std::deque<message_base*>& queue) {
    for (message_base* msg : queue) {
        delete msg;
    }
    queue.clear();
}
} // namespace detail

class SingleQueueProcessor : public ListenerMgr {
public:
    SingleQueueProcessor() {}
    ~SingleQueueProcessor() { detail::destroyAll(queue_); }

    /// Queues msg for the next processMessages().
    void post(detail::message_base* msg) {
        RUZO_ASSERT(!isProcessing());
        RUZO_ASSERT(msg);
        if (msg) {
            queue_.push_back(msg); // also during a pass, which then reaches it
        }
    }

    template <typename T>
    void post(const T& value, Id source, Id target) {
        post(makeMessage<T>(value, source, target));
    }

    /// Dispatches everything queued, in posting order, in one processing
    /// pass; removals asked for meanwhile apply at its end.
    void processMessages() {
        RUZO_ASSERT(!isProcessing());
        if (isProcessing()) {
            return;
        }
        setProcessing(true);
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            detail::message_base* msg = queue_[i];
            queue_[i] = nullptr;
            RUZO_ASSERT(msg);
            if (msg) {
                dispatch(msg);
            }
        }
        queue_.clear();
        setProcessing(false);
    }

    std::size_t queued() const { return queue_.size(); }

private:
    std::deque<detail::message_base*> queue_;
};

class DoubleQueueProcessor : public ListenerMgr {
public:
    DoubleQueueProcessor() : post_(&a_) {}
    ~DoubleQueueProcessor() {
        detail::destroyAll(a_);
        detail::destroyAll(b_);
    }

    /// Queues msg for the next processMessages(); allowed from handlers.
    void post(detail::message_base* msg) {
        RUZO_ASSERT(msg);
        if (msg) {
            post_->push_back(msg);
        }
    }

    template <typename T>
    void post(const T& value, Id source, Id target) {
        post(makeMessage<T>(value, source, target));
    }

    /// Dispatches the messages posted before this call, in posting order,
    /// each in its own processing span.
    void processMessages() {
        RUZO_ASSERT(!isProcessing());
        if (isProcessing()) {
            return;
        }
        std::deque<detail::message_base*>& pass = *post_;
        post_ = (post_ == &a_) ? &b_ : &a_;
        while (!pass.empty()) {
            setProcessing(true);
            detail::message_base* msg = pass.front();
            pass.pop_front();
            RUZO_ASSERT(msg);
            if (msg) {
                dispatch(msg);
            }
            setProcessing(false);
        }
    }

    std::size_t queued() const { return a_.size() + b_.size(); }

private:
    std::deque<detail::message_base*> a_;
    std::deque<detail::message_base*> b_;
    std::deque<detail::message_base*>* post_;
};

} // namespace msg
} // namespace ruzo
