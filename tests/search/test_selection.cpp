/*
 * Checks the selection helpers against answers worked out independently. idenmat, which rules on
 * an identifier against a sorted list of source, project and full-identifier entries, gets a
 * random comparison with a plain oracle and a fixed table. Its jump verdicts are checked by
 * walking the sorted inventory and confirming that no skipped identifier could have been selected.
 * The parameter-code tables, code recoding and the year and date range tests are checked case by
 * case.
 */
#include <gtest/gtest.h>

#include <random>

#include "search/selection.hpp"
#include "support/fields.hpp"

namespace {

using kx::idenmat;

// What idenmat must answer, from its meaning rather than its steps.
bool entry_matches(const std::string& id, const std::string& e) {
  // An entry whose last six characters are blank names a whole source (its first two characters),
  // one with four trailing blanks names a project (its first four), and any other entry must equal
  // the identifier.
  if (e.substr(2) == "      ") return id.compare(0, 2, e, 0, 2) == 0;
  if (e.substr(4) == "    ") return id.compare(0, 4, e, 0, 4) == 0;
  return id == e;
}
char oracle(const std::string& id, char sign, const std::vector<std::string>& list) {
  bool match = false;
  for (const auto& e : list) match = match || entry_matches(id, e);
  // For any sign other than '+' the list excludes, so a match gives 'n' and no match 'y';
  // exclusion never yields a jump.
  if (sign != '+') return match ? 'n' : 'y';
  if (match) return 'y';
  return '?';  // a failing verdict; which jump is checked separately
}

TEST(Idenmat, AgreesWithOracleAndJumpsAreSafe) {
  // The fixed seed gives the same identifiers and lists on every run; with only three letters,
  // shared two- and four-character prefixes are common, so source and project entries match many
  // identifiers.
  std::mt19937 rng(7);
  const std::string alpha = "AB0";
  auto rand_id = [&]() {
    std::string s;
    for (int i = 0; i < 8; ++i) s += alpha[rng() % alpha.size()];
    return s;
  };
  // Every id over the alphabet's first 5 characters (rest fixed) as the inventory.
  std::vector<std::string> ids;
  // 400 draws from the 6561 possible identifiers, with duplicates allowed; sorting gives the order
  // that idenmat's jumps rely on.
  for (int i = 0; i < 400; ++i) ids.push_back(rand_id());
  kx::sort_identifiers(ids);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::string> list;
    // Zero to four entries; an empty list exercises the cases where '+' selects nothing and '-'
    // selects everything.
    const int n = static_cast<int>(rng() % 5);
    for (int k = 0; k < n; ++k) {
      std::string e = rand_id();
      const int kind = static_cast<int>(rng() % 3);
      if (kind == 0) e = e.substr(0, 2) + "      ";
      if (kind == 1) e = e.substr(0, 4) + "    ";
      list.push_back(e);
    }
    // idenmat needs a sorted list; the Table test shows a wrong verdict otherwise.
    kx::sort_identifiers(list);
    for (char sign : {'+', '-'}) {
      for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        const char v = idenmat(id, sign, list);
        const char o = oracle(id, sign, list);
        if (o != '?') {
          ASSERT_EQ(v, o) << id << " sign " << sign;
          continue;
        }
        ASSERT_TRUE(v == 'n' || v == 'S' || v == 'P' || v == 'X') << id;
        // A jump may skip only ids that cannot match.
        std::size_t len = v == 'S' ? 2 : v == 'P' ? 4 : v == 'X' ? 8 : 0;
        if (len == 0) continue;
        for (std::size_t j = i + 1; j < ids.size(); ++j) {
          // For S and P the scan stops at the first id with a different prefix; for X it runs to
          // the end of the inventory.
          if (v != 'X' && ids[j].compare(0, len, id, 0, len) != 0) break;
          ASSERT_NE(oracle(ids[j], '+', list), 'y') << id << " jump " << v << " skips " << ids[j];
        }
      }
    }
  }
}

