// B93, M93 and compact MGD77 survey records through the downloads: the first
// byte picks the layout, the rest is the survey file the Search Results point
// at.
#include "download/sndget.hpp"
#include "download/trakget.hpp"
#include "download_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::download_scene();
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      s.write_b93(bytes);
      kxfuzz::run_body(kx::sndget, s.sndget_args("XHO00"), s.cfgdir);
      s.write_b93(kxfix::b93_bytes(kxfuzz::sample_b93()));
      break;
    case 1:
      s.write_m93(bytes);
      kxfuzz::run_body(kx::sndget, s.sndget_args("XHO00"), s.cfgdir);
      s.write_m93(kxfix::m93_bytes(kxfuzz::sample_m93()));
      break;
    default:
      s.write_c77(bytes);
      kxfuzz::run_body(kx::trakget, s.trakget_args(), s.cfgdir);
      break;
  }
  return 0;
}
