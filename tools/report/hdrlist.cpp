/*
 * Lists or saves the documentation headers of every survey named in a search's .mgn results file,
 * each taken from the database's sorted inventory. The .mgn file is read twice: the first pass
 * only counts survey lines for the progress percentage. The second pass reads the header again,
 * which gives the database code, and from that the header format and the inventory. Each survey
 * pointer is then range-checked and cross-checked against the inventory's QRSC number and survey
 * id before its header is written. Errors go through fail with a message and title pair, and the
 * run ends by throwing Stop.
 */
#include "hdrlist.hpp"

#include <string>
#include <string_view>

#include "headers.hpp"
#include "search/results.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/outfile.hpp"
#include "support/text.hpp"

namespace kx {

namespace {

// Used when the .mgn file opens but its header cannot be read, on either pass.
constexpr std::string_view kMgnReadText = "ERROR in .mgn file read|CHECK RESULTS FILE DOWNLOADING PROCEDURE!";

// list writes to ctx.out, file writes to the search's header file, and both writes to both.
enum class Mode { list, file, both };

struct HdrArgs {
  std::string key;   // trimmed, at most 8 characters
  std::string key8;  // blank-padded to 8
  std::string invdir, work, subdir;
  std::string mode_text;
  Mode mode = Mode::list;
};

// Takes exactly four arguments: search key, inventory directory, work directory and output mode.
HdrArgs get_args(ToolContext& ctx) {
  if (ctx.args.size() != 4)
    fail(ctx, "ERROR, Wrong Number of Command Line Arguments!", "MUST HAVE 4 ARGUMENTS!");
  HdrArgs a;
  // The key keeps at most 8 characters of the trimmed argument, trimmed again, so "  AB12  "
  // becomes "AB12".
  a.key = trim(trim(ctx.args[0]).substr(0, 8));
  a.key8 = fit(a.key, 8);
  a.invdir = trim(ctx.args[1]);
  a.work = trim(ctx.args[2]);
  // Only the first 4 characters of the mode are compared, and case matters, so "LISTING" is taken
  // as LIST and "list" is rejected.
  a.mode_text = trim_right(trim(ctx.args[3]).substr(0, 4));
  // Appears only in the trace lines.
  a.subdir = join_trimmed({a.work, a.key, "/"});
  if (a.key.empty()) fail(ctx, "ERROR, EMPTY KEY!", "Go BACK and fill in Search Key field!");
  if (a.mode_text == "LIST") a.mode = Mode::list;
  else if (a.mode_text == "FILE") a.mode = Mode::file;
  else if (a.mode_text == "BOTH") a.mode = Mode::both;
  else fail(ctx, "ERROR, Bad Mode:" + a.mode_text, "MUST BE LIST, FILE OR BOTH!");
  return a;
}

// Skips the polygon lines after the header; any failure is a read error of
// the survey part.
void skip_polygons(ToolContext& ctx, MgnReader& r, const MgnHeader& h) {
  if (!r.skip_polygons(h.npoly)) fail(ctx, "ERROR in .mgn file read", "CHECK PROCEDURE!");
}

// The survey line count before the sentinel.
std::int64_t count_surveys(ToolContext& ctx, MgnReader& r) {
  std::string qrsc, id;
  std::int64_t pointer = 0, n = 0;
  for (;;) {
    switch (r.next_survey_ref(qrsc, id, pointer)) {
      case MgnReader::Next::survey: ++n; break;
      case MgnReader::Next::sentinel: return n;
      case MgnReader::Next::error: fail(ctx, "ERROR in .mgn file read", "CHECK PROCEDURE!");
    }
  }
}

[[noreturn]] void fail_write(ToolContext& ctx) {
  fail(ctx, "ERROR in MGD77/HYD93/ARO88 Header rec FILE write|Notify QRSC!", "KORVAN Headers");
}

}  // namespace

// A null trace stream turns every trace line off.
void hdrlist(ToolContext& ctx) {
  write_banner(ctx, "KORVAN Header Listing Program Version 4.1");
  const HdrArgs a = get_args(ctx);
  ctx.trace.select_by_key(a.key8, a.work, ctx.out);
  std::ostream* trace = ctx.trace.stream();
  if (trace) {
    item_line(*trace, "Start MGD77/HYD93/ARO88 HEADERS, key=", a.key8);
    item_line(*trace, "skey=", a.key);
    item_line(*trace, "inv path=", a.invdir);
    item_line(*trace, "work path=", a.work);
    item_line(*trace, "searchdata path=", a.subdir);
    item_line(*trace, "out_typ:", a.mode_text);
  }

  // First pass: count the survey lines.
  const std::string mgn_path = join_trimmed({a.work, a.key, ".mgn"});
  MgnReader mgn;
  if (!mgn.open(mgn_path))
    fail(ctx, "Sorry, I did not find the [Key].mgn file|No Search Results here:" + mgn_path, "KORVAN Headers");
  MgnHeader h;
  if (!mgn.read_header(h)) fail(ctx, kMgnReadText, "KORVAN Headers Error");
  skip_polygons(ctx, mgn, h);
  const std::int64_t total = count_surveys(ctx, mgn);

  // Second pass: from the top again.
  mgn.close();
  // Reopening starts from the top of the file, so the header must be read again before the
  // polygons can be skipped and survey lines reached.
  if (!mgn.open(mgn_path) || !mgn.read_header(h)) fail(ctx, kMgnReadText, "KORVAN Headers ERROR");
  mess_box(ctx, "SURVEY HEADERS FOR KEY: " + a.key8, "KORVAN Headers", "HEADER");
  HeaderFormat format;
  // The format, chosen by the first three letters of the database code, fixes the inventory's
  // record length, the labels and the output extension.
  if (!header_format_of(h.database, format)) fail(ctx, "ERROR, IMPOSSIBLE DATABASE IS " + fit(h.database, 6), "NOTIFY QRSC!");
  skip_polygons(ctx, mgn, h);

  const std::string inv_path = search_inventory_path(a.invdir, h.database);
  if (trace) item_line(*trace, "open INV file:'", inv_path);
  Inventory inv;
  InvHeader ih;
  switch (open_search_inventory(a.invdir, h.database, format, inv, ih)) {
    case InvOpen::ok: break;
    case InvOpen::missing: fail(ctx, "Sorry, I did not find the Inventory", "SETUP ERROR!");
    case InvOpen::bad_version: fail(ctx, "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!");
    case InvOpen::not_sorted: fail(ctx, "Sorry, Inventory not sorted", "RUN SRTINV!");
  }

  // Mode both sets both flags.
  const bool to_file = a.mode != Mode::list;
  const bool to_list = a.mode != Mode::file;
  const std::string hfile = header_file_path(a.work, a.key, format);
  OutFile out;
  // The header file is opened, and thus created, only when a file is wanted, and before any survey
  // is read.
  if (to_file && !out.open(hfile)) fail(ctx, "Sorry, I could not open output file:" + hfile, "Permissions?");

  std::string qrsc, id, buf;
  std::int64_t R = 0, done = 0;
  int last_percent = 0;
  Fmt pct;
  const std::size_t reclen = inv.record_length();
  for (;;) {
    const auto next = mgn.next_survey_ref(qrsc, id, R);
    if (next == MgnReader::Next::sentinel) break;
    if (next == MgnReader::Next::error) fail(ctx, "ERROR in .mgn file read", "CHECK PROCEDURE!");
    // Every inventory record from R+1 through the header's last record, as computed from the
    // record length, must exist before the header and ids are read.
    if (R < 1 || !inv.has_records(R + 1, header_last_record(reclen, R)))
      fail(ctx, "ERROR, Survey pointer outside Inventory:" + std::string(trim(qrsc)) + " " + std::to_string(R),
           "QRSC Number or Survey Id MISMATCH!");
    std::string_view inv_qrsc, inv_id;
    const std::string_view header = survey_header(inv, R);
    // An unreadable header or id block is reported like a pointer outside the inventory.
    if (!survey_ids(inv, R, inv_qrsc, inv_id) || header.empty())
      fail(ctx, "ERROR, Survey pointer outside Inventory:" + std::string(trim(qrsc)) + " " + std::to_string(R),
           "QRSC Number or Survey Id MISMATCH!");
    // The .mgn line's QRSC number and survey id must both match the inventory's, or the pointer is
    // taken to name the wrong survey.
    if (!padded_equal(qrsc, inv_qrsc) || !padded_equal(id, inv_id)) {
      // The inventory's bytes may be anything when the pointer is wrong.
      std::string text = "ERROR MISMATCH:" + fit(qrsc, 8) + " " + message_safe(inv_qrsc) + " " + fit(id, 8) + " " +
                         message_safe(inv_id);
      fail(ctx, trim_right(text), "QRSC Number or Survey Id MISMATCH!");
    }
    if (to_list) {
      // The buffer is cleared and reused for each survey.
      buf.clear();
      head_list(buf, format, header);
      ctx.out << buf;
    }
    if (to_file) {
      buf.clear();
      head_file(buf, header);
      out.write(buf);
      // Each survey's write is checked at once, so a failure stops the run at that survey.
      if (!out.good()) fail_write(ctx);
    }
    ++done;
    // The count comes from the first pass; a file that grew since then
    // cannot push the percentage past 100 or divide by zero.
    const int percent = done >= total ? 100 : static_cast<int>(100 * done / total);
    // A message goes out only when the integer percent rises; with 3 surveys these are 33, 66 and
    // 100.
    if (percent > last_percent) {
      last_percent = percent;
      pct.clear().I(percent, 3);
      mess_box(ctx, pct.view(), "KORVAN Download Progress!", "PROGRESS");
    }
  }
  mgn.close();
  inv.close();
  // A failing close is reported as a header file write failure too.
  if (to_file && !out.close()) fail_write(ctx);
  mess_box(ctx, "Headers saved in file " + a.key + std::string(header_file_extension(format)),
           "KORVAN HEADER PROGRAM COMPLETE!", "END");
  throw Stop{};
}

}  // namespace kx
