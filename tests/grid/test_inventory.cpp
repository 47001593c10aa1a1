/*
 * Tests read_inventory, which parses a database's .inv lines of "set _key value" into a
 * GridDatabase, and get_volumeid, which finds a tile's volume in it. read_inv runs the reader
 * inside run_in_context, so a refusal leaves completed false and its messages are checked from the
 * split output.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.hpp"
#include "grid/inventory.hpp"
#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "support/fields.hpp"
#include "support/message.hpp"

using namespace kx::grid;

namespace {

struct InvRun {
  kxfix::ToolRun run;
  GridDatabase db;
  bool completed = false;
};

// db is taken in so a test can start from a database already read, as happens for a following
// database.
InvRun read_inv(const std::vector<std::string>& lines, GridDatabase db = {}) {
  kxfix::TempDir d("grid-inv");
  kxfix::write_inventory(d.path(), "grddb1", lines);
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  InvRun r;
  r.db = std::move(db);
  kx::run_in_context(ctx, [&](kx::ToolContext& c) {
    read_inventory(c, d.path(), "grddb1", r.db);
    r.completed = true;
  });
  r.run = kxfix::split_output(out.str());
  return r;
}

TEST(Inventory, ReadsColumns) {
  kxfix::InvSpec s;
  s.latcell = 30;
  s.tiles = {{"gna27080", "VOLGRD01", "V10"}, {"gna27079", "VOLGRD02", "V09"}};
  auto lines = kxfix::inventory_lines(s);
  lines.push_back("set _blocksize 1 ");  // a later line of a key replaces the value
  InvRun r = read_inv(lines);
  ASSERT_TRUE(r.completed) << r.run.output;
  // dbname is padded to 38 characters and grid ids to 12; volume and version are joined by one
  // blank. loncellsize 3 is the spec's own value, since only latcell was changed.
  EXPECT_EQ(r.db.dbname, kx::fit("Test Relief", 38));
  EXPECT_EQ(r.db.blocksize, 1);
  EXPECT_EQ(r.db.latcellsize, 30);
  EXPECT_EQ(r.db.loncellsize, 3);
  EXPECT_EQ(r.db.prefix, "gn");
  ASSERT_EQ(r.db.grids.size(), 2u);
  EXPECT_EQ(r.db.grids[0].id, "gna27080    ");
  EXPECT_EQ(r.db.grids[0].volume, "VOLGRD01 V10");

  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  // The match prints the id and inventory line, lower-cases the volume id, and adds the volume's
  // display name.
  auto hit = get_volumeid(ctx, r.db, "gna27080");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volid, "volgrd01");
  EXPECT_EQ(hit->version, "V10");
  EXPECT_EQ(hit->name, "Test Relief Vol. 01");
  EXPECT_EQ(out.str(), " matched:gna27080    gna27080    VOLGRD01 V10\n");
  // A tile not listed gives an empty result.
  EXPECT_FALSE(get_volumeid(ctx, r.db, "gna26080"));
}

TEST(Inventory, Failures) {
  const std::string title = "KORVAN INV FILE ERROR!";
  auto base = kxfix::inventory_lines(kxfix::InvSpec{});
  struct C {
    std::vector<std::string> lines;
    std::string text;
  };
  std::vector<std::string> many = base;
  // 501 grid lines on top of the base ones exceed the limit, and the refusal quotes the line that
  // went over.
  for (int i = 0; i < 501; ++i) many.push_back("set _grids gna27080  VOLGRD01 V09");
  auto with = [&](std::string extra) {
    auto l = base;
    l.push_back(std::move(extra));
    return l;
  };
  // Each refusal quotes the offending line padded to 80 characters. An empty line is UNKNOWN, a
  // zero cell size or a blank id is BAD VALUE, and dropping base[3] reports the first key left
  // unset.
  const C cases[] = {
      {with(""), "INV UNKNOWN:" + std::string(80, ' ')},
      {with("set _gridz x"), "INV UNKNOWN:" + kx::fit("set _gridz x", 80)},
      {with("set _blocksize x"), "INV BAD VALUE:" + kx::fit("set _blocksize x", 80)},
      {with("set _latcellsize 0"), "INV BAD VALUE:" + kx::fit("set _latcellsize 0", 80)},
      {with("set _grids           VOLGRD01 V09"), "INV BAD VALUE:" + kx::fit("set _grids           VOLGRD01 V09", 80)},
      {many, "INV TOO MANY GRIDS:" + kx::fit("set _grids gna27080  VOLGRD01 V09", 80)},
      {{base[0], base[1], base[2], base[4]}, "INV MISSING:set _loncellsize"},
  };
  for (const C& c : cases) {
    InvRun r = read_inv(c.lines);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(gridtest::last_text(r.run), c.text + "^" + title + "^ERROR");
  }
  // Values carry over from the previous database.
  InvRun first = read_inv(base);
  // Only a grid line is given; every other key comes from the first database, so reading
  // completes.
  InvRun second = read_inv({"set _grids gna27080  VOLGRD01 V09"}, first.db);
  EXPECT_TRUE(second.completed) << second.run.output;
  EXPECT_EQ(second.db.grids.size(), 1u);
}

TEST(Inventory, Unopenable) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  GridDatabase db;
  kx::run_in_context(ctx, [&](kx::ToolContext& c) { read_inventory(c, "/nonexistent/", "grddb1", db); });
  // The path is the directory with the database name and ".inv" appended, and the message goes out
  // before the run stops.
  EXPECT_EQ(out.str(), "UNABLE TO OPEN:/nonexistent/grddb1.inv^KORVAN INV FILE ERROR!^ERROR\n");
}

}  // namespace
