/*
 * Tests the GRD98 codec. It covers 128-byte header encoding and decoding with byte-order
 * detection, and cell encoding and decoding for numTypes 1, 2 and 4 (signed integers of that many
 * bytes) and -4 (floats). It also covers edge arithmetic in minutes and the building of tile ids
 * and file names. Fixture bytes are read back through the module, and encoding must reproduce the
 * same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "grid/grd98.hpp"
#include "grid/inventory.hpp"
#include "grid_files.hpp"

using namespace kx::grid;
using kx::ByteOrder;

namespace {

// The fixture's bytes, read back through the module, give the fixture's
// values for every cell type, byte order and header choice.
TEST(Grd98, CellsReadBackInEveryTypeAndOrder) {
  for (int nt : {1, 2, 4, -4})
    for (bool be : {true, false})
      for (bool header : {true, false}) {
        SCOPED_TRACE(testing::Message() << "numType " << nt << " big " << be << " header " << header);
        kxfix::Grd98Fixture g;
        g.spec = {.latDeg = 27, .latCell = 3, .rows = 2, .lonDeg = -80, .lonCell = 3, .cols = 3, .numType = nt,
                  .nan = -128};
        // The values fit a signed byte and include the nan value -128. Reals add fractions and
        // 1e6, and the 4-byte case replaces cell 5 with -2000000000 to use the full width.
        g.cells = {-128, -1, 127, 5, -2, 100};
        if (nt == -4) g.cells = {-128, -1.5, 127.25, 5, -2, 1e6};
        if (nt == 4) g.cells[5] = -2000000000;
        g.big_endian = be;
        g.header = header;
        std::string bytes = kxfix::grd98_bytes(g);
        auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        ByteOrder order = be ? ByteOrder::big : ByteOrder::little;
        // With a header, detection must find the fixture's order and words; the cells then start
        // 128 bytes in.
        if (header) {
          ByteOrder got;
          auto h = decode_header_detect(p, bytes.size(), &got);
          ASSERT_TRUE(h);
          EXPECT_EQ(got, order);
          EXPECT_EQ(h->words(), kxfix::grd98_fixture_words(g));
          EXPECT_EQ(h->numType, nt);
          p += 128;
        }
        if (nt == -4) {
          float v[6];
          decode_cells(p, 6, order, v);
          for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], static_cast<float>(g.cells[i]));
          unsigned char back[24];
          encode_cells(v, 6, order, back);
          // Encoding the decoded floats must reproduce the file bytes exactly.
          EXPECT_EQ(0, std::memcmp(back, p, 24));
        } else {
          std::int32_t v[6];
          decode_cells(p, 6, nt, order, v);
          for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], static_cast<std::int32_t>(g.cells[i])) << i;
          unsigned char back[24];
          encode_cells(v, 6, nt, order, back);
          // Only 6*cell_bytes bytes are compared, since 1- and 2-byte types use part of the
          // 24-byte buffer.
          EXPECT_EQ(0, std::memcmp(back, p, 6 * static_cast<std::size_t>(cell_bytes(nt))));
        }
      }
}

TEST(Grd98, HeaderBytesPinned) {
  Grd98Header h;
  h.latDeg = 27;
  h.latCellSize = 3;
  h.latNumCells = 1201;
  h.lonDeg = -80;
  h.NaNvalue = -32768;
  unsigned char b[128];
  encode_header(h, ByteOrder::big, b);
  const unsigned char want[] = {0x3B, 0x9A, 0xCA, 0x01, 0, 0, 0, 0x80, 0, 0, 0, 1, 0, 0, 0, 27,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x04, 0xB1,
                                0xFF, 0xFF, 0xFF, 0xB0};
  EXPECT_EQ(0, std::memcmp(b, want, sizeof want));
  EXPECT_EQ(b[4 * 17 + 2], 0x80);  // NaNvalue -32768 = FF FF 80 00
  // Little-endian reverses word 0's bytes, and decoding in that order returns the same header.
  encode_header(h, ByteOrder::little, b);
  const unsigned char le[] = {0x01, 0xCA, 0x9A, 0x3B};
  EXPECT_EQ(0, std::memcmp(b, le, 4));
  EXPECT_EQ(decode_header(b, ByteOrder::little), h);
}

TEST(Grd98, NotGrd98AndShortBuffers) {
  // Only the last byte of word 0 differs from a valid header, so grd98_order finds no order and
  // detection fails.
  unsigned char b[128] = {0x3B, 0x9A, 0xCA, 0x02};
  EXPECT_FALSE(grd98_order(b));
  EXPECT_FALSE(decode_header_detect(b, 128));
  Grd98Header h;
  encode_header(h, ByteOrder::big, b);
  EXPECT_TRUE(decode_header_detect(b, 128));
  // One byte short of a header is refused.
  EXPECT_FALSE(decode_header_detect(b, 127));
  // The raw decode reads in the order asked, whatever word 1 says.
  auto w = decode_words_raw(b, ByteOrder::little);
  // A big-endian word 1 read little-endian becomes 0x80000000, returned signed as -2147483648.
  EXPECT_EQ(w[1], 0x80000000 - 0x100000000LL);
}

TEST(Grd98, OneByteCellsAreSigned) {
  // One-byte cells are sign-extended: 0x80 gives -128 and 0xFF gives -1.
  const unsigned char b[] = {0x80, 0x7F, 0xFF};
  std::int32_t v[3];
  decode_cells(b, 3, 1, ByteOrder::big, v);
  EXPECT_EQ(v[0], -128);
  EXPECT_EQ(v[1], 127);
  EXPECT_EQ(v[2], -1);
}

TEST(Grd98, Edges) {
  struct C {
    int latDeg, latMin, latCell, rows, lonDeg, lonMin, lonCell, cols;
    int south, east;
    bool passes;
  };
  // Case 1: 1201 rows of 3 s span 3600 s, or 60 minutes, so the south edge is 27*60-60 = 1560. The
  // east edge is -4800+60 = -4740. Case 2's east edge is 10740 + 2*60 = 10860, past 10800, so it
  // passes 180. Case 3's 10800 exactly does not.
  const C cases[] = {
      {27, 0, 3, 1201, -80, 0, 3, 1201, 1560, -4740, false},
      {-30, -30, 60, 31, 179, 0, 3600, 3, -1860, 10860, true},
      {10, 0, 7, 10, 180, 0, 60, 1, 600 - 1, 10800, false},  // 63 s: 1 whole minute
      {0, 0, 3600, 2, -1, -30, 60, 31, -60, -60, false},
  };
  for (const C& c : cases) {
    Grd98Header h;
    h.latDeg = c.latDeg;
    h.latMin = c.latMin;
    h.latCellSize = c.latCell;
    h.latNumCells = c.rows;
    h.lonDeg = c.lonDeg;
    h.lonMin = c.lonMin;
    h.lonCellSize = c.lonCell;
    h.lonNumCells = c.cols;
    EXPECT_EQ(south_edge_min(h), c.south);
    EXPECT_EQ(east_edge_min(h), c.east);
    EXPECT_EQ(passes_180(east_edge_min(h)), c.passes);
  }
  // split_minutes puts the sign on both parts: -1830 becomes -30 degrees and -30 minutes.
  EXPECT_EQ(split_minutes(-1830).deg, -30);
  EXPECT_EQ(split_minutes(-1830).min, -30);
  EXPECT_EQ(split_minutes(1560).deg, 26);
  EXPECT_EQ(split_minutes(1560).min, 0);
}

TEST(Grd98, TileIds) {
  struct C {
    int lat, lon;
    const char* id;
  };
  // The letter after the prefix follows the signs: north-west gives 'a', north-east 'b', latitude
  // 0 with eastern longitude 'c', south-west 'd'. Then come the absolute latitude in two digits
  // and longitude in three.
  const C cases[] = {{26, -79, "gna26079"}, {0, 10, "gnc00010"}, {1, -1, "gna01001"},
                     {-1, -1, "gnd01001"},  {0, 0, "gnc00000"},  {45, 179, "gnb45179"}};
  for (const C& c : cases) EXPECT_EQ(get_qrscid(c.lat, c.lon, "gn"), c.id);
  // Version V10 names the file .g03 and V09 names it .g98; the mask names keep the stem and swap
  // in .rad or .den.
  EXPECT_EQ(tile_file_name("gna27080", "V10"), "gna27080.g03");
  EXPECT_EQ(tile_file_name("gna27080", "V09"), "gna27080.g98");
  EXPECT_EQ(volume_path("/mnt/cd/", "volgrd01", "griddata", "gna27080.g98"), "/mnt/cd/volgrd01/griddata/gna27080.g98");
  EXPECT_EQ(radius_mask_name("gna27080.g03"), "gna27080.rad");
  EXPECT_EQ(density_mask_name("gna27080.g98"), "gna27080.den");
}

}  // namespace
