// Bad-input tables of kx_regrid and korvan-rastercat: the built programs on
// wrong arguments, missing, empty, cut and damaged grids, an output directory
// they cannot write, and input that ends at a question.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "grid_volumes.hpp"
#include "support/fields.hpp"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A 3 x 4 grid of whole-minute cells, two bytes a cell.
kxfix::Grd98Fixture small_grid() {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 60, .rows = 3, .lonDeg = -80, .lonCell = 60, .cols = 4, .numType = 2};
  g.cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  return g;
}

TEST(RegridBadInput, EveryCaseEndsWithOneError) {
  struct Case {
    std::string name;
    std::function<void(const kxfix::TempDir&)> prepare;
    std::string text;  // of the ERROR line, before the path the translator names in it
    bool out_is_file = false;
  };
  // Every header the translator cannot take, whatever its fault, gets the one message.
  const std::string bad_header = "Unable to translate Input Grid Header";
  auto grid = [](std::function<void(kxfix::Grd98Fixture&)> f) {
    return [f](const kxfix::TempDir& t) {
      kxfix::Grd98Fixture g = small_grid();
      f(g);
      kxfix::write_grd98(t / "in.g98", g);
    };
  };
  const std::vector<Case> cases = {
      {"missing grid", [](const kxfix::TempDir&) {}, "UNABLE TO OPEN:"},
      {"empty grid", [](const kxfix::TempDir& t) { kxfix::write_file(t / "in.g98", ""); }, "ERROR in read Header for "},
      {"header cut", [](const kxfix::TempDir& t) { kxfix::write_file(t / "in.g98", std::string(100, '\0')); },
       "ERROR in read Header for "},
      {"rows cut mid-row", grid([](kxfix::Grd98Fixture& g) { g.cut_to = 128 + 2 * 4 + 3; }), bad_header},
      {"row count larger than the file", grid([](kxfix::Grd98Fixture& g) { g.word_overrides = {{8, 1 << 30}}; }),
       bad_header},
      {"column count larger than the file", grid([](kxfix::Grd98Fixture& g) { g.word_overrides = {{13, 1 << 30}}; }),
       bad_header},
      {"negative row count", grid([](kxfix::Grd98Fixture& g) { g.word_overrides = {{8, -3}}; }), bad_header},
      {"bad version word", grid([](kxfix::Grd98Fixture& g) { g.word_overrides = {{1, 12345}}; }), bad_header},
      {"unknown cell type", grid([](kxfix::Grd98Fixture& g) { g.word_overrides = {{19, 3}}; }), bad_header},
      {"output directory is a file",
       [](const kxfix::TempDir& t) {
         kxfix::write_grd98(t / "in.g98", small_grid());
         kxfix::write_file(t / "out", "a file");
       },
       "UNABLE TO OPEN:", true},
  };
  for (const Case& c : cases) {
    kxfix::TempDir t("regrid-bad");
    c.prepare(t);
    gridtest::OutWords w = gridtest::words_for(small_grid().spec);
    w.dataFormat = "dfARD";
    w.headerStyle = "hsGRDARCINFO";
    const std::string outdir = c.out_is_file ? t / "out/" : t.path();
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = gridtest::regrid_args(t.path(), "in.g98", outdir, "out.asc", w);
    bc.absent = {t / "out.asc"};
    // The input path is named in 112 columns, the output file in 48 after
    // its directory.
    bc.last_text = c.text + (c.out_is_file ? outdir + "/" + kx::fit("out.asc", 48) : kx::fit(t.path() + "/in.g98", 112));
    // The translator's rule: the trace line naming the path follows.
    if (c.out_is_file) bc.after = " *** UNABLE TO OPEN:" + outdir + "/out.asc";
    kxfix::check_bad_input(KX_REGRID, bc);
  }
  // Wrong argument counts.
  kxfix::TempDir t("regrid-bad");
  kxfix::write_grd98(t / "in.g98", small_grid());
  Args full = gridtest::regrid_args(t.path(), "in.g98", t.path(), "out.asc", gridtest::words_for(small_grid().spec));
  // Only no arguments at all is refused as such; missing ones read as
  // blank, and a blank data format is the first option refused.
  for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{12}}) {
    kxfix::BadInputCase bc;
    bc.name = std::to_string(n) + " arguments";
    bc.args = Args(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    bc.absent = {t / "out.asc"};
    bc.last_text = n == 0 ? "PROGRAM NEEDS COMMAND LINE ARGUMENTS" : "Bad Output Grid option: dataFormat";
    kxfix::check_bad_input(KX_REGRID, bc);
  }
}