TEST(Idenmat, Table) {
  struct C {
    std::string id;
    char sign;
    std::vector<std::string> list;
    char want;
  };
  // Worked cases: BB lies between sources AA and CC, so the rest of BB is skipped ('S'); DD is
  // past every entry ('X'); AA01 comes before project AA02 ('P'); AA010001 comes before the full
  // entry AA010005, so only it is rejected ('n'); AA010006 is past that entry ('X').
  const std::vector<C> cases = {
      {"BB000001", '+', {"AA      ", "CC      "}, 'S'},
      {"DD000001", '+', {"AA      ", "CC      "}, 'X'},
      {"AA010001", '+', {"AA02    "}, 'P'},
      {"AA020001", '+', {"AA02    "}, 'y'},
      {"AA020001", '-', {"AA02    "}, 'n'},
      {"AA010001", '+', {"AA010005"}, 'n'},
      {"AA010005", '+', {"AA010005"}, 'y'},
      {"AA010005", '-', {"AA010005"}, 'n'},
      {"AA010005", ' ', {"AA010005"}, 'n'},  // any sign but "+" excludes
      {"AA010006", '+', {"AA010005"}, 'X'},
      {"AA010001", '+', {}, 'X'},
      {"AA010001", '-', {}, 'y'},
      {"\xC1" "A000001", '+', {"ZZ      "}, 'X'},  // unsigned bytes: 0xC1 above "Z"
  };
  for (const auto& c : cases) EXPECT_EQ(idenmat(c.id, c.sign, c.list), c.want) << c.id << " " << c.sign;
  // An unsorted list gives wrong verdicts; sorted it selects both sources.
  std::vector<std::string> l = {"CC      ", "AA      "};
  // With CC first the verdict is 'S', which skips source AA even though the list names it.
  EXPECT_EQ(idenmat("AA000001", '+', l), 'S');
  kx::sort_identifiers(l);
  EXPECT_EQ(idenmat("AA000001", '+', l), 'y');
  EXPECT_EQ(idenmat("CC000001", '+', l), 'y');
}

TEST(Params, TypeAcceptsTable) {
  // Each want row is one code and each character one type, in this order; 'y' accepts and '0'
  // rejects. For example, row 7 "000yyyy" accepts code 7 only under INCL, ONLY, blank and XXXX,
  // and the last two columns accept every code.
  const char* types[] = {"ANAL", "DIGI", "BOTH", "INCL", "ONLY", "    ", "XXXX"};
  // Rows: codes 0-9; columns: types above.
  const char* want[] = {"00000yy", "y0yy0yy", "0yyy0yy", "yyyy0yy", "y0yy0yy",
                        "0yyy0yy", "yyyy0yy", "000yyyy", "000yyyy", "000y0yy"};
  for (int c = 0; c <= 9; ++c)
    for (int t = 0; t < 7; ++t)
      EXPECT_EQ(kx::type_accepts(types[t], c), want[c][t] == 'y') << "code " << c << " type " << types[t];
}

TEST(Params, ParamatTable) {
  std::array<int, 12> none{}, all{}, first{};
  all.fill(1);
  first[0] = 1;
  // Parameter 0 has code 1 and parameter 1 has code 2, and `first` flags only parameter 0. ANAL
  // accepts code 1, giving 'y', while DIGI rejects it, giving 'n'. With every parameter flagged,
  // the '+' union lets DIGI accept parameter 1's code 2.
  const kx::ParamCodes codes = kx::decode_codes("120000000");
  EXPECT_EQ(kx::paramat('+', "ANAL", first, codes), 'y');
  EXPECT_EQ(kx::paramat('+', "DIGI", first, codes), 'n');
  EXPECT_EQ(kx::paramat('+', "DIGI", all, codes), 'y');   // union: magnetics digital
  EXPECT_EQ(kx::paramat('-', "DIGI", all, codes), 'n');   // intersection
  // An empty flag set gives 'n' under union and 'y' under intersection.
  EXPECT_EQ(kx::paramat('+', "BOTH", none, codes), 'n');  // nothing flagged
  EXPECT_EQ(kx::paramat('-', "BOTH", none, codes), 'y');
  EXPECT_EQ(kx::paramat('+', "ONLY", all, codes), 'n');   // no 7 or 8
  // Blank and unrecognised types accept code 0, so all-zero codes still select.
  EXPECT_EQ(kx::paramat('+', "    ", all, kx::decode_codes("000000000")), 'y');  // unknown TYPE keeps y
  // The space decodes to 0, and the 7 in third place is a code that ONLY accepts.
  EXPECT_EQ(kx::paramat('+', "ONLY", all, kx::decode_codes("0 7000000")), 'y');
}

