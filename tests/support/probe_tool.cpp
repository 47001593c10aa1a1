// A minimal tool: writes its banner, finds the volume named by its arguments
// (cfgdir, volume id, mount path) through the volume finder, asks one
// question and ends with an END line.
#include "support/message.hpp"
#include "support/tool.hpp"
#include "support/volume.hpp"

int main(int argc, char** argv) {
  return kx::run_tool(argc, argv, [](kx::ToolContext& ctx) {
    kx::write_banner(ctx, "KORVAN probe");
    if (ctx.args.size() != 3) kx::fail(ctx, "probe needs 3 arguments", "PROBE");
    ctx.cfgdir = ctx.args[0];
    std::string mount = ctx.args[2];
    kx::load_cd(ctx, ctx.args[1], "Probe Volumes", mount);
    ctx.out << " mounted at " << mount << "\n";
    kx::Answer a;
    kx::mess_box(ctx, "Go on?", "PROBE", "OKCANCEL", a);
    if (!a.is("OK")) kx::fail(ctx, "Probe Canceled by User!", "PROBE");
    kx::mess_box(ctx, "Probe done", "PROBE", "END");
  });
}
