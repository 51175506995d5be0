// ruzo::raf::ExampleApplication<T>: a framework application whose
// configuration is an object of the class T (derived from
// ruzo::raf::ApplicationConfiguration), held by value.
//
//   class TheApp : public ruzo::raf::ExampleApplication<TheConfiguration> {
//       ruzo::raf::ApplicationState* createMainState() override { return new TheMainState(*this); }
//   };
//   int main() { TheApp app; return ruzo::raf::runApplication(app) ? 0 : 1; }
#pragma once

#include "engine/raf/Application.h"
#include "raf/ApplicationConfiguration.h"

namespace ruzo {
namespace raf {

template <class T>
class ExampleApplication : public Application {
public:
    ApplicationConfiguration& getConfiguration() override { return mConfiguration; }

private:
    T mConfiguration;
};

} // namespace raf
} // namespace ruzo
