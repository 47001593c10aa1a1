/*
 * Locates a data volume. marker_names reads cdrvyx.vol in a directory and compares the first 8
 * characters of each line with the id. load_cd starts from the caller's directory and replaces it
 * with the VOL_ entry of korvan.cfg when that entry has a quoted path. It then loops, asking the
 * front end through a message box for another directory until the marker check succeeds. Every
 * korvan.cfg line it reads is echoed to the output.
 */
#include "volume.hpp"

#include <fstream>

#include "fields.hpp"
#include "items.hpp"
#include "message.hpp"
#include "scan.hpp"
#include "text.hpp"

namespace kx {

bool marker_names(const std::string& dir, std::string_view upper_id) {
  // dir is joined with no separator, so it needs its trailing "/".
  std::ifstream f(dir + "cdrvyx.vol");
  if (!f) return false;
  std::string line;
  std::string want = fit(upper_id, 8);
  while (read_line(f, line)) {
    if (fit(line, 8) == want) return true;
  }
  return false;
}

void load_cd(ToolContext& ctx, std::string_view id_in, std::string_view description, std::string& mountpath) {
  std::string id = to_upper(fit(id_in, 8));
  std::string path = fit(trim_right(mountpath), kPathLen);
  path.resize(trimmed_length(path));

  item_line(ctx.out, "load_cd:", id);
  std::string cfg = join_trimmed({ctx.cfgdir, "korvan.cfg"});
  item_line(ctx.out, "Open korvan.cfg:", cfg);
  {
    std::ifstream f(cfg);
    std::string raw;
    const std::string key = "VOL_" + id;
    // A missing korvan.cfg fails the stream test and leaves the caller's path in use.
    while (f && read_line(f, raw)) {
      std::string line = fit(raw, kCfgLineLen);
      item_line(ctx.out, line);
      // The key is compared with columns 12 to 23, and the path is taken from column 27 up to the
      // first quote.
      if (columns(line, 12, 23) != key) continue;
      std::string_view rest = columns(line, 27, kCfgLineLen);
      std::size_t q = rest.find('"');
      if (q != std::string_view::npos) {
        std::string dir(rest.substr(0, q));
        item_line(ctx.out, "got .cfg path2cd:", dir);
        // Cut to kPathLen-1 characters so that the added "/" keeps the path within kPathLen.
        path = dir.substr(0, kPathLen - 1) + "/";
      }
      // Only the first line with the key is used, even when it has no quote.
      break;
    }
  }

  for (;;) {
    if (marker_names(path, id)) {
      mountpath = path;
      return;
    }
    Answer a(path.substr(0, kAnswerLen));
    std::string text = "Please mount ";
    text.append(trim_right(description));
    text.append(" Volume ");
    // Shows the last two characters of the 8-character id.
    text.append(id, 6, 2);
    mess_box(ctx, text, "LOAD YOUR KORVAN CD!", "INPUT", a);
    std::string reply(a.trimmed());
    // The reply is made to end in "/" so marker_names can append the file name; an empty reply
    // tries "/".
    if (reply.empty() || reply.back() != '/') reply.push_back('/');
    path = reply;
  }
}

}  // namespace kx
