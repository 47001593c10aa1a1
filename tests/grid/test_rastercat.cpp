/*
 * Exercises the interactive grid lister list_grid end to end. Each test writes GRD98 fixture files
 * into a temporary directory and feeds the prompt answers as one newline-separated string through
 * list(). It then compares the captured text with golden output, with expected pieces, or with the
 * expected ending. The cases cover both stored byte orders, the cell types, reprompts and error
 * endings, the platform question, and paths and rows too long for one output line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.hpp"
#include "grid/rastercat.hpp"
#include "grid_files.hpp"

namespace {

// Runs list_grid on the answers as its input stream and returns everything it printed. The path
// callback reports a known platform only for "/usr/", and only when platform_known is true; with
// false, the expected outputs begin by asking for the platform.
std::string list(const std::string& answers, bool platform_known = true) {
  std::istringstream in(answers);
  std::ostringstream out;
  kx::grid::list_grid(in, out, [&](const std::string& p) { return platform_known && p == "/usr/"; });
  return out.str();
}

const std::string kIntro =
    " stdin:\n enter file-in\n Enter start row to print\n Enter end row to print\n    -----------------\n\n";

// Builds the expected header dump: words 1 to 21 each follow two spaces and precede their label.
// Words 22 to 32 are printed as 0 without reading w, so the result matches only fixtures whose
// tail words are zero.
std::string head_lines(const std::array<std::int32_t, 32>& w) {
  static const char* labels[21] = {
      " 01  version 1,000,000,001", " 02  length", " 03  dataType  1=data  2=data-density  3=grid-radius",
      " 04  latDeg", " 05  latMin", " 06  latSec", " 07  latCellSize", " 08  latNumCells", " 09  lonDeg",
      " 10  lonMin", " 11  lonSec", " 12  lonCellSize", " 13  lonNumCells", " 14  minValue", " 15  maxValue",
      " 16  gridRadius", " 17  precision   1=whole units  10=tenths of units", " 18  NaNvalue",
      " 19  numType 1=int*1 2=int*2 4=int*4 -4=real*4", " 20  waterDatum 0=Mean Sea Level 1=Local Datum",
      " 21  dataLimit Maximum cell value"};
  std::string s = " Head:\n";
  for (int i = 0; i < 21; ++i) s += "  " + std::to_string(w[static_cast<std::size_t>(i)]) + labels[i] + "\n";
  for (int i = 21; i < 32; ++i) s += "           0\n";
  return s;
}

TEST(Rastercat, OneByteGoldenInBothOrders) {
  for (bool be : {true, false}) {
    kxfix::TempDir d("grid-cat");
    kxfix::Grd98Fixture g;
    g.spec = {.latDeg = 27, .latCell = 3, .rows = 2, .lonDeg = -80, .lonCell = 3, .cols = 12, .numType = 1, .nan = -128};
    // Row 1 holds 1 to 11 then the empty cell, and row 2 holds 12 to 23: 24 points, one NaN, Min 1
    // and Max 23.
    for (int i = 1; i <= 11; ++i) g.cells.push_back(i);
    g.cells.push_back(-128);
    for (int i = 12; i <= 23; ++i) g.cells.push_back(i);
    g.big_endian = be;
    kxfix::write_grd98(d / "x.g98", g);
    std::string swap = be ? "y" : "n";  // the tests run on little-endian hosts
    // Cells print ten to a line in four-character fields after an index, so -128 fills its whole
    // field and runs into the 11 before it.
    std::string want = kIntro + " enter path-file =>\n Enter start row to print ->\n Enter end row to print ->\n" +
                       " Swap Bytes = " + swap + "\n nan= -128\n numbertype= 1\n number rows,cols= 2 12\n" +
                       head_lines(kxfix::grd98_fixture_words(g)) +
                       " Row: 1\n ->   1:   1   2   3   4   5   6   7   8   9  10\n ->  11:  11-128\n" +
                       " END-O-FILE:" + d.path() + "x.g98\n Needed Swap = " + swap +
                       "\n rows,cols,points: 2 12 24\n Min,Max: 1 23\n Number of NaN's: 1\n";
    EXPECT_EQ(list(d.path() + "x.g98\n1\n1\n"), want);
  }
}

TEST(Rastercat, CellTypesAndGroups) {
  struct C {
    int numType;
    std::vector<std::string> rowlines;
  };
  const C cases[] = {
      {2, {" ->   1:     1     2     3     4     5     6     7     8     9    10",
           " ->  11:    11    12    13    14    15    16    17    18    19    20", " ->  21:    21    22    23    24 -9999"}},
      {4, {"       1       2       3       4       5       6       7       8       9      10",
           "      11      12      13      14      15      16      17      18      19      20",
           "      21      22      23      24   -9999"}},
      {-4, {"     0.1     0.2     0.3     0.4     0.5     0.6     0.7     0.8     0.9     1.0",
            "     1.1     1.2     1.3     1.4     1.5     1.6     1.7     1.8     1.9     2.0",
            "     2.1     2.2     2.3     2.4 -9999.0"}},
  };
  for (const C& c : cases) {
    kxfix::TempDir d("grid-cat");
    kxfix::Grd98Fixture g;
    g.spec = {.latDeg = 1, .latCell = 3, .rows = 250, .lonDeg = 1, .lonCell = 3, .cols = 25, .numType = c.numType,
              .nan = -9999};
    g.cells = kxfix::grid_cells(g.spec, [&](int r, int k) {
      // The last column is empty in every row, giving 250 NaNs. Reals are k/10, and row 3 is
      // shifted down so its first cell becomes 0.1 - 12.7 = -12.6, the minimum.
      double v = k == 25 ? -9999 : (c.numType == -4 ? k / 10.0 - (r == 3 ? 12.7 : 0) : k);
      return v;
    });
    kxfix::write_grd98(d / "x.g98", g);
    std::string out = list(d.path() + "x.g98\n2\n2\n");
    std::string rows;
    for (const auto& l : c.rowlines) rows += l + "\n";
    // Field width depends on the type: six for 2-byte cells and eight for 4-byte and real cells.
    // Only the 2-byte listing carries the index prefix; rows 101 and 201 appear as bare labels.
    EXPECT_NE(out.find(" Row: 1\n" + rows + " Row: 101\n Row: 201\n END-O-FILE:"), std::string::npos) << out;
    EXPECT_NE(out.find(" rows,cols,points: 250 25 6250\n"), std::string::npos);
    EXPECT_NE(out.find(" Number of NaN's: 250\n"), std::string::npos);
    // Reals keep their fraction cut off: -12.6 gives -12.
    EXPECT_NE(out.find(c.numType == -4 ? " Min,Max: -12 2\n" : " Min,Max: 1 24\n"), std::string::npos) << out;
  }
}

TEST(Rastercat, Failures) {
  kxfix::TempDir d("grid-cat");
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 1, .latCell = 3, .rows = 2, .lonDeg = 1, .lonCell = 3, .cols = 3, .numType = 2, .nan = -1};
  // All six cells equal NaNvalue, so Min,Max keep their starting values 9999999 and -9999999 in
  // the expected tail.
  g.cells = {-1, -1, -1, -1, -1, -1};
  kxfix::write_grd98(d / "empty.g98", g);
  auto bad = g;
  // Word 1 is the version; a different value must end the listing with the Bad Version error right
  // after the header.
  bad.word_overrides = {{1, 1000000002}};
  kxfix::write_grd98(d / "bad.g98", bad);
  auto short_data = g;
  // Keeps the 128-byte header and only seven of the twelve data bytes that two rows of three
  // 2-byte cells need.
  short_data.cut_to = 128 + 7;
  kxfix::write_grd98(d / "short.g98", short_data);
  kxfix::write_file(d / "tiny.g98", "abc");
  auto type3 = g;
  // Word 19 is numType; 3 is not among the listed types, and the expected tail shows no cells
  // counted at all.
  type3.word_overrides = {{19, 3}};
  kxfix::write_grd98(d / "type3.g98", type3);
  const std::string p = d.path();
  struct C {
    std::string answers;
    std::string tail;
    bool platform = true;
  };
  // Cases with platform false begin by answering the platform question: "w" is accepted and the
  // listing completes, while "x" or no answer ends with ERROR re-run.
  const C cases[] = {
      {p + "empty.g98\n5\n1\n", " Min,Max: 9999999 -9999999\n Number of NaN's: 6\n"},
      {p + "bad.g98\n1\n1\n", "\n ERROR, Bad Version: 1000000002\n"},
      {p + "short.g98\n5\n5\n", " Row: 1\n ERROR in data read, ios= -1\n"},
      {p + "tiny.g98\n1\n1\n", " ERROR in Header read, ios= -1\n"},
      {p + "type3.g98\n1\n2\n", " Row: 1\n END-O-FILE:" + p + "type3.g98\n Needed Swap = y\n rows,cols,points: 2 3 6\n"
                                "\n Min,Max: 9999999 -9999999\n Number of NaN's: 0\n"},
      {p + "none.g98\n" + p + "empty.g98\nx\n1\n1\n", " Number of NaN's: 6\n"},
      {"", " enter path-file =>\n ERROR re-run\n"},
      {p + "empty.g98\n", " Enter start row to print ->\n ERROR re-run\n"},
      {p + "empty.g98\n1\n", " Enter end row to print ->\n ERROR re-run\n"},
      {"w\n" + p + "empty.g98\n1\n1\n", " Number of NaN's: 6\n", false},
      {"x\n", " Enter Platform (Unix or Windows) =>\n ERROR re-run\n", false},
      {"", " Enter Platform (Unix or Windows) =>\n ERROR re-run\n", false},
  };
  for (const C& c : cases) {
    std::string out = list(c.answers, c.platform);
    std::string tail = c.tail;
    // Removes the blank line the type3 tail literal carries after the points count, so that case
    // is compared without it.
    if (tail.find("rows,cols,points: 2 3 6\n\n") != std::string::npos) tail.replace(tail.find("6\n\n"), 3, "6\n");
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << c.answers << "\n" << out;
  }
  // A missing file is reported and asked for again.
  std::string out = list(p + "none.g98\n" + p + "empty.g98\n1\n1\n");
  EXPECT_NE(out.find(" enter path-file =>\n *** UNABLE TO OPEN:" + p + "none.g98\n enter path-file =>\n"), std::string::npos);
}

TEST(Rastercat, LongPathsAndWideRows) {
  kxfix::TempDir d("grid-cat");
  kxfix::Grd98Fixture g;
  // Two rows of 60001 4-byte cells, each r*100000 + k with r and k counted from 1, so Min is
  // 100001 and Max 260001.
  g.spec = {.latDeg = 1, .latCell = 3, .rows = 2, .lonDeg = 1, .lonCell = 3, .cols = 60001, .numType = 4, .nan = -1};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int k) { return r * 100000.0 + k; });
  // Pads the directory with 'a' so that dir + "/x.g" is exactly 70 characters.
  const std::string dir = d.path() + std::string(70 - d.path().size() - 4, 'a');
  kxfix::make_dirs(dir);
  kxfix::write_grd98(dir + "/x.g", g);
  // Decoy file at the path cut to 60 characters, so reading only part of the path would open the
  // wrong file.
  kxfix::write_file((dir + "/x.g").substr(0, 60), "not this one");
  // The answer has blanks after the path; the END-O-FILE line is expected to show the path without
  // them.
  std::string out = list(dir + "/x.g  \n2\n2\n");
  // A path longer than the line goes on a line of its own.
  EXPECT_NE(out.find(" END-O-FILE:\n " + dir + "/x.g\n"), std::string::npos) << out.substr(out.size() - 300);
  EXPECT_NE(out.find(" rows,cols,points: 2 60001 120002\n"), std::string::npos);
  EXPECT_NE(out.find(" Min,Max: 100001 260001\n"), std::string::npos);
  // Row 2 listed in 6001 lines, the last holding one cell.
  EXPECT_NE(out.find("  260000\n  260001\n END-O-FILE:\n"), std::string::npos) << out.substr(out.size() - 300);
}

}  // namespace
