/*
 * Runs the hydrographic download for one search key. It reads the arguments, writes the console
 * description and stops early on the key "stop"; it then opens the survey header file when a datum
 * shift may apply, and opens the datum grids and the Search Results file, whose database code must
 * match. sortem turns the Search Results lines into a sorted survey table. For each survey the
 * code opens its B93 or M93 data file, lets the datum decider choose or skip the shift, reads
 * records through Reader93 and writes them through the frame's RecordWriter, and reports the count
 * to the frame, which finishes the run.
 */
#include "sndget.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "args.hpp"
#include "datum_decision.hpp"
#include "datum_grids.hpp"
#include "datum_shift.hpp"
#include "frame.hpp"
#include "records.hpp"
#include "sortem.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"

namespace kx {

namespace {

// Installations served from the web start their software directory with
// this prefix; they get a pointer to the header page in the header-file
// error. None is configured.
constexpr std::string_view kWebInstallPrefix = "";

// The trace lists the run's settings; the two swap entries are always written as "n".
void write_trace(ToolContext& ctx, const DownloadArgs& a, std::string_view volume_id) {
  std::ostream& t = *ctx.trace.stream();
  item_line(t, "Start download d93");
  item_line(t, "swap=", "n");
  item_line(t, "outswap=", "n");
  item_line(t, "filestyle=", a.filestyle, " file_typ=", a.file_typ);
  item_line(t, "xyzsign=", a.xyzsign, " xyzunits=", a.xyzunits);
  item_line(t, "fields=", a.fields, "|");
  item_line(t, "params=", a.params, "|");
  item_line(t, "pathcd=", a.pathcd_t());
  item_line(t, "pathw=", a.pathw_t());
  item_line(t, "pathuser=", a.pathuser_t());
  item_line(t, "fileuser=", a.fileuser_t());
  item_line(t, "pathc=", a.pathc_t(), "(software)");
  item_line(t, "korect=", a.korect);
  item_line(t, "hdatum=", a.hdatum);
  item_line(t, "opsys=", "UNIX");
  item_line(t, "vol_cd=", volume_id);
  item_line(t, "key=", a.key_t());
  item_line(t, "VOL_CD:", volume_id);
}

}  // namespace

void sndget(ToolContext& ctx) {
  DownloadArgs a = read_download_args(ctx, kSndgetTexts);
  const std::string key = a.key_t();
  std::ostream& out = ctx.out;

  item_line(out, "HYD93 Download for Key:", key);
  out << "\n";
  item_line(out, "HYD93 Download for Key:", key);
  select_trace(ctx, key);

  DownloadFrame frame(ctx, a, kSndgetTexts);
  if (ctx.trace.on()) write_trace(ctx, a, "hydvyx00");
  frame.check_mode_and_type();
  write_description(ctx, frame.spec());

  // The kinds of record wanted are listed only when not all eight parameter digits are 1.
  if (a.params != "11111111") {
    item_line(out, "Downloading only records containing");
    if (a.params[0] == '1') item_line(out, "    Bathymetric Soundings");
    if (a.params[1] == '1') item_line(out, "    Hydrographic Features");
  }
  frame.write_mode_line();
  // XHO00 keeps every survey in its own datum, so no header file is opened for it.
  const bool no_datum_shift = a.hdatum == "XHO00";
  if (a.hdatum == "XHO06")
    item_line(out, "All surveys transformed to ", "North American Datum 1927         ");
  else if (a.hdatum == "XHO31")
    item_line(out, "All surveys transformed to ", "North American Datum 1983         ");
  else
    item_line(out, "All surveys remain in their original Horizontal Datum");
  out << "\n";

  // The stop key ends the run after the description and before any file is opened.
  if (key == "stop" || key == "STOP") {
    item_line(out, "stop");
    throw Stop{};
  }

  // The header file records each survey's datum decision.
  HeaderFile header;
  if (!no_datum_shift) {
    const std::string path = a.pathw_t() + key + "/" + key + ".h93";
    const bool opened = header.open(path);
    if (ctx.trace.on()) {
      item_line(*ctx.trace.stream(), "open:", path);
      item_line(*ctx.trace.stream(), "ios=", opened ? 0 : errno);
    }
    if (!opened) {
      const bool web = !kWebInstallPrefix.empty() && starts_with(a.pathc_t(), kWebInstallPrefix);
      fail(ctx, "Unable to Open Survey Headers File",
           web ? "First <a href=\"/zlm/kvrn/kd_head.Html\">Generate Documentation Headers</a>"
               : "First run KORVAN Program Retrieve Headers");
    }
  }

  DatumGrids grids;
  if (grids.open(ctx, a.pathc) < kDatumAreaCount)
    fail(ctx, "Sorry, Unable to open Horizontal Datum Files|Re-Install KORVAN", "HORIZONTAL DATUM FILES ERROR!");

  std::ifstream mgn(a.pathw_t() + key + ".mgn", std::ios::binary);
  if (!mgn)
    fail(ctx, "Sorry, Cannot find Search Results file for key:" + key + "|PLEASE CHECK KORVAN SEARCH KEY!",
         "KORVAN DOWNLOAD ERROR");
  {
    std::string first;
    if (!read_line(mgn, first)) fail(ctx, "ERROR in .mgn file read", "CHECK RESULTS FILE DOWNLOADING PROCEDURE !");
    // Columns 65-70 of the first line name the database searched; clear() drops any end-of-file
    // state so the rewind works and sortem reads the file from its first line.
    const std::string code = columns_padded(first, 65, 70);
    if (code != a.dbcode)
      fail(ctx, std::string(trim_right("ERROR, SEARCH WAS DIFFERENT DATABASE|This program is " + a.dbcode +
                                       ", SEARCH was " + code)),
           "KORVAN DOWNLOAD ERROR");
    mgn.clear();
    mgn.seekg(0);
  }
  // A single output file is opened once here; in the other modes each survey opens its own further
  // down.
  if (frame.mode() == OutMode::single) frame.open_single_output();
  SurveyTable table;
  sortem(ctx, mgn, Program::sndget, frame.mode(), table);
  // When output goes per survey, the area test is switched off by setting the polygon count to 0.
  if (frame.mode() == OutMode::surveys) table.polys.count = 0;

  DatumShift shift(grids, out);
  DatumDecider decider(ctx, shift, a.hdatum, &header);
  Reader93 reader;
  reader.set_params(a.params);
  reader.set_polygons(&table.polys);
  RecordWriter& writer = frame.writer();
  RecordFile data;
  Rec93 rec;
  const int n = table.size();
  for (int i = 0; i < n; ++i) {
    const SurveyEntry& s = table.sorted(i);
    const std::string& root = frame.volume_for(s.voldir);
    // Volume directories starting with A or B hold M93 files (soundings only, 10-byte records);
    // all others hold B93.
    const bool m93 = s.voldir[0] == 'A' || s.voldir[0] == 'B';
    const std::string_view ext = m93 ? ".m93" : ".b93";
    const std::string path = root + (m93 ? "m93/" : "b93/") + s.voldir + "/" + s.file + std::string(ext);
    // A survey whose data file does not open is skipped; the frame handles the report.
    if (!frame.open_data(path, m93 ? kM93Len : kB93Len, data)) continue;
    if (ctx.trace.on()) item_line(*ctx.trace.stream(), "opened cd .b93 file for ", s.qrsc);
    if (frame.mode() != OutMode::single) frame.open_survey_output(s.qrsc);
    if (trimmed_length(s.datum) == 0)
      fail(ctx, "Wrong Version Detected. Please Re-Run this Search!", "KORVAN Download STOP!");

    // A survey the decider turns down is skipped after its data file is closed.
    if (!decider.decide(s)) {
      data.close();
      continue;
    }
    // The shift and the datum hook are set anew for each survey, so one survey's shift never
    // carries into the next.
    reader.set_survey(decider.current().shift, decider.shifter());

    std::int64_t written = 0;
    OutputFile& o = frame.output();
    // The fast path is only taken when the reader would accept every record unchanged and the
    // output is B93 copied as file bytes or HYD93 text.
    if (!m93 && reader.passes_b93_unchanged() && (writer.copies_b93() || writer.writes_a93())) {
      // Every record is taken as it is: B93 records are copied in runs,
      // HYD93 lines made in one loop.
      written = std::max<std::int64_t>(0, std::min<std::int64_t>(s.records, data.count()));
      if (written > 0 && writer.copies_b93()) writer.write_b93_run(o, data.record(1), written, s.survey_id);
      if (written > 0 && !writer.copies_b93()) writer.write_a93_run(o, data.record(1), written, s.survey_id);
      // The line promises more records than the file holds.
      if (s.records > written) frame.read_failure(s.qrsc, ext, written + 1, -1);
    } else {
      // Record numbers start at 1; only records the reader accepts and the writer counts add to
      // written.
      for (std::int64_t r = 1; r <= s.records; ++r) {
        const unsigned char* p = data.record(r);
        if (p == nullptr) {
          // The line promises more records than the file holds.
          frame.read_failure(s.qrsc, ext, r, -1);
          break;
        }
        if (reader.read(p, m93, rec) && writer.write(o, rec, s.survey_id)) ++written;
      }
    }
    data.close();
    // The frame gets the 1-based survey number with the total and the count written.
    frame.survey_done(i + 1, n, s.qrsc, s.survey_id, written);
  }
  frame.finish();
}

}  // namespace kx
