// net::NetEvent: the base of every typed network event. An event carries an
// 8-bit id and writes and reads its own fields with the bit streams; the
// event connection (net/EventConnection.h) puts the id in front of them.
//
//   struct Move : net::NetEvent {
//       Move() : net::NetEvent(7) {}
//       std::uint16_t x = 0; std::uint8_t speed = 0;
//       bool pack(net::BitStreamVectorWriter& w) override {
//           w.write(x, 10); w.write(speed, 3); return true;
//       }
//       bool unpack(net::BitStreamVectorReader& r) override {
//           return r.read(x, 10) == 10 && r.read(speed, 3) == 3;
//       }
//   };
//
// unpack reads what a remote peer sent: it must check what the reads
// return and answer false for a truncated or otherwise broken message.
#pragma once

#include "net/Export.h"
#include "net/netbitstreamadapters.h"

#include <cstdint>

namespace net {

class RUZO_NET_API NetEvent {
public:
    typedef std::uint8_t IdType;

    /// No event (255).
    static const IdType EVTID_NONE;

    virtual ~NetEvent();

    /// Writes the event's fields; false when the event cannot be sent.
    virtual bool pack(BitStreamVectorWriter& writer) = 0;
    /// Reads the event's fields; false when the message is broken.
    virtual bool unpack(BitStreamVectorReader& reader) = 0;

    IdType id() const { return id_; }
    void setId(IdType id) { id_ = id; }

protected:
    explicit NetEvent(IdType id) : id_(id) {}
    NetEvent(const NetEvent&) = default;
    NetEvent& operator=(const NetEvent&) = default;

private:
    IdType id_;
};

} // namespace net
