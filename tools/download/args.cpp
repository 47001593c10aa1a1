/*
 * Turns the download programs' positional arguments into fixed-width blank-padded fields. get_args
 * rejects any count other than kDownloadArgCount with a console line, fits each argument to its
 * width in order, and copies the trimmed configuration directory into the tool context for later
 * stages. The *_t accessors return a field without its trailing blanks, and parse_mode maps the
 * padded output-mode word onto OutMode.
 */
#include "args.hpp"

#include "support/fields.hpp"
#include "support/items.hpp"

namespace kx {

std::string DownloadArgs::key_t() const { return std::string(trim_right(key)); }
std::string DownloadArgs::pathw_t() const { return std::string(trim_right(pathw)); }
std::string DownloadArgs::pathuser_t() const { return std::string(trim_right(pathuser)); }
std::string DownloadArgs::fileuser_t() const { return std::string(trim_right(fileuser)); }
std::string DownloadArgs::pathc_t() const { return std::string(trim_right(pathc)); }
std::string DownloadArgs::pathcd_t() const { return std::string(trim_right(pathcd)); }

std::optional<DownloadArgs> get_args(ToolContext& ctx) {
  const auto& a = ctx.args;
  // The count is reported and flushed before returning, so the line appears even if the caller
  // stops at once.
  if (a.size() != kDownloadArgCount) {
    item_line(ctx.out, "ERROR, WRONG NUMBER OF COMMAND LINE ARGUMENTS, FOUND:", static_cast<int>(a.size()));
    ctx.out.flush();
    return std::nullopt;
  }
  DownloadArgs d;
  d.swap = fit(a[0], 12);
  d.dbcode = fit(a[1], 6);
  d.key = fit(a[2], 8);
  d.pathw = fit(a[3], 96);
  d.pathuser = fit(a[4], 96);
  d.fileuser = fit(a[5], 32);
  d.pathc = fit(a[6], 96);
  d.pathcd = fit(a[7], 96);
  d.cfgdir = fit(a[8], 96);
  d.korect = fit(a[9], 16);
  d.filestyle = fit(a[10], 8);
  d.file_typ = fit(a[11], 5);
  d.fields = fit(a[12], 24);
  d.hdatum = fit(a[13], 5);
  d.params = fit(a[14], 8);
  d.xyzsign = fit(a[15], 10);
  d.xyzunits = fit(a[16], 10);
  // The context gets the trimmed directory, while d.cfgdir keeps its padding.
  ctx.cfgdir = std::string(trim_right(d.cfgdir));
  return d;
}

std::optional<OutMode> parse_mode(std::string_view word8) noexcept {
  if (padded_equal(word8, "Single")) return OutMode::single;
  if (padded_equal(word8, "Surveys")) return OutMode::surveys;
  if (padded_equal(word8, "Multiple")) return OutMode::multiple;
  return std::nullopt;
}

}  // namespace kx
