/*
 * Drives the trackline download from arguments to finished output. The tool reads its arguments
 * and sets up the DownloadFrame. It checks that the Search Results file was made for this database
 * and rewinds it. When asked, it opens the Carter tables, then has sortem build the survey table.
 * Each survey is then handled in volume-directory order: its .c77 file is opened with the record
 * length from its mask, and records first..last are decoded by the Uncompactor and written by the
 * frame's RecordWriter. The DownloadFrame owns the output files, the volume lookup and the
 * progress reporting, and finish closes the run.
 */
#include "trakget.hpp"

#include <fstream>

#include "args.hpp"
#include "carter.hpp"
#include "frame.hpp"
#include "records.hpp"
#include "sortem.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"

namespace kx {

namespace {

// Writes the settings block to the trace stream; swap, outswap, vol_cd and OPSYS are written as
// fixed values, not read from the arguments.
void write_trace(ToolContext& ctx, const DownloadArgs& a) {
  std::ostream& t = *ctx.trace.stream();
  t << "\n";
  item_line(t, "Start downld77");
  item_line(t, "swap=", "n");
  item_line(t, "outswap=", "n");
  item_line(t, "filestyle=", a.filestyle, " file_typ=", a.file_typ, " korect=", a.korect);
  item_line(t, "xyzsign=", a.xyzsign, " xyzunits=", a.xyzunits);
  item_line(t, "fields=", a.fields);
  item_line(t, "params=", a.params);
  item_line(t, "pathcd=", a.pathcd_t());
  item_line(t, "pathw=", a.pathw_t());
  item_line(t, "pathuser=", a.pathuser_t());
  item_line(t, "fileuser=", a.fileuser_t());
  item_line(t, "pathc=", a.pathc_t());
  item_line(t, "vol_cd=", "trkvyx00");
  item_line(t, "volumename=", kTrakgetTexts.description);
  item_line(t, "key=", a.key_t());
  item_line(t, "OPSYS=", "UNIX");
}

}  // namespace

void trakget(ToolContext& ctx) {
  DownloadArgs a = read_download_args(ctx, kTrakgetTexts);
  const std::string key = a.key_t();
  std::ostream& out = ctx.out;
  select_trace(ctx, key);

  DownloadFrame frame(ctx, a, kTrakgetTexts);
  if (ctx.trace.on()) write_trace(ctx, a);
  frame.check_mode_and_type();
  // An XYZ output needs a depth field; a z_position of 0 means the field list names none.
  if (is_xyz(frame.spec().type) && frame.spec().z_position() == 0)
    fail(ctx, "XYZ Fields Error, Please contact QRSC!", "KORVAN DOWNLOAD PROGRAM ERROR!");
  write_description(ctx, frame.spec());

  // params holds one '0' or '1' flag per data kind in kParams order. "11111111" lists nothing;
  // "10000001" lists the travel time and shot point lines.
  if (a.params != "11111111") {
    static constexpr std::string_view kParams[8] = {
        "    Bathymetry 2-way Travel Time", "    Bathymetry Corrected Depth", "    Magnetics Total Field 1",
        "    Magnetics Total Field 2",      "    Magnetics Residual Field",   "    Gravity Observed",
        "    Gravity Free Air",             "    Seismics Shot Pt Number"};
    item_line(out, "Downloading only records containing:");
    for (std::size_t i = 0; i < 8; ++i)
      if (a.params[i] == '1') item_line(out, kParams[i]);
  }
  frame.write_mode_line();
  out << "\n";

  const std::string mgn_path = a.pathw_t() + key + ".mgn";
  std::ifstream mgn(mgn_path, std::ios::binary);
  if (!mgn) {
    if (ctx.trace.on()) {
      item_line(*ctx.trace.stream(), ".mgn FILE OPEN ERROR, ios=", 2);
      item_line(*ctx.trace.stream(), "file:", mgn_path, "|");
    }
    fail(ctx, "Sorry, Cannot find Search Results File for Key:" + key + "|PLEASE CHECK KORVAN SEARCH KEY!",
         "KORVAN DOWNLOAD ERROR");
  }
  {
    std::string first;
    if (!read_line(mgn, first)) fail(ctx, "ERROR in .mgn file read", "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
    // Columns 65 to 70 of the first line, padded, carry the database code of the search that made
    // the file. It must equal this program's dbcode.
    const std::string code = columns_padded(first, 65, 70);
    if (code != a.dbcode)
      fail(ctx, std::string(trim_right("This program is " + a.dbcode + ", SEARCH was " + code)),
           "ERROR, SEARCH WAS DIFFERENT DATABASE");
    // clear resets any eof or fail state left by the first read, and seekg(0) rewinds, so sortem
    // reads the header line again from the start.
    mgn.clear();
    mgn.seekg(0);
  }
  if (frame.mode() == OutMode::single) frame.open_single_output();

  CarterTables carter(out);
  // Carter correction is used only when korect, padded, equals "CARTER"; the tables must open
  // before any survey is read.
  const bool correct = padded_equal(a.korect, "CARTER");
  if (correct && !carter.open(a.pathc_t() + "cartarea.bin", a.pathc_t() + "cartdata.bin"))
    fail(ctx, "Sorry, Unable to open Carter Correction file.", "KORVAN Setup ERROR!");

  SurveyTable table;
  sortem(ctx, mgn, Program::trakget, frame.mode(), table);
  // In surveys mode the polygon count is set to zero before the reader is given the polygons.
  if (frame.mode() == OutMode::surveys) table.polys.count = 0;
  const int n = table.size();
  if (ctx.trace.on()) item_line(*ctx.trace.stream(), "SORTED, numsurv=", n);

  Uncompactor reader;
  reader.set_params(a.params);
  reader.set_polygons(&table.polys);
  reader.set_corrector(correct ? &carter : nullptr);
  RecordWriter& writer = frame.writer();
  RecordFile data;
  Rec77 rec;
  Fmt f;
  for (int i = 0; i < n; ++i) {
    const SurveyEntry& s = table.sorted(i);
    if (ctx.trace.on()) {
      f.clear().lit(" QRSC number=").A(s.qrsc, 8).lit("  Survey id=").A(s.survey_id, 8).lit(" voldir=").A(s.voldir, 4);
      f.lit(" mask=").A(s.mask, 20);
      *ctx.trace.stream() << f.view() << "\n";
    }
    // Each survey has its own field mask, which sets the record length of its .c77 file. The
    // reader is given that mask before decoding.
    const C77Mask mask = C77Mask::parse(s.mask);
    const std::size_t reclen = mask.record_length();
    const std::string& root = frame.volume_for(s.voldir);
    const std::string path = root + "c77/" + s.voldir + "/" + s.file + ".c77";
    // A survey whose data file cannot be opened is skipped without a survey_done report.
    if (!frame.open_data(path, reclen, data)) continue;
    if (frame.mode() != OutMode::single) frame.open_survey_output(s.qrsc);
    reader.set_mask(mask);
    // The record is reset to missing once per survey, before its first record is read.
    rec.set_missing();
    std::int64_t written = 0;
    OutputFile& o = frame.output();
    // first and last are 1-based and inclusive. data.record returns null for a number the file
    // does not hold.
    for (std::int64_t r = s.first; r <= s.last; ++r) {
      const unsigned char* p = data.record(r);
      if (p == nullptr) {
        // The line names records the file does not hold.
        frame.read_failure(s.qrsc, ".c77", r, -1);
        break;
      }
      // A record counts as written only when the reader accepts it and the writer writes it.
      if (reader.read(p, rec) && writer.write(o, rec, s.survey_id)) ++written;
    }
    data.close();
    // i + 1 and n give the 1-based position in the sorted list for the progress line.
    frame.survey_done(i + 1, n, s.qrsc, s.survey_id, written);
  }
  frame.finish();
}

}  // namespace kx
