/*
 * Reads the criteria file group by group. Each group begins with a line whose column 1 holds the
 * sign and columns 2-5 the group word, and its data lines follow. A group stores its values in
 * Criteria, replacing those of an earlier group with the same word, and echoes a readable account
 * through the caller's EchoLine. A Reader wraps the stream, so running out of lines inside a
 * group, a bad number or too many identifiers all stop the tool with the same ERROR line. The file
 * must close with an END group, and the identifier lists are sorted only after it, so the echoes
 * and traces keep file order.
 */
#include "search/criteria.hpp"

#include <fstream>

#include "search/selection.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"

namespace kx {

// Trailing blanks of the 8-column key are dropped so it can build names such as WORK + key +
// ".cri".
std::string SearchArgs::key_trimmed() const { return std::string(trim_right(key)); }

// Only the first nine of the twelve PARA columns are tested and echoed; the three empty names only
// fill the array.
const CriteriaDialect kTrackCriteria{
    9,
    {" bathymetry", " magnetics", " gravity", " single channel seismic reflection", " cdp seismic reflection",
     " side scan sonar", " seismic refraction", " multibeam bathymetry", " digital shot-pt navigation", "", "",
     ""}};

// Splits yyyymmdd by division: 12345678 gives 1234, then 123456 % 100 = 56, then 78, written as
// 1234/56/78 with the middle and last parts zero-padded to two digits.
void format_date_slashes(Fmt& f, std::int32_t d) {
  f.I(d / 10000, 4).lit("/").I((d / 100) % 100, 2, 2).lit("/").I(d % 100, 2, 2);
}

namespace {

constexpr std::string_view kCritError = "ERROR IN CRITERIA SELECTION FILE";
constexpr std::string_view kCritTitle = "RE-DO CRITERIA SELECTION!";

// Bundles the tool context, the criteria stream and the echo, so group parsing can refuse the file
// or echo a line without passing all three around.
class Reader {
 public:
  Reader(ToolContext& ctx, std::istream& in, const EchoLine& echo) : ctx_(ctx), in_(in), echo_(echo) {}

  // The next data line of a group; a file ending there is refused.
  std::string line() {
    std::string l;
    // Only a file that ends inside a group is refused here; the caller checks what the line holds.
    if (!read_line(in_, l)) refuse("");
    return l;
  }
  // Unlike line(), end of file is handed back to the caller; input_criteria refuses it because the
  // file must close with END.
  bool group_line(std::string& l) { return read_line(in_, l); }
  [[noreturn]] void refuse(std::string_view reason) {
    std::string t(kCritError);
    // A non-empty reason, such as the one ccpoly reports, follows a '|', so the message reads
    // "ERROR IN CRITERIA SELECTION FILE|reason".
    if (!reason.empty()) t.append("|").append(reason);
    fail(ctx_, t, kCritTitle);
  }
  // write_out: an optional empty line, then one blank and the text.
  void out(bool blank_first, std::string_view text) {
    if (blank_first) echo_("");
    std::string l(" ");
    l.append(text);
    // Callers often pass text that already begins with a blank, which gives two leading blanks in
    // the echo.
    echo_(l);
  }
  // Lines already laid out in columns go to the echo unchanged.
  void spelt(std::string_view l) { echo_(l); }
  std::istream& stream() { return in_; }
  ToolContext& ctx() { return ctx_; }

