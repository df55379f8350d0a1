#include "app/wiring.h"
#include "foundation/master.h"

int main(int argc, char** argv) { Master::Start(argc, argv, App::MakeWiring()); }
