#include "app/wiring.h"
#include "foundation/ui/master.h"

int main(int argc, char** argv)
{
    Master::Start(argc, argv, App::MakeWiring());
}
