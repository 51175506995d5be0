// Router<P>: a processor P with subscription front ends that chain.
//
//   Router<ImmediateProcessor> r;
//   r.subscribe(makeListener(onResize))                       // (0, 0)
//    .subscribe(std::make_pair(makeListener(onKey), makeId(12))); // (12, 0)
//
// These subscriptions cannot be disconnected: they live as long as the
// router. The table's own subscribe(l, source, target), which returns a
// connection, stays available.
#pragma once

#include "base/SmartAssert.h"
#include "msg/message.h"
#include "msg/processors.h"

#include <utility>

namespace ruzo {
namespace msg {

template <typename P>
class Router : public P {
public:
    using P::subscribe;

    /// Subscribes l under the null source and target.
    Router& subscribe(detail::listener_base* l) {
        RUZO_ASSERT(l);
        if (l) {
            P::subscribe(l, nullptr, nullptr);
        }
        return *this;
    }

    /// Subscribes the pair's listener under the pair's source and the null
    /// target.
    Router& subscribe(const std::pair<detail::listener_base*, Id>& l) {
        RUZO_ASSERT(l.first);
        if (l.first) {
            P::subscribe(l.first, l.second, nullptr);
        }
        return *this;
    }
};

} // namespace msg
} // namespace ruzo
