// msg_demo: the messaging library in six short sections.
//
// Each section is announced by a log line; the handlers print what they
// receive, so the output shows the dispatch order, the one- and two-queue
// behaviour and the effect of disconnecting. No keys, no media; exits with 0.
#include "base/Log.h"
#include "base/ToString.h"
#include "msg/message.h"
#include "msg/processors.h"
#include "msg/router.h"

#include <any>
#include <iostream>
#include <map>
#include <string>
#include <utility>

using namespace ruzo::msg;

namespace {

// Runs five independent sections, each building its own router, subscribing free functions as
// listeners and feeding it messages, so no state passes from one section to the next. Immediate
// routers get their messages through processMessage; queued routers take them through post and
// hand them out when processMessages is called. The payload's type selects the listeners, so a
// handler for MsgResize does not see an int. The structs here are such payloads, and MsgQ2 carries
// a router pointer so that its handler can post again while a pass is running.
struct MsgResize {
    MsgResize(int width, int height) : width(width), height(height) {}
    int width;
    int height;
};

struct MsgQ2 {
    // Borrowed, not owned: the router must be alive when the message is handled. That holds in
    // doubleQueueProcessing, where the message is queued in the very router it points to.
    Router<DoubleQueueProcessor>* processor;
};

struct ObjectMessage {
    // Each value is copied into the map under its name. If both names are equal, the second
    // assignment replaces the first and one entry remains.
    ObjectMessage(const std::string& name1, const std::any& value1, const std::string& name2,
                  const std::any& value2) {
        values[name1] = value1;
        values[name2] = value2;
    }
    std::map<std::string, std::any> values;
};

void app_handle_int(const int& v) { std::cout << "app_handle_int(" << v << ")" << std::endl; }

void app_handle_MsgResize1(const MsgResize& m) {
    std::cout << "app_handle_MsgResize1(width=" << m.width << ", height=" << m.height << ")" << std::endl;
}

void app_handle_MsgResize2(const MsgResize& m) {
    std::cout << "app_handle_MsgResize2(width=" << m.width << ", height=" << m.height << ")" << std::endl;
}

void app_handle_q2(const MsgQ2& q) {
    std::cout << "app_handle_q2()" << std::endl;
    // Posts from inside a handler, while the router is still in a pass, so 444 has to wait in the
    // other queue. The chain ends there because app_handle_int only prints.
    q.processor->post(makeMessage<int>(444, nullptr, nullptr));
}

#define DEMO_LOG(text) ruzo::base::log_information(text, "ruzo", RUZO_LOG_LOCATION)

void immediateProcessing() {
    DEMO_LOG("demo: immediate processing");
    Router<ImmediateProcessor> router;
    router.processMessage<int>(1234, nullptr, nullptr); // nobody listens yet
    router.subscribe(makeListener(app_handle_int))
        .subscribe(makeListener(app_handle_MsgResize1))
        .subscribe(makeListener(app_handle_MsgResize2));
    router.processMessage<int>(1234, nullptr, nullptr);
    router.processMessage(makeMessage<int>(1234, nullptr, nullptr));
    router.processMessage<double>(123.12, nullptr, nullptr); // no listener of that type
    router.processMessage(MsgResize(20, 30), nullptr, nullptr);
}

void singleQueueProcessing() {
    DEMO_LOG("demo: 1-queued processing");
    Router<SingleQueueProcessor> router;
    // Queued before the listener is subscribed. Delivery happens in processMessages, and by then
    // app_handle_int is registered.
    router.post(makeMessage<int>(1234, nullptr, nullptr));
    router.subscribe(makeListener(app_handle_int));
    router.processMessages();
}

void doubleQueueProcessing() {
    DEMO_LOG("demo: 2-queued processing");
    Router<DoubleQueueProcessor> router;
    router.subscribe(makeListener(app_handle_int)).subscribe(makeListener(app_handle_q2));
    // The first pass prints app_handle_q2() and leaves 444 queued; the second prints
    // app_handle_int(444).
    router.post(makeMessage(MsgQ2{&router}, nullptr, nullptr));
    router.processMessages(); // app_handle_q2 posts 444 for the next pass
    router.processMessages();
    // Never processed: freed with the router.
    router.post(makeMessage(ObjectMessage("entity", 0xA0A0A0, "name", std::string("freak")), nullptr, nullptr));
}

void sourceSubscriptions() {
    DEMO_LOG("demo: immediate processing with subscription to source identifiers");
    Router<ImmediateProcessor> router;
    // The pair ties the listener to source 12. Of the four messages below, only MsgResize(66, 66)
    // carries that source; two have none and one comes from 11.
    router.subscribe(std::make_pair(makeListener(app_handle_MsgResize1), makeId(12)));
    router.processMessage(MsgResize(44, 44), nullptr, nullptr);
    router.processMessage(MsgResize(44, 44), nullptr, nullptr);
    router.processMessage(MsgResize(55, 55), makeId(11), nullptr);
    router.processMessage(MsgResize(66, 66), makeId(12), nullptr);
}

void sourceAndTargetSubscriptions() {
    DEMO_LOG("demo: immediate processing with subscription to source and target identifiers");
    Router<ImmediateProcessor> router;
    // The first listener asks for source 12 and target 1, which MsgResize(66, 66) matches exactly,
    // while MsgResize(55, 55) has the right source but target 2. The second listener accepts
    // whatever comes.
    ListenerConnection c1 = router.subscribe(makeListener(app_handle_MsgResize1), makeId(12), makeId(1));
    ListenerConnection c2 = router.subscribe(makeListener(app_handle_MsgResize2), kAnySource, kAnyTarget);
    router.processMessage(MsgResize(22, 22), nullptr, nullptr);
    router.processMessage(MsgResize(33, 33), nullptr, nullptr);
    router.processMessage(MsgResize(55, 55), makeId(12), makeId(2));
    router.processMessage(MsgResize(44, 44), makeId(12), kBroadcastTarget);
    router.processMessage(MsgResize(66, 66), makeId(12), makeId(1));

    DEMO_LOG("  removing all listeners except catch-all listener");
    c1.disconnect();
    router.processMessage(MsgResize(11, 11), makeId(13), makeId(2));
    router.processMessage(MsgResize(12, 12), makeId(13), kBroadcastTarget);
    router.processMessage(MsgResize(13, 13), makeId(13), makeId(1));

    DEMO_LOG("  removing all listeners and demo'ing a scoped listener");
    c2.disconnect();
    {
        // The subscription lasts as long as this block: it is still there for MsgResize(1, 1), and
        // leaving the block ends it before MsgResize(2, 2) is sent.
        ScopedListenerConnection scoped(
            router.subscribe(makeListener(app_handle_MsgResize2), kAnySource, kAnyTarget));
        router.processMessage(MsgResize(1, 1), makeId(13), makeId(2));
    }
    router.processMessage(MsgResize(2, 2), makeId(13), makeId(2));
}

} // namespace

int main() {
    immediateProcessing();
    singleQueueProcessing();
    doubleQueueProcessing();
    sourceSubscriptions();
    sourceAndTargetSubscriptions();
    DEMO_LOG("demo: polymorphism");
    return 0;
}
