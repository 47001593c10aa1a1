/*
 * Runs a whole inventory search in three steps that must come in order. start opens the inventory,
 * codes, outputs and criteria and writes the Search Results header; walk visits survey blocks and
 * hands each one that passes every test to the database for its lines; finish writes the totals
 * and limits and stops. TextOut buffers each output and remembers any failed write, so the close
 * reports it. The Search Results go to a temporary file that is renamed only once every output has
 * closed, and run_search deletes it on any other exit.
 */
#include "search/driver.hpp"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"
#include "support/volume.hpp"

namespace kx {

// ---------------------------------------------------------------- TextOut

bool TextOut::open(const std::string& path) {
  // Reopening resets the remembered state, so a failure on an earlier file does not carry over.
  path_ = path;
  buf_.clear();
  ok_ = true;
  os_.open(path, std::ios::binary | std::ios::trunc);
  ok_ = static_cast<bool>(os_);
  return ok_;
}

bool TextOut::flush() {
  // Lines gather in buf_ until it reaches 64 KiB or a flush; the stream state is checked only here
  // and at close.
  if (!buf_.empty()) {
    os_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }
  os_.flush();
  // ok_ only ever goes from true to false, so one failed write makes every later flush and close
  // report failure.
  if (!os_) ok_ = false;
  return ok_;
}

bool TextOut::close() {
  // A file that was never opened, or is already closed, just returns the remembered state, so a
  // second close gives the first one's result.
  if (!os_.is_open()) return ok_;
  flush();
  os_.close();
  if (os_.fail()) ok_ = false;
  return ok_;
}

// ---------------------------------------------------------------- SearchRun

SearchRun::SearchRun(ToolContext& c, const SearchDatabase& d) : ctx(c), db(d) {
  // The data box starts as the whole globe with a blank flag.
  data_box.north = 90;
  data_box.south = -90;
  data_box.west = -180;
  data_box.east = 180;
  data_box.flag = ' ';
}

void SearchRun::damaged(std::int64_t R) {
  fail(ctx, "Sorry, Inventory damaged at record " + std::to_string(R), "KORVAN SETUP ERROR!");
}

void SearchRun::too_wide(std::string_view qrsc, std::string_view survey_id) {
  mess_box(ctx, mgn_too_wide_text(qrsc, survey_id), "KORVAN Search", "DIAGNOSTIC");
}

namespace {

[[noreturn]] void cannot_write(ToolContext& ctx, const std::string& name) {
  fail(ctx, "Sorry, Cannot write file:" + name, "KORVAN SETUP ERROR!");
}
[[noreturn]] void list_misfit(ToolContext& ctx) {
  fail(ctx, "ERROR, Survey list does not fit the Inventory", "KORVAN Search ERROR!");
}

// Holds the walk's progress and the open summary group across start, walk and finish, which
// run_search calls once each, in that order.
class Walker {
 public:
  explicit Walker(SearchRun& r) : run_(r), ctx_(r.ctx) {}
  void start();
  void walk();
  [[noreturn]] void finish();

 private:
  // The criteria echo goes to standard output and to the summary and listing files, which is why
  // both files are opened before the criteria are read.
  void echo(std::string_view l) {
    ctx_.out << l << '\n';
    run_.lss.line(l);
    run_.lsl.line(l);
  }
  void move(std::int64_t& R, std::int64_t next);
  void take_pointer(std::int64_t& next, std::int64_t R, std::int64_t p) {
    // A pointer must move strictly forward and stay within the inventory, which makes the walk
    // end; at R=120, a pointer of 120, or one beyond loceof, is reported as damage.
    if (!(R < p && p <= run_.hdr.loceof)) run_.damaged(R);
    next = p;
  }
  void selected(const SurveyHead& s, const SurveyDetail& d);
  void close_group();
  void close_outputs();

