// A "scriptingLua" for the demo's test: its machine runs text without doing
// anything but throws ruzo::Exception when it runs a script, and the machine
// and the script say on standard output when they are freed.
#include "base/Exception.h"
#include "base/templates/Registry.h"
#include "engine/scripting/IScriptingSystem.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace ruzo::scripting;

class Script : public IScript {
public:
    explicit Script(const std::string& fileName) : mFileName(fileName) {}
    ~Script() override { std::cout << "test scripting: script freed" << std::endl; }
    const std::string& getFileName() const override { return mFileName; }

private:
    std::string mFileName;
};

class VM : public IVM {
public:
    ~VM() override { std::cout << "test scripting: machine freed" << std::endl; }
    bool execute(const std::string&) override { return true; }
    bool execute(IScript& script) override { RUZO_EXCEPT("cannot run " + script.getFileName()); }
};

class System : public IScriptingSystem {
public:
    IVM* createVM() override { return new VM(); }
    IScript* createScriptFromFile(const std::string& fileName) override { return new Script(fileName); }
};

class Creator : public IScriptingSystem::RegistryConfig::ICreator {
public:
    ruzo::SharedPtr<IScriptingSystem> create() override { return std::make_shared<System>(); }
};

ruzo::templates::CreatorRegistration<IScriptingSystem> gRegistration("lua", std::make_shared<Creator>());

} // namespace
