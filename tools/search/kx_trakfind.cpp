// kx_trakfind DATA_BASE KEY INVPATH/ WORK/: searches the trackline survey
// inventory for the surveys that meet the criteria in WORK/KEY.cri.
#include "search/trackline.hpp"

int main(int argc, char** argv) { return kx::run_tool(argc, argv, kx::trakfind); }
