// volley_physics: the two-player paddle-ball game (see TheApp.h for the
// keys and the media). Runs from its own folder, build/<preset>/samples/
// volley_physics, so that ../../media/ resolves.
#include "TheApp.h"

#include "samples/common/ProgramMain.h"

int main() { return ruzo::exapp::runProgram<TheApp>("A simple demo :) provided originally for RUZO by Quennet"); }
