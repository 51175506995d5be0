// The "scriptingBindingsLua" plug-in: a binder that makes engine classes
// reachable from the scripts of a Lua machine, in the table "ruzo":
//   ruzo.Vector3(x, y, z) with x, y, z, + - * (by a number), length,
//   squaredLength, dotProduct, crossProduct, normalise
//   ruzo.log_information(text), ruzo.log_warning(text), ruzo.log_error(text)
// Loading the library registers the binder's creator (without an id of its
// own: it is the default creator of IBinder's registry).
#include "base/Log.h"
#include "base/math/Vector3.h"
#include "base/templates/Registry.h"
#include "engine/scripting/IBinder.h"
#include "engine/scripting/lua/LuaVM.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
#include <luabind/typeid.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace ruzo {
namespace scripting {
namespace {

using ruzo::math::Vector3;

void logInformation(const std::string& text) { ruzo::base::log_information(text, "lua", ""); }
void logWarning(const std::string& text) { ruzo::base::log_warning(text, "lua", ""); }
void logError(const std::string& text) { ruzo::base::log_error(text, "lua", ""); }

class LuaBinder : public IBinder {
public:
    bool bind(IVM* vm) override {
        LuaVM* lua = dynamic_cast<LuaVM*>(vm);
        if (!lua || !lua->getLuaState()) {
            return false;
        }
        lua_State* state = lua->getLuaState();
        // luabind ends the process when a class is registered twice in one
        // state: a machine bound before (by any binder) is left as it is.
        if (luabind::detail::class_registry::get_registry(state)->find_class(luabind::type_id(typeid(Vector3)))) {
            return true;
        }
        try {
            luabind::module(state, "ruzo")[
                luabind::class_<Vector3>("Vector3")
                    .def(luabind::constructor<>())
                    .def(luabind::constructor<float, float, float>())
                    .def_readwrite("x", &Vector3::x)
                    .def_readwrite("y", &Vector3::y)
                    .def_readwrite("z", &Vector3::z)
                    .def(luabind::const_self + luabind::other<Vector3 const&>())
                    .def(luabind::const_self - luabind::other<Vector3 const&>())
                    .def(luabind::const_self * float())
                    .def(luabind::const_self == luabind::other<Vector3 const&>())
                    .def("length", &Vector3::length)
                    .def("squaredLength", &Vector3::squaredLength)
                    .def("dotProduct", &Vector3::dotProduct)
                    .def("crossProduct", &Vector3::crossProduct)
                    .def("normalise", &Vector3::normalise),
                luabind::def("log_information", &logInformation),
                luabind::def("log_warning", &logWarning),
                luabind::def("log_error", &logError)
            ];
        } catch (const std::exception& e) {
            std::cerr << "scriptingBindingsLua: " << e.what() << std::endl;
            return false;
        }
        return true;
    }
};

class LuaBinderCreator : public IBinder::RegistryConfig::ICreator {
public:
    ruzo::SharedPtr<IBinder> create() override { return std::make_shared<LuaBinder>(); }
};

ruzo::templates::CreatorRegistration<IBinder> gRegistration("luabind", std::make_shared<LuaBinderCreator>());

} // namespace
} // namespace scripting
} // namespace ruzo
