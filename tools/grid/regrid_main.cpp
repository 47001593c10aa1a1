// kx_regrid: the command-line grid translator.
#include "grid/regrid_args.hpp"

int main(int argc, char** argv) { return kx::run_tool(argc, argv, kx::grid::regrid_main); }
