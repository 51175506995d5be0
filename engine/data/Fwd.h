// Forward declarations of the data module, for headers that only pass its
// objects around.
#pragma once

namespace ruzo {
namespace data {
namespace dom {

class INode;
class ISerializer;
namespace xml {
class XmlSerializer;
}

} // namespace dom
} // namespace data
} // namespace ruzo
