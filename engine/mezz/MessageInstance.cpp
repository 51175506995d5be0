/*
 * Stores the message fields as given and, on destruction, frees the parameters only when the
 * instance owns them.
 */
#include "engine/mezz/MessageInstance.h"

namespace ruzo {
namespace event {

MessageInstance::MessageInstance(unsigned int id, ParamHolder* params, const void* source, bool ownsParams)
    : mId(id), mParams(params), mSource(source), mOwnsParams(ownsParams) {}

MessageInstance::~MessageInstance() {
    if (mOwnsParams) {
        delete mParams;
    }
}

} // namespace event
} // namespace ruzo
