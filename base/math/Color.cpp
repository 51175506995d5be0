/*
 * Serialises a colour as four consecutive floats; a reader must take them in this order.
 */
#include "base/math/Color.h"

#include "base/Stream.h"

namespace ruzo {
namespace math {

base::IOutputStream& Color::operator<<(base::IOutputStream& stream) const {
    stream.writeFloat(r);
    stream.writeFloat(g);
    stream.writeFloat(b);
    stream.writeFloat(a);
    return stream;
}

} // namespace math
} // namespace ruzo
