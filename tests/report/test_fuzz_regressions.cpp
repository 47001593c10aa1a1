// Inputs found by fuzzing the report tools, kept as small cases.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "report/plot_geometry.hpp"
#include "report/psdraw.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"

namespace {

// Search Results whose limits line (after the end line) reads as a box off
// the earth once drew a frame of not-a-number size; the plotter now refuses it
// as a bad Search Results file.
TEST(FuzzRegressions, PlotLimitsOffTheEarth) {
  kxfix::TempDir t("psdraw-fuzz");
  const std::string work = kxfix::make_work_area(t / "work", "F1");
  kxfix::make_dirs(t / "inv");
  kxfix::CodesSpec codes;
  codes.sources = {{"AA", "SOURCE AA"}};
  kxfix::write_codes_file(t / "inv/trkvyx.cod", codes);
  kxfix::Inventory24Spec inv;
  inv.surveys.resize(1);
  inv.surveys[0].qrsc = "AA010001";
  inv.surveys[0].survey_id = "S1";
  kxfix::write_inventory24(t / "inv/trkvyx.inv", inv);
  kxfix::MgnFileSpec spec;
  spec.header = kxfix::mgn_header("F1", 0);
  spec.surveys = {kxfix::mgn_survey("AA010001", "S1", 2)};
  std::string text = kxfix::mgn_text(spec);
  const std::size_t end = text.find("99999999");
  ASSERT_NE(end, std::string::npos);
  text = text.substr(0, text.find('\n', end) + 1) +
         "020001 4600 4500 -7100 -7000    1 0    0 90.000-90.000-180.000 180.000\n";
  kxfix::write_file(work + "F1.mgn", text);

  kx::PlotLimits lim;
  std::int64_t count = 0;
  std::string why;
  EXPECT_FALSE(kx::get_limits(work + "F1.mgn", false, lim, count, why))
      << lim.top << " " << lim.bottom << " " << lim.left << " " << lim.right;

  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({"F1", t / "inv/", work, t / "coast/", "SOUR", "mono", "BATHYMETRY"}, in, out);
  kx::run_in_context(ctx, kx::psdraw);
  const kxfix::ToolRun r = kxfix::split_output(out.str());
  ASSERT_NE(r.last_message(), nullptr) << r.output;
  EXPECT_EQ(r.last_message()->text, "ERROR in .mgn file read");
  EXPECT_EQ(r.last_message()->kind, "ERROR");
}

// A limits line with its top below its bottom (the top at 9, the bottom at
// the pole) once made a Mercator frame of infinite height.
TEST(FuzzRegressions, PlotLimitsMustBeOnTheEarth) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(kx::plot_limits_ok(kx::PlotLimits{90, -90, -180, 540}));
  EXPECT_TRUE(kx::plot_limits_ok(kx::PlotLimits{10, 10, 20, 20}));
  EXPECT_FALSE(kx::plot_limits_ok(kx::PlotLimits{9.001f, 90, -180, 180}));
  EXPECT_FALSE(kx::plot_limits_ok(kx::PlotLimits{90.5f, 0, 0, 1}));
  EXPECT_FALSE(kx::plot_limits_ok(kx::PlotLimits{inf, 0, 0, 1}));
  EXPECT_FALSE(kx::plot_limits_ok(kx::PlotLimits{1, 0, 0, std::numeric_limits<float>::quiet_NaN()}));
}

}  // namespace
