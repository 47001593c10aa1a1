// The hydrographic search's header file (WORK/KEY/KEY.h93), read by kx_sndget
// for each survey's datum when it shifts positions.
#include "download/sndget.hpp"
#include "download_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::download_scene();
  s.write_h93(std::string_view(reinterpret_cast<const char*>(data), size));
  kxfuzz::run_body(kx::sndget, s.sndget_args(), s.cfgdir);
  return 0;
}
