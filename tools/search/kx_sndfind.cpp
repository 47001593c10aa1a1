// kx_sndfind DATA_BASE KEY INVPATH/ WORK/: searches the hydrographic survey
// inventory for the surveys that meet the criteria in WORK/KEY.cri.
#include "search/hydro.hpp"

int main(int argc, char** argv) { return kx::run_tool(argc, argv, kx::sndfind); }
