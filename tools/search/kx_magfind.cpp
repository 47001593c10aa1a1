// kx_magfind DATA_BASE KEY INVPATH/ WORK/: searches the aeromagnetic survey
// inventory for the surveys that meet the criteria in WORK/KEY.cri.
#include "search/aeromag.hpp"

int main(int argc, char** argv) { return kx::run_tool(argc, argv, kx::magfind); }
