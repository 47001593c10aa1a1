// The survey inventory commands' core: a survey's box in degrees and its
// track or polygons as canvas polylines. Inventories are read through the
// search code's inventory reader; nothing here trusts a pointer or a list
// from the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/inventory.hpp"
#include "view.hpp"

namespace kx::tcl {

// Layout of an inventory by the first character of its database code.
enum class Layout { rec24, rec12, unknown };
Layout inventory_layout(std::string_view database) noexcept;
inline std::size_t record_length(Layout l) noexcept { return l == Layout::rec12 ? kRec12Len : kRec24Len; }

// dir + "/" + the code as "%6.6s" (cut to 6, a shorter one right-aligned
// with blanks) + ".inv".
std::string inventory_path(std::string_view dir, std::string_view database);

inline constexpr const char* kBoxUsage = "fboxget database INVPATH <offset to calc box for>";
inline constexpr const char* kBoxOpenFailed = "Inventory File Open Failed!";
inline constexpr const char* kBoxReadFailed = "Inventory File Read Failed!";

inline constexpr const char* kPlotUsage =
    "Wrong # of Args!\nFplotget <Invpath> <database> <mgn-offset> <code index> <top> <bot> <left> <right> "
    "<width> <height>";
inline constexpr const char* kPlotOffset = "An error occurred in receiving the offset number";
inline constexpr const char* kPlotCodeIndex = "An error occurred for getting code index";
inline constexpr const char* kPlotOpenFailed = "An error occurred opening the inventory file";
inline constexpr const char* kPlotReadFailed = "An error occurred reading the inventory file";

std::string unknown_database(std::string_view database);

// The box of the survey at R in an open inventory of the given layout, as
// "%8.3f %8.3f %8.3f %8.3f" (top, bot, left, right in degrees). False with
// the error text when the layout is unknown or the box lies outside the file.
bool survey_box_text(const Inventory& inv, Layout layout, std::string_view database, std::int64_t R,
                     std::string& out);

// The polylines of the survey at R of the inventory file at path (a file
// name in the system's encoding), for column codeindex of a 24-byte
// inventory, in view v. ok false: out is the error text.
struct PlotRequest {
  std::string path;
  std::string_view database;
  std::int64_t R = 0;
  int codeindex = 0;
  View view;
};
bool survey_plot_text(const PlotRequest& rq, std::string& out);

}  // namespace kx::tcl