 private:
  ToolContext& ctx_;
  std::istream& in_;
  const EchoLine& echo_;
};

// Null when tracing is off, so every trace write is guarded by a test of the returned pointer.
std::ostream* trace_of(ToolContext& ctx) { return ctx.trace.stream(); }

// Reads identifier lines into list until the end code (first end_len
// characters); at most kMaxIdentifiers before it.
template <typename OnLine>
void read_list(Reader& r, std::vector<std::string>& list, std::string_view end_code, std::size_t id_len,
               OnLine on_line) {
  // Clearing first makes a repeated group replace the earlier list instead of adding to it.
  list.clear();
  for (;;) {
    std::string l = r.line();
    std::string id = columns_padded(l, 1, id_len);
    // The end code is compared over exactly id_len columns, so "9999" ends a SOUR list while a
    // QRSC list needs all eight 9s.
    if (id == end_code) return;
    // The check comes before each push, so 99 identifiers are accepted and a 100th line that is
    // not the end code refuses the file.
    if (list.size() >= kMaxIdentifiers) r.refuse("");
    // Stored 8 columns wide whatever id_len is, so a 4-character source code gains four trailing
    // blanks.
    list.push_back(fit(id, 8));
    on_line(l, id);
  }
}

}  // namespace

void input_criteria(ToolContext& ctx, const SearchArgs& args, const CriteriaDialect& dialect, const EchoLine& echo,
                    Criteria& c) {
  const std::string path = args.work + args.key_trimmed() + ".cri";
  if (auto* t = trace_of(ctx)) item_line(*t, dialect.open_label, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(ctx, "Sorry, Cannot find criteria file:" + path, "WIERD ERROR!");
  Reader r(ctx, in, echo);
  Fmt f;
  std::string g;
  for (;;) {
    // A file that runs out before its END group is refused.
    if (!r.group_line(g)) r.refuse("");
    // An empty group line gives a blank sign and a word of four blanks, which falls to the
    // unknown-group branch.
    const char sign = g.empty() ? ' ' : g[0];
    // Group words are padded to four columns, so "KEY" and "END" are matched with a trailing
    // blank.
    const std::string word = columns_padded(g, 2, 5);
    if (auto* t = trace_of(ctx); t && dialect.trace_groups)
      item_line(*t, "sign=", std::string(1, sign), " criteria=", word);
    if (word == "KEY ") {
      const std::string k = columns_padded(r.line(), 1, 8);
      // Both sides are compared 8 columns wide, blank-padded, so the file must name the command
      // line's key.
      if (k != fit(args.key, 8))
        fail(ctx, "ERROR, Key Mismatch in .cri file", "arg=" + fit(args.key, 8) + " .cri=" + k);
    } else if (word == "TITL") {
      c.title = columns_padded(r.line(), 1, 24);
      f.clear().lit(" ").A(c.title, 24).lit("  * KORVAN SEARCH *   KEY:").A(args.key, 8).lit("   ");
      format_date_slashes(f, args.today);
      r.spelt(f.view());
    } else if (word == "DATA") {
      const std::string l = r.line();
      const std::string code = columns_padded(l, 1, 6);
      if (code != fit(args.database, 6))
        fail(ctx, "ERROR, DATABASE Mismatch in .cri file", "arg=" + fit(args.database, 6) + " .cri=" + code);
      r.spelt("");
      r.spelt("  DATABASE: " + columns_padded(l, 8, 55));
    } else if (word == "SUBS") {
      c.sign_subs = sign;
      c.prev_key = columns_padded(r.line(), 1, 8);
      r.spelt("");
      r.spelt("  SUBSET OF SEARCH: " + c.prev_key);
      // The file name takes the previous key up to its first blank; with no blank, find gives npos
      // and substr keeps all 8 characters.
      const std::string prev = c.prev_key.substr(0, c.prev_key.find(' '));
      constexpr std::string_view kSubsErr = "ERROR, Unable to open previous Search subset file";
      const std::string_view kSubsTitle = dialect.subs_title;
      // A second SUBS group closes the reader opened by the first before opening again.
      if (c.subset_open) c.subset.close();
      if (!c.subset.open(args.work + prev + ".mgn")) fail(ctx, kSubsErr, kSubsTitle);
      MgnHeader h;
      // Reading the header and skipping its polygon lines leaves the reader at the first survey
      // line, where the walk's subset mode begins.
      if (!c.subset.read_header(h) || !c.subset.skip_polygons(h.npoly)) {
        if (auto* t = trace_of(ctx)) item_line(*t, c.subset.error());
        fail(ctx, kSubsErr, kSubsTitle);
      }
      // Set whatever the sign; the walk follows the subset only when the sign is '+'.
      c.subset_open = true;
    } else if (word == "TYPE") {
      // A type outside the five known words is still stored but echoes nothing.
      c.type = columns_padded(r.line(), 1, 4);
      if (c.type == "ANAL") r.out(true, " searching for analog data only");
      else if (c.type == "DIGI") r.out(true, " searching for digital data only");
      else if (c.type == "BOTH") r.out(true, " searching for analog and digital data");
      else if (c.type == "INCL") r.out(true, dialect.incl_echo);
      else if (c.type == "ONLY") r.out(true, " searching only for data not at QRSC");
    } else if (word == "SOUR") {
      c.sign_sour = sign;
      // Any sign but '+', a blank included, echoes the exclude text.
      r.out(true, sign == '+' ? dialect.sour_include : dialect.sour_exclude);
      read_list(r, c.sour, "9999", 4, [&](const std::string& l, const std::string& code) {
        const std::size_t last = dialect.sour_name_last;
        // After two blanks, the 4-column code and one blank comes the name from columns
        // 6..sour_name_last; with the default of 20 it is 20 - 5 = 15 columns wide.
        f.clear().X(2).A(code, 4).X(1).A(columns_padded(l, 6, last), static_cast<int>(last - 5));
        if (dialect.sour_second_name) f.X(1).A(columns_padded(l, 22, 36), 15);
        r.spelt(f.view());
      });
      // This trace comes before the sort at the end of the reader, so it lists the codes in file
      // order.
      if (auto* t = trace_of(ctx); t && dialect.trace_sour) {
        item_line(*t, "numsour=", static_cast<int>(c.sour.size()));
        for (const auto& s : c.sour) item_line(*t, s);
      }
    } else if (word == "QRSC") {
      c.sign_qrsc = sign;
      r.out(true, sign == '+' ? " INCLUDE QRSC IDS:" : " EXCLUDE QRSC IDS:");
      // Each id is echoed after two blanks, one here and one added by out.
      read_list(r, c.qrsc, "99999999", 8, [&](const std::string&, const std::string& id) { r.out(false, " " + id); });
    } else if (word == "SURV") {
      std::string first = r.line();
      // A first line of BRUMOX turns the group into the hidden volume-directory request; the sign
      // and the survey list are left as they were, and the lines up to the end code are skipped.
      if (columns_padded(first, 1, 8) == "BRUMOX  ") {
        c.hidden = "brumox";
        while (columns_padded(first, 1, 8) != "99999999") first = r.line();
      } else {
        c.sign_surv = sign;
        r.out(true, sign == '+' ? " INCLUDE SURVEY IDS:" : " EXCLUDE SURVEY IDS:");
        c.surv.clear();
        while (columns_padded(first, 1, 8) != "99999999") {
          // The same limit as read_list: at most 99 survey ids before the end line.
          if (c.surv.size() >= kMaxIdentifiers) r.refuse("");
          c.surv.push_back(columns_padded(first, 1, 8));
          r.out(false, "  " + c.surv.back());
          first = r.line();
        }
      }
    } else if (word == "YEAR") {
      c.sign_year = sign;
      const std::string l = r.line();
      // Years come from columns 1-4 and 6-9; a field that read_int rejects refuses the file.
      auto a = read_int(columns(l, 1, 4)), b = read_int(columns(l, 6, 9));
      if (!a || !b) r.refuse("");
      c.year_first = static_cast<int>(*a);
      c.year_last = static_cast<int>(*b);
      r.spelt("");
      f.clear().lit("  INCLUDE DATA SURVEYED FROM ").I(c.year_first, 4).lit(" TO ").I(c.year_last, 4);
      r.spelt(f.view());
    } else if (word == "POLY") {
      c.sign_poly = sign;
      r.out(true, " POLYGON AREA(S):");
      ListReader lr(r.stream());
      std::string reason;
      // ccpoly reads the polygon lines from the same stream and echoes them itself; any reason it
      // gives goes into the ERROR line.
      if (!ccpoly(lr, c.areas, echo, reason)) r.refuse(reason);
    } else if (word == "PARA") {
      c.sign_para = sign;
      r.out(true, sign == '+' ? " UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):"
                              : " INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):");
      const std::string l = r.line();
      // Columns 1-12 each hold one flag; any column that read_int rejects refuses the file.
      for (std::size_t i = 0; i < 12; ++i) {
        auto v = read_int(columns(l, i + 1, i + 1));
        if (!v) r.refuse("");
        c.para[i] = static_cast<int>(*v);
      }
      // Only the first nparams flags are echoed, and only those equal to 1 that have a name.
      for (std::size_t i = 0; i < static_cast<std::size_t>(dialect.nparams); ++i)
        if (c.para[i] == 1 && !dialect.para_names[i].empty()) r.out(false, dialect.para_names[i]);
    } else if (word == "DATE") {
      c.sign_date = sign;
      const std::string l = r.line();
      // Dates come from columns 1-8 and 10-17 as yyyymmdd integers.
      auto a = read_int(columns(l, 1, 8)), b = read_int(columns(l, 10, 17));
      if (!a || !b) r.refuse("");
      c.date_first = static_cast<std::int32_t>(*a);
      c.date_last = static_cast<std::int32_t>(*b);
      r.spelt("");
      f.clear().lit("  INCLUDE SURVEYS ADDED FROM ");
      format_date_slashes(f, c.date_first);
      f.lit(" TO ");
      format_date_slashes(f, c.date_last);
      r.spelt(f.view());
    } else if (word == "END ") {
      r.spelt("");
      r.spelt("  *****************************************");
      r.spelt("");
      // END is the only normal way out of the loop, so the sort below runs only after a complete
      // file.
      break;
    } else if (word == "ERRO") {
      // An ERRO group stops the search with the criteria ERROR line and no reason.
      fail(ctx, kCritError, kCritTitle);
    } else {
      // An unknown group word gets a plain line on standard output and a Stop, not the ERROR
      // message of fail().
      ctx.out << "  BAD CRITERIA GROUP IS " << word << '\n';
      ctx.out.flush();
      throw Stop{};
    }
  }
  // The lists are sorted after the echo, so the listings show file order while the walk's tests
  // get ordered lists.
  sort_identifiers(c.sour);
  sort_identifiers(c.qrsc);
  sort_identifiers(c.surv);
}

}  // namespace kx
