// Forward declarations of the model module, for headers that only pass its
// objects around.
#pragma once

namespace ruzo {
namespace model {

class CentralControllerBase;
class ComponentCreationContext;
class Graphical;
class Model;
class ModelComponent;
class ModelLink;
class ModelManager;
class ModelMovableDirectLink;
class ModelMovableLink;
class Physical;
template <class A, class B>
class Updatable2;

} // namespace model
} // namespace ruzo
