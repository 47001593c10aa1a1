// Rastwell, the grid translator: re-formats a GRD98 grid as GRD98, ASCII
// Raster or Delimited XYZ text, or designs a grid from the data volumes.
// Usage: Rastwell [grid file] (a path split at blanks is joined again).
#include "common/qtui/application.hpp"
#include "gridtool/ui/rastwell_forms.hpp"

int main(int argc, char** argv) {
  kg::Application app(argc, argv);
  app.SetTitle(rw::kRastwellTitle);
  app.SetFileArgument([](const std::vector<std::string>& args) { return kg::Application::JoinArguments(args, 4); });
  rw::CreateRastwellForms(app);
  return app.Run();
}
