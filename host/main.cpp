// The pazuno program.
#include "host_main.h"

int main(int argc, char** argv) { return pazuno::host::wWinMain(argc, argv); }
