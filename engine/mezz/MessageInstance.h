// One message of the event layer: its id, its parameters and its source.
#pragma once

#include "base/ParamHolder.h"
#include "engine/mezz/Export.h"

namespace ruzo {
namespace event {

class RUZO_MEZZ_API MessageInstance {
public:
    /// ownsParams true: the instance deletes params when it goes (params
    /// must then come from new); false: the caller keeps them alive for as
    /// long as the instance is used. A null params is a message without
    /// parameters.
    MessageInstance(unsigned int id, ParamHolder* params, const void* source, bool ownsParams);
    ~MessageInstance();
    MessageInstance(const MessageInstance&) = delete;
    MessageInstance& operator=(const MessageInstance&) = delete;

    unsigned int id() const { return mId; }
    ParamHolder* params() const { return mParams; }
    /// The sender the message names (any address; null for none).
    const void* source() const { return mSource; }
    bool ownsParams() const { return mOwnsParams; }

private:
    unsigned int mId;
    ParamHolder* mParams;
    const void* mSource;
    bool mOwnsParams;
};

} // namespace event
} // namespace ruzo
