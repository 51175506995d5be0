// volley_physics: the two-player paddle-ball game (see TheApp.h for the
// keys and the media). Runs from its own folder, build/<preset>/samples/
// volley_physics, so that ../../media/ resolves.
#include "TheApp.h"

#include "base/Exception.h"

#include <cstdio>
#include <iostream>

int main() {
    std::cout << std::endl << "A simple demo :) provided originally for RUZO by Quennet" << std::endl;
    try {
        TheApp app;
        app.initialise();
        app.run();
    } catch (ruzo::Exception& e) {
        std::cout << std::endl << e.what() << std::endl;
    } catch (...) {
        std::cout << std::endl << "-----------------" << std::endl << "UNHANDLED EXCEPTION" << std::endl;
    }
    std::cout << std::endl << "Waiting for you..." << std::flush;
    std::getchar();
    return 0;
}
