#include "base/Stream.h"

namespace ruzo {
namespace base {

IInputStream::~IInputStream() {}
IOutputStream::~IOutputStream() {}

} // namespace base
} // namespace ruzo
