// korvan-sondview: the map viewer. Starts the application with the viewer's
// title and windows and runs until the main window closes.
#include "viewer/ui/viewer_app.hpp"

int main(int argc, char** argv) { return kv::RunSondview(argc, argv); }