TEST(Params, ParPpTable) {
  const char* types[] = {"ANAL", "DIGI", "BOTH", "INCL", "ONLY", "    "};
  // digit for codes 1-8 per type ('.' = unchanged)
  const char* want[] = {"1.12.2..", ".11.22..", "111222..", "11122234", "......34", "111222.."};
  for (int t = 0; t < 6; ++t)
    for (int c = 1; c <= 8; ++c) {
      // A digit left at 9 means par_pp made no change ('.' in the table). For example, INCL maps
      // codes 7 and 8 to 3 and 4, and ANAL leaves codes 2 and 5 alone.
      int d = 9;
      kx::par_pp(types[t], c, d);
      const char w = want[t][c - 1];
      EXPECT_EQ(d, w == '.' ? 9 : w - '0') << types[t] << " code " << c;
    }
}

TEST(Params, ParamPp) {
  std::array<int, 12> none{}, all{};
  all.fill(1);
  // Column 2 from parameters 1 (code 4) and 8 (code 1): unflagged takes code 1
  // first, flagged the larger digit.
  kx::ParamCodes c = kx::decode_codes("400000010");
  EXPECT_EQ(kx::param_pp("BOTH", none, c), (std::array<int, 6>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(kx::param_pp("BOTH", all, c), (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
  // Codes 2, 3, 5, 6 and 7 sit in parameters 1, 2, 4, 5 and 6; only INCL turns the 7 into a 3 in
  // the last column, matching par_pp's INCL digit for code 7.
  c = kx::decode_codes("023056700");
  EXPECT_EQ(kx::param_pp("BOTH", all, c), (std::array<int, 6>{1, 0, 1, 1, 2, 2}));
  EXPECT_EQ(kx::param_pp("INCL", all, c), (std::array<int, 6>{1, 0, 1, 1, 2, 3}));
  EXPECT_EQ(kx::param_pp("ONLY", none, c), (std::array<int, 6>{1, 0, 0, 0, 0, 3}));
  // A blank type ignores codes 7 and 8 in par_pp, so only the leading 1 remains.
  EXPECT_EQ(kx::param_pp("    ", all, kx::decode_codes("780000000")), (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
}

TEST(Params, RecodingAndRanges) {
  kx::ParamCodes c = kx::decode_codes("123456789");
  kx::ParamCodes r = c;
  // Equal dates leave the codes alone, and so does BOTH with different dates; ONLY maps codes 1-3
  // to 7 and 4-6 to 8, and keeps 7, 8 and 9.
  kx::recode_not_at_centre(r, 20240101, 20240101, "INCL");  // added today: at the centre
  EXPECT_EQ(r, c);
  kx::recode_not_at_centre(r, 20240101, 20240102, "BOTH");
  EXPECT_EQ(r, c);
  kx::recode_not_at_centre(r, 20240101, 20240102, "ONLY");
  EXPECT_EQ(r, (kx::ParamCodes{7, 7, 7, 8, 8, 8, 7, 8, 9}));
  // Blanks and non-digits decode to 0, and a short string is padded with zeros to nine codes.
  EXPECT_EQ(kx::decode_codes(" 1x"), (kx::ParamCodes{0, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Both range tests include their ends: a shared boundary year counts as overlap, and both
  // bounding dates are in range.
  EXPECT_TRUE(kx::years_overlap(1980, 1985, 1985, 1990));
  EXPECT_TRUE(kx::years_overlap(1990, 1995, 1985, 1990));
  EXPECT_FALSE(kx::years_overlap(1980, 1984, 1985, 1990));
  EXPECT_FALSE(kx::years_overlap(1991, 1995, 1985, 1990));
  EXPECT_TRUE(kx::date_in_range(20240101, 20240101, 20240131));
  EXPECT_TRUE(kx::date_in_range(20240131, 20240101, 20240131));
  EXPECT_FALSE(kx::date_in_range(20240201, 20240101, 20240131));
}

}  // namespace
