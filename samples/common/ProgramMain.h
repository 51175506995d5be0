// The main of the example-application programs: the banner, the
// application built, initialised and run inside one try block (so that it
// is destroyed before anything is reported), the report of an exception,
// then "Waiting for you..." until a character or the end of the input.
//
//   int main() { return ruzo::exapp::runProgram<TheApp>("A simple demo :) ..."); }
#pragma once

#include "base/Exception.h"

#include <iostream>
#include <string>

namespace ruzo {
namespace exapp {

/// Always returns 0: a failed start has been reported already.
template <class App>
int runProgram(const std::string& banner) {
    std::cout << std::endl << banner << std::endl;
    try {
        App app;
        app.initialise();
        app.run();
    } catch (ruzo::Exception& e) {
        std::cout << std::endl << e.what() << std::endl;
    } catch (...) {
        std::cout << std::endl << "-----------------" << std::endl << "UNHANDLED EXCEPTION" << std::endl;
    }
    std::cout << std::endl << "Waiting for you..." << std::flush;
    std::cin.get();
    return 0;
}

} // namespace exapp
} // namespace ruzo
