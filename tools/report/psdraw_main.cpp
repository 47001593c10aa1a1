/*
 * Entry point that hands the arguments and psdraw to run_tool.
 */
#include "psdraw.hpp"

int main(int argc, char** argv) { return kx::run_tool(argc, argv, kx::psdraw); }
