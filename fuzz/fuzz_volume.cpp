// korvan.cfg and cdrvyx.vol through the volume finder. The input is split at
// the first NUL byte: the configuration file before it, the marker file after.
#include <cstring>
#include <sstream>

#include "fuzz_util.hpp"
#include "support/volume.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const void* nul = std::memchr(data, 0, size);
  std::size_t cut = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - data) : size;
  kxfuzz::put("korvan.cfg", data, cut);
  std::string vol = kxfuzz::scratch() + "vol/";
  ::mkdir(vol.c_str(), 0700);
  std::ofstream(vol + "cdrvyx.vol", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + (cut < size ? cut + 1 : size)),
             static_cast<std::streamsize>(cut < size ? size - cut - 1 : 0));
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  ctx.cfgdir = kxfuzz::scratch();
  kx::run_in_context(ctx, [&](kx::ToolContext& c) {
    std::string mount = vol;
    kx::load_cd(c, "TRKVYX01", "Fuzz Volumes", mount);
  });
  return 0;
}
