// Finding a data volume by its id. The mount directory comes from the volume
// configuration file korvan.cfg in the configuration directory (or the
// caller's path when that names none), and is confirmed by the volume marker
// file cdrvyx.vol at the volume's root; otherwise the front end is asked for
// another directory until the marker file there names the volume.
#pragma once

#include <string>
#include <string_view>

#include "tool.hpp"

namespace kx {

constexpr std::size_t kPathLen = 96;
constexpr std::size_t kCfgLineLen = 122;

// Returns once the volume is found; mountpath (in: the directory to try when
// korvan.cfg names none; out: the confirmed directory, ending in "/") is kept
// without trailing blanks. The configuration directory is ctx.cfgdir.
void load_cd(ToolContext& ctx, std::string_view id, std::string_view description, std::string& mountpath);

// Whether the marker file in directory dir names the volume id (compared with
// the first 8 characters of each line, exactly).
bool marker_names(const std::string& dir, std::string_view upper_id);

}  // namespace kx
