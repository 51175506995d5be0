// A "physicsOde" for the game's test that loads but registers no physics
// creator: the game's create("ode") then throws "Unknown Type.".
namespace {
int loaded = 0;
}
extern "C" int volleyTestNoPhysicsLoaded() { return ++loaded; }
