// Strandel, the coastline extractor: plots the coastline of an area and
// saves it as VCT00 ASCII or ARC/INFO Ungenerate text. It reads no arguments.
#include "coasttool/core/strandel.hpp"
#include "coasttool/ui/kdmapx.hpp"
#include "common/qtui/application.hpp"

int main(int argc, char** argv) {
  kg::Application app(argc, argv);
  app.SetTitle(kg::kStrandelTitle);
  kg::CreateStrandelForms(app);
  return app.Run();
}
