// events_demo: the event layer's messages, listeners and message manager.
// Two direct calls of a listener that prints a message's parameters, then
// three listeners on a manager that show immediate and queued delivery,
// kHandled stopping a message, disconnection and connections for one source.
#include "base/Exception.h"
#include "base/ParamHolder.h"
#include "engine/mezz/MessageIdManager.h"
#include "engine/mezz/MessageInstance.h"
#include "engine/mezz/MessageListener.h"
#include "engine/mezz/MessageManager.h"

#include <iostream>
#include <string>

namespace {

// One message id, made during static initialisation, is used for every call and post here. The run
// first calls a listener's onMessage directly, with no manager involved, and then posts through a
// manager to three listeners that print what reaches them. A single parameter holder on run's
// stack is handed over by pointer throughout. The connections and posts differ in their source,
// null or the application's address, and in whether they are delivered at once or wait for
// executeQ.
const unsigned int kMsgId1 = ruzo::event::MessageIdManager::createId();

class TheApp {
public:
    class M1Listener : public ruzo::event::MessageListener {
    public:
        ruzo::event::MsgResultCode onMessage(unsigned int id, ruzo::ParamHolder* params) override {
            // The base class sees the message first; when it answers 1, this listener passes that
            // on and prints nothing.
            if (ruzo::event::MessageListener::onMessage(id, params) == 1) {
                return 1;
            }
            if (id != kMsgId1) {
                return 0;
            }
            std::cout << "Wow! It's a message 1! Did I really expect one?\n";
            // A message may come without parameters; then the greeting is the whole output.
            if (params) {
                for (const std::string& key : params->getKeys()) {
                    std::cout << key;
                    // The pointer form of any_cast gives null for another type instead of
                    // throwing, so a value that is not a std::string reaches the else branch.
                    const std::string* text = std::any_cast<std::string>(&params->get(key));
                    if (text) {
                        std::cout << " = (string) " << *text << "\n";
                    } else {
                        std::cout << " = (unhandled type)\n";
                    }
                }
            }
            return 1;
        }
    };

    class M2Listener : public ruzo::event::MessageListener {
    public:
        // The code is fixed at construction, so the same class can play a listener that lets a
        // message go on and one that stops it.
        M2Listener(const std::string& name, ruzo::event::MsgResultCode code) : mCode(code), mName(name) {}

        ruzo::event::MsgResultCode onMessage(unsigned int id, ruzo::ParamHolder*) override {
            std::cout << "> M2 (" << mName << ") received " << id << "\n";
            return mCode;
        }

    private:
        ruzo::event::MsgResultCode mCode;
        std::string mName;
    };

    void run() {
        ruzo::ParamHolder params;
        params.set("aString", std::string("aloha"));
        params.set("aString", std::string("aloha2"));
        params.set("anotherString", std::string("aloha"));

        M1Listener m1;
        // The instance carries the same id and holder as the plain call two lines below, so both
        // calls take the same path through onMessage.
        ruzo::event::MessageInstance instance(kMsgId1, &params, nullptr, false);
        m1.onMessage(instance.id(), instance.params());
        m1.onMessage(kMsgId1, &params);

        ruzo::event::MessageManager manager;
        M2Listener l2("L2-return default", 0);
        M2Listener l3("L3-return kHandled", ruzo::event::kHandled);
        M2Listener l4("L4-return default", 0);

        manager.connect(&l2, kMsgId1, nullptr);
        manager.connect(&l3, kMsgId1, nullptr);
        manager.connect(&l4, kMsgId1, nullptr);

        manager.postMessage(kMsgId1, &params, nullptr, true);
        // Passing false queues the message; executeQ on the next line is what hands it to the
        // listeners.
        manager.postMessage(kMsgId1, &params, nullptr, false);
        manager.executeQ();

        manager.disconnect(kMsgId1, nullptr);
        manager.postMessage(kMsgId1, &params, nullptr, true);

        // The application serves merely as an identity for the source: TheApp has no event base
        // class. The two posts that follow, one with a null source and one with this, show the
        // difference.
        manager.connect(&l2, kMsgId1, this);
        manager.connect(&l3, kMsgId1, this);
        manager.connect(&l4, kMsgId1, this);

        manager.postMessage(kMsgId1, &params, nullptr, true);
        manager.postMessage(kMsgId1, &params, this, true);
        // The listeners go before the manager; each one disconnects itself.
    }
};

} // namespace

int main() {
    std::cout << "\nDemo provided for RUZO by Quennet\n\n";
    try {
        TheApp app;
        app.run();
    } catch (ruzo::Exception& e) {
        std::cout << "\n" << e.what() << "\n";
    }
    std::cout << "\nWaiting for you..." << std::flush;
    std::cin.get();
    return 0;
}