// A design asking for local water datums where none exist asks for an OK;
// input that ends there stops the run with its one ERROR line.
TEST(RegridBadInput, EndOfInputAtAQuestion) {
  kxfix::TempDir t("regrid-bad");
  kxfix::DatabaseFixture db;
  db.inv.latcell = db.inv.loncell = 60;
  db.cell = [](std::int64_t lat_s, std::int64_t lon_s) { return static_cast<double>((lat_s + lon_s) / 60 % 50); };
  db.tiles = {kxfix::TileFixture{.lat = 27, .lon = -80}};
  const kxfix::GridCollection coll = kxfix::write_grid_collection(t / "db/", {db});
  gridtest::OutWords w;
  w.latDeg = 27;
  w.lonDeg = -80;
  w.latCell = w.lonCell = 60;
  w.rows = w.cols = 61;
  w.waterDatum = 1;
  kxfix::BadInputCase bc;
  bc.name = "water datum question";
  bc.last_text = "No answer received: input ended";
  bc.args = gridtest::regrid_args("", "template", t.path(), "d.g98", w, {"grddb1"}, coll.invdir, coll.pathcd, coll.cfgdir);
  kxfix::check_bad_input(KX_REGRID, bc);
}

// The lister prompts instead of writing message lines: a bad file gets its
// one ERROR line, last, and a run that lost its input says "ERROR re-run".
TEST(RastercatBadInput, RefusesBadFilesCleanly) {
  kxfix::TempDir t("rastercat-bad");
  const std::string good = kxfix::grd98_bytes(small_grid());
  struct Case {
    std::string name, bytes, answers, last;
  };
  kxfix::Grd98Fixture huge = small_grid();
  huge.word_overrides = {{8, 1 << 30}};
  kxfix::Grd98Fixture unknown = small_grid();
  unknown.word_overrides = {{8, 0x7fffffff}, {19, 3}};
  kxfix::Grd98Fixture version = small_grid();
  version.word_overrides = {{1, 12345}};
  const std::string path = t / "g.g98";
  const std::vector<Case> cases = {
      {"empty file", "", path + "\n1\n9\n", " ERROR in Header read, ios= -1"},
      {"header cut", good.substr(0, 100), path + "\n1\n9\n", " ERROR in Header read, ios= -1"},
      {"bad version", kxfix::grd98_bytes(version), path + "\n1\n9\n", " ERROR, Bad Version: 12345"},
      {"rows cut mid-row", good.substr(0, 128 + 11), path + "\n1\n9\n", " ERROR in data read, ios= -1"},
      {"row count larger than the file", kxfix::grd98_bytes(huge), path + "\n1\n9\n", " ERROR in data read, ios= -1"},
      {"unknown cell type, rows beyond the file", kxfix::grd98_bytes(unknown), path + "\n1\n9\n",
       " ERROR, Bad numType: 3"},
      {"missing file, then input ends", "", (t / "none.g98") + "\n", " ERROR re-run"},
      {"input ends at the start row", good, path + "\n", " ERROR re-run"},
      {"input ends at the end row", good, path + "\n1\n", " ERROR re-run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxfix::write_file(path, c.bytes);
    std::vector<std::string> answers;
    for (std::size_t at = 0; at < c.answers.size();) {
      const std::size_t nl = c.answers.find('\n', at);
      answers.push_back(c.answers.substr(at, nl - at));
      at = nl + 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const kxfix::ToolRun r = kxfix::run_scripted(KX_RASTERCAT, {}, answers);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_FALSE(r.lines.empty());
    // Platform question first (on hosts that cannot tell) is answered by the
    // path line too, so only the end matters.
    EXPECT_EQ(r.lines.back(), c.last) << r.output;
    int errors = 0;
    for (const auto& l : r.lines) errors += l.rfind(" ERROR", 0) == 0;
    EXPECT_EQ(errors, 1) << r.output;
  }
}

}  // namespace