  SearchRun& run_;
  ToolContext& ctx_;
  // The last progress percentage sent; a message goes out only when the percentage rises.
  int last_p_ = 0;
  bool group_open_ = false;
  std::string group_key_, group_name_;
  GroupSums group_, grand_;
  // The QRSC number of the previous search's current entry, checked against the block that entry
  // points to.
  std::string subset_qrsc_;
};

void Walker::start() {
  SearchRun& r = run_;
  const SearchDatabase& db = r.db;
  // Command line.
  if (ctx_.args.size() != 4)
    fail(ctx_, "ERROR, NEED DATA_BASE, KEY AND 2 PATH COMMAND LINE ARGUMENTS", "KORVAN Search ERROR!");
  SearchArgs& a = r.args;
  a.today = ctx_.today();
  a.database = fit(ctx_.args[0], 6);
  a.key = fit(ctx_.args[1], 8);
  // Paths are cut to kPathLen columns before trimming, so a longer path loses its tail.
  a.invpath = std::string(trim_right(fit(ctx_.args[2], kPathLen)));
  a.work = std::string(trim_right(fit(ctx_.args[3], kPathLen)));
  a.subdir = a.work + a.key_trimmed() + "/";
  // DEBUGT is tested first because a DEBUGT key also starts with DEBUG; it traces to standard
  // output, and any other DEBUG key traces to WORK + key + ".chk".
  if (starts_with(a.key, "DEBUGT")) {
    ctx_.trace.to_stream(ctx_.out);
  } else if (starts_with(a.key, "DEBUG")) {
    const std::string chk = a.work + a.key_trimmed() + ".chk";
    if (!ctx_.trace.to_file(chk)) cannot_write(ctx_, chk);
  }
  const SearchTexts& tx = db.texts();
  const std::string_view bar = tx.path_bars ? "|" : "";
  std::ostream* t = r.trace();
  if (t) {
    item_line(*t, "Start " + std::string(db.trace_label()) + " SEARCH key ", a.key, a.today);
    item_line(*t, "data_base=", a.database);
    item_line(*t, "skey=", a.key);
    item_line(*t, "inv path=", a.invpath, bar);
    item_line(*t, "work path=", a.work, bar);
    item_line(*t, "searchdata path=", a.subdir, bar);
  }
  // Inventory.
  const std::string invname = a.invpath + std::string(trim_right(a.database)) + ".inv";
  if (t) {
    if (tx.quote_inv) item_line(*t, "open INV file:'" + invname + "'");
    else item_line(*t, "open INV file:", invname);
  }
  if (!r.inv.open(invname, db.record_length())) fail(ctx_, "Sorry, I did not find the Inventory", tx.open_fail_title);
  // A header that cannot be read is reported as damage at record 1.
  if (!db.read_inv_header(r.inv, r.hdr)) r.damaged(1);
  if (t) db.trace_header(*t, r.inv, r.hdr);
  if (!inv_version_ok(r.hdr.inv_ver)) fail(ctx_, tx.version_text, tx.version_title);
  // A loc1st of 0 stops with the unsorted message; any other loc1st must lie in 2..loceof, the
  // range take_pointer also keeps.
  if (r.hdr.loc1st == 0) fail(ctx_, "Sorry, Inventory not sorted", "RUN SRTINV!");
  if (r.hdr.loc1st < 2 || r.hdr.loc1st > r.hdr.loceof) r.damaged(1);
  // Codes.
  const std::string codname = a.invpath + std::string(trim_right(a.database)) + ".cod";
  if (t && tx.trace_cod) item_line(*t, "open COD file:", codname);
  if (!r.codes.open(codname)) fail(ctx_, "Sorry, I did not find the Codes", "SETUP ERROR!");
  // Listing and summary.
  const std::string lslname = a.subdir + a.key_trimmed() + ".lsl";
  const std::string lssname = a.subdir + a.key_trimmed() + ".lss";
  if (t && tx.trace_lsl) item_line(*t, "open LSL file:", lslname, tx.lsl_end);
  // The listing and summary files must be open before input_criteria, because its echo writes into
  // both.
  if (!r.lsl.open(lslname)) cannot_write(ctx_, lslname);
  if (t) {
    item_line(*t, "Start " + std::string(db.trace_label()) + " SEARCH key ", a.key, a.today);
    if (tx.repeat_paths) {
      item_line(*t, "data_base=", a.database);
      item_line(*t, "skey=", a.key);
      item_line(*t, "inv path=", a.invpath);
      item_line(*t, "Work path=", a.work);
    }
  }
  if (!r.lss.open(lssname)) cannot_write(ctx_, lssname);
  // Criteria.
  input_criteria(ctx_, a, db.dialect(), [this](std::string_view l) { echo(l); }, r.crit);
  const Criteria& c = r.crit;
  if (t && tx.trace_polygons) {
    item_line(*t, "numpoly=", c.areas.npoly);
    for (int p = 0; p < c.areas.npoly; ++p) item_line(*t, "poly num,pts=", p + 1, c.areas.count(p));
    Fmt f;
    c.areas.for_each_vertex([&](const MgnVertex& v) {
      f.clear().lit(" ").F(v.lat, 7, 3).F(v.lon, 8, 3).I(v.poly, 3).I(v.count, 3).I(v.vertex, 3);
      *t << f.str() << '\n';
    });
  }
  // Search Results, written under a temporary name and renamed at the end, so
  // a search within a search of the same key still reads the old file and an
  // ERROR stop leaves an earlier result untouched.
  r.mgn_final = a.work + a.key_trimmed() + ".mgn";
  // mkstemp replaces the six X's with a unique suffix and creates the file with mode 0600.
  std::string tmpl = a.work + a.key_trimmed() + ".mgnXXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) cannot_write(ctx_, r.mgn_final);
  // The file gets the permissions a newly created one would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  // mgn_temp is set only once the file exists, because run_search deletes whatever it names when a
  // run fails.
  r.mgn_temp = tmpl;
  if (!r.mgn.open(r.mgn_temp)) cannot_write(ctx_, r.mgn_final);
  // Hidden volume-directory mode.
  if (tx.hidden_mode && c.hidden == "brumox") {
    Answer ans;
    mess_box(ctx_, "Search for VOLDIR?", "SAY NO UNLESS YOU WANT TO RESTRICT SEARCH!", "YESNO", ans);
    if (ans.is("YES")) {
      ctx_.out << " Enter VOLDIR or VOL to Search for (e.g. 0101 or 03) =>\n";
      ctx_.out.flush();
      std::string v;
      if (!read_line(ctx_.in, v)) {
        ctx_.out << "No answer received: input ended^KORVAN Search^ERROR\n";
        ctx_.out.flush();
        throw Stop{};
      }
      // The answer is kept 4 columns wide by fit, matching the blank default of voldir_filter.
      r.voldir_filter = fit(v, 4);
    }
  }
  // Header and vertex lines.
  MgnHeader h;
  h.title = c.title;
  h.key = a.key;
  h.npoly = c.areas.npoly;
  h.para = c.para;
  h.date = a.today;
  h.type = c.type;
  h.database = std::string(db.code());
  // The header carries the title, key, type, parameter flags and polygon count; one line per
  // vertex follows it.
  format_mgn_header(r.fmt.clear(), h);
  if (t && tx.trace_mgn_header) *t << r.fmt.view() << '\n';
  r.mgn.line(r.fmt.view());
  c.areas.for_each_vertex([&](const MgnVertex& v) {
    format_mgn_vertex(r.fmt.clear(), v);
    r.mgn.line(r.fmt.view());
  });
  db.summary_heading(r);
  // Area index.
  if (c.sign_poly == '+' && c.sign_subs != '+')
    r.area_mode = choose_area(a.invpath, db.code(), r.hdr.date_sort, c.areas, t, r.area_list);
  if (t) {
    if (tx.start_with_loc1st) item_line(*t, "START SEARCHIN HEADERS", r.hdr.loc1st);
    else item_line(*t, "START SEARCHIN HEADERS");
  }
}

// Advances R to the next block to visit, at or beyond next. In subset mode it reads the previous
// search's list, skipping entries below next so that jumps still apply, and notes each entry's
// QRSC for walk's check. Area mode reads the area list the same way; otherwise R follows the
// chain. An exhausted or unreadable list sets R to loceof, which ends the walk, and an entry past
// loceof means the list does not fit this inventory.
void Walker::move(std::int64_t& R, std::int64_t next) {
  SearchRun& r = run_;
  const std::int64_t loceof = r.hdr.loceof;
  if (r.crit.sign_subs == '+') {
    while (R < next) {
      std::string id;
      std::int64_t p = 0;
      if (r.crit.subset.next_survey_ref(subset_qrsc_, id, p) != MgnReader::Next::survey) {
        if (auto* t = r.trace(); t && !r.crit.subset.error().empty()) item_line(*t, r.crit.subset.error());
        R = loceof;
      } else {
        R = p;
      }
      if (R > loceof) list_misfit(ctx_);
    }
  } else if (r.area_mode) {
    while (R < next) {
      std::int64_t p = 0;
      R = r.area_list.next(p) ? p : loceof;
      if (R > loceof) list_misfit(ctx_);
    }
  } else {
    R = next;
  }
}

void Walker::walk() {
  SearchRun& r = run_;
  const Criteria& c = r.crit;
  const SearchDatabase& db = r.db;
  const std::int64_t loceof = r.hdr.loceof;
  const SearchTexts& tx = db.texts();
  const bool debugx = tx.debugx && r.args.key == "DEBUGX  ";
  const std::size_t nparams = static_cast<std::size_t>(db.dialect().nparams);
  // R starts at 0 so that move reaches loc1st; next holds the pointer to follow unless a jump
  // replaces it.
  std::int64_t R = 0, next = r.hdr.loc1st;
  SurveyHead s;
  SurveyDetail d;
  for (;;) {
    move(R, next);
    // Whole percent: R=250 with loceof=1000 gives 25. The check comes before the end test, so the
    // final step at loceof reports 100.
    const std::int64_t p = R * 100 / loceof;
    if (p > last_p_) {
      r.fmt.clear().I(p, 3);
      mess_box(ctx_, r.fmt.view(), "KORVAN Search Progress!", "PROGRESS");
      last_p_ = static_cast<int>(p);
    }
    if (R >= loceof) break;
    // Survey blocks start at record 2 or later, so a smaller R or an unreadable head is damage.
    if (R < 2 || !db.read_head(r.inv, R, s)) r.damaged(R);
    // In a subset walk, the block reached must carry the QRSC number that the previous results
    // listed for it.
    if (c.sign_subs == '+' && !padded_equal(s.ids.qrsc, subset_qrsc_)) list_misfit(ctx_);
    // The next_survey pointer is taken first, so a rejected survey still advances; a jump below
    // overwrites next.
    take_pointer(next, R, s.head.next_survey);
    recode_not_at_centre(s.pc, r.args.today, s.head.date_added, c.type);
    std::ostream* t = r.trace();
    if (t && debugx) item_line(*t, "START " + std::string(s.ids.qrsc) + " " + std::string(s.ids.survey_id) +
                                       " add date=", s.head.date_added);
    std::ostream* jt = tx.jump_traces ? t : nullptr;
    // Identifier tests with their jumps.
    auto ident = [&](char sign, const std::vector<std::string>& list, const char* label) -> bool {
      // A blank sign means no such group was given, and the test passes.
      if (sign == ' ') return true;
      const char v = db.idenmat(s.ids.qrsc, sign, list);
      // 'n' rejects only this survey; 'S' and 'P' also jump to the next source or project block,
      // 'X' ends the walk, and any other verdict passes.
      switch (v) {
        case 'n': return false;
        case 'S':
          take_pointer(next, R, s.head.next_source);
          if (jt) item_line(*jt, std::string(label) + " Jump ", s.ids.qrsc, " to:", next);
          return false;
        case 'P':
          take_pointer(next, R, s.head.next_project);
          if (jt) item_line(*jt, std::string(label) + " Jump ", s.ids.qrsc, " to:", next);
          return false;
        case 'X':
          next = loceof;
          if (jt) item_line(*jt, "EOF Jump ", s.ids.qrsc, " to:", next);
          return false;
        default: return true;
      }
    };
    if (!ident(c.sign_sour, c.sour, "SOUR")) continue;
    if (!ident(c.sign_qrsc, c.qrsc, "QRSC")) continue;
    // The survey-id test has no jumps: only 'y' keeps the survey.
    if (c.sign_surv != ' ' && db.idenmat(s.ids.survey_id, c.sign_surv, c.surv) != 'y') continue;
    if (c.sign_year != ' ') {
      int y1 = 0, y2 = 0;
      // Years are read from the inventory only when a YEAR group was given.
      if (!db.read_years(r.inv, R, y1, y2)) r.damaged(R);
      if (!years_overlap(y1, y2, c.year_first, c.year_last)) continue;
    }
    if (c.sign_para != ' ') {
      const char pv = paramat(c.sign_para, c.type, c.para, s.pc, nparams);
      if (t && debugx) item_line(*t, "param surv match=", std::string(1, pv));
      if (pv != 'y') continue;
    }
    // The date test always runs; with no DATE group, the range 0..99999999 lets every date
    // through.
    if (!date_in_range(s.head.date_added, c.date_first, c.date_last)) continue;
    char v = 'y';
    if (c.sign_poly != ' ') {
      if (!db.area_test(r, s, v)) r.damaged(R);
      if (v != 'y') continue;
    }
    if (!db.extra_filter(r, s, v)) r.damaged(R);
    if (v != 'y') continue;
    // detail runs last because it writes the Search Results line, which must appear only for
    // surveys that passed every test.
    if (!db.detail(r, s, v, d)) r.damaged(R);
    if (v != 'y') continue;
    selected(s, d);
  }
}

void Walker::close_group() {
  run_.db.group_lines(run_, group_name_, group_);
  grand_.add(group_);
  group_ = GroupSums{};
}

void Walker::selected(const SurveyHead& s, const SurveyDetail& d) {
  SearchRun& r = run_;
  // A group is a run of consecutive selected surveys that share the first group_key_length
  // characters of their QRSC number; a key that returned after another would open a second group.
  const std::string_view key = s.ids.qrsc.substr(0, r.db.group_key_length());
  if (!group_open_ || key != group_key_) {
    if (group_open_) close_group();
    group_open_ = true;
    group_key_ = std::string(key);
    // The group name is the codes file's name for this QRSC, cut to 15 columns; an unlisted code
    // takes the end line's name.
    group_name_ = r.codes.name_of(s.ids.qrsc, r.db.codes_layout()).substr(0, 15);
    r.db.group_heading(r, group_name_);
  }
  r.db.listing_line(r, s, d);
  group_.add(d);
}

void Walker::close_outputs() {
  SearchRun& r = run_;
  // Each output is checked as it closes, so a failed write stops the tool before the rename.
  if (!r.lsl.close()) cannot_write(ctx_, r.lsl.path());
  if (!r.lss.close()) cannot_write(ctx_, r.lss.path());
  if (!r.mgn.close()) cannot_write(ctx_, r.mgn_final);
  // The rename comes only after every output has closed; clearing mgn_temp afterwards keeps
  // run_search from deleting anything.
  if (std::rename(r.mgn_temp.c_str(), r.mgn_final.c_str()) != 0) cannot_write(ctx_, r.mgn_final);
  r.mgn_temp.clear();
  r.inv.close();
  if (r.crit.subset_open) r.crit.subset.close();
  if (r.area_list.in.is_open()) r.area_list.in.close();
}

void Walker::finish() {
  SearchRun& r = run_;
  Fmt& f = r.fmt;
  MgnLimits lim;
  // No survey was selected; the file still ends with the sentinel and a limits line computed for
  // an empty selection.
  if (!group_open_) {
    r.lsl.line(" No data with these criteria found");
    r.lss.line(" No data with these criteria found");
    r.mgn.line(kMgnSentinel);
    r.db.limits(r, false, lim);
    format_mgn_limits(f.clear(), r.db.kind(), lim);
    r.mgn.line(f.view());
    close_outputs();
    mess_box(ctx_, r.db.texts().no_data_message, "KORVAN Search", "END");
    throw Stop{};
  }
  // The last open group is closed here, since groups otherwise close only when the next one
  // begins.
  close_group();
  const std::string end_text = r.db.grand_lines(r, grand_);
  r.mgn.line(kMgnSentinel);
  r.db.limits(r, true, lim);
  format_mgn_limits(f.clear(), r.db.kind(), lim);
  r.mgn.line(f.view());
  close_outputs();
  mess_box(ctx_, std::string(trim_right(end_text)), "KORVAN Search", "END");
  throw Stop{};
}

}  // namespace

void run_search(const SearchDatabase& db, ToolContext& ctx) {
  write_banner(ctx, db.banner());
  SearchRun run(ctx, db);
  try {
    Walker w(run);
    w.start();
    w.walk();
    w.finish();
  } catch (...) {
    // Any exit other than a completed finish leaves mgn_temp set, so the unfinished Search Results
    // file is closed and deleted before the exception passes on. The Stop thrown by a completed
    // finish finds it cleared.
    if (!run.mgn_temp.empty()) {
      run.mgn.close();
      std::remove(run.mgn_temp.c_str());
    }
    throw;
  }
}

}  // namespace kx
