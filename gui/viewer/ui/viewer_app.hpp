// The viewer program's start: the application title, the command-line file,
// the windows in their creation order, the seams of the later parts, and
// the event loop.
#pragma once

namespace kg {
class Application;
}

namespace kv {

// Creates the viewer's windows in `app` in their order (the main window
// first) and installs the seams of the parts that have windows of their own.
void CreateViewerForms(kg::Application& app);

// The whole program: returns the exit code.
int RunSondview(int argc, char** argv);

}  // namespace kv
