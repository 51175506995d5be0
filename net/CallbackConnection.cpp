#include "net/CallbackConnection.h"

namespace net {

void CallbackConnection::disconnect() {
    if (id_ != 0 && remover_) {
        const std::uint32_t id = id_;
        id_ = 0;
        // Cleared first: the remover may destroy whatever holds this handle.
        Remover remover = remover_;
        remover(id);
    }
    id_ = 0;
}

} // namespace net
