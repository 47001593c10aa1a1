/*
 * Holds the run frame shared by both download programs. The program text tables and
 * read_download_args start a run. check_mode_and_type must come before any output, since it fixes
 * spec_ and creates writer_, which survey_done, finish and the writes rely on. volume_for loads a
 * volume only when its number changes. open_data and read_failure ask the user and either return
 * or end the run through fail. survey_done counts surveys with data and raises progress messages,
 * and finish reports the totals and throws Stop.
 */
#include "frame.hpp"

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/volume.hpp"

namespace kx {

// The last number is the character count at which finish cuts its end text.
const ProgramTexts kSndgetTexts{Program::sndget, "KORVAN Hydrographic Surveys Download Program Ver 4.1", "hydvyx", "XHO Hydrographic Surveys", "HYDRO DOWNLOAD ERROR!", 200};
const ProgramTexts kTrakgetTexts{Program::trakget, "KORVAN Marine Trackline Download Program version 4.1", "trkvyx", "Marine Trackline Geophysics",
                                 "TRACKLINE DOWNLOAD ERROR!", 120};

DownloadArgs read_download_args(ToolContext& ctx, const ProgramTexts& texts) {
  write_banner(ctx, texts.banner);
  auto parsed = get_args(ctx);
  // A failed argument read stops the run with no further message here.
  if (!parsed) throw Stop{};
  if (trimmed_length(parsed->dbcode) == 0) parsed->dbcode = std::string(texts.dbcode);
  return *parsed;
}

void select_trace(ToolContext& ctx, std::string_view key) {
  if (starts_with(key, "DEBUG"))
    ctx.trace.to_stream(ctx.out);
  else
    ctx.trace.off();
}

DownloadFrame::DownloadFrame(ToolContext& ctx, const DownloadArgs& args, const ProgramTexts& texts)
    : ctx_(ctx), args_(args), texts_(texts), volume_id_(std::string(texts.dbcode) + "00"),
      volume_path_(args.pathcd_t()) {}

void DownloadFrame::check_mode_and_type() {
  auto m = parse_mode(args_.filestyle);
  if (!m) fail(ctx_, "Sorry, Unknown Output File Style:" + std::string(trim_right(args_.filestyle)), "KORVAN DOWNLOAD PROGRAM ERROR!");
  auto t = parse_out_type(args_.file_typ);
  if (!t) fail(ctx_, "Sorry, Unknown Output File Type:" + std::string(trim_right(args_.file_typ)), "KORVAN DOWNLOAD PROGRAM ERROR!");
  mode_ = *m;
  spec_.prog = texts_.prog;
  spec_.type = *t;
  spec_.fields = args_.fields;
  spec_.xyzsign = args_.xyzsign;
  spec_.xyzunits = args_.xyzunits;
  writer_ = std::make_unique<RecordWriter>(ctx_, spec_);
}

void DownloadFrame::write_mode_line() {
  switch (mode_) {
    case OutMode::single: item_line(ctx_.out, "Output Single File with all Survey Data"); break;
    case OutMode::surveys: item_line(ctx_.out, "Output Multiple Complete Survey Files"); break;
    case OutMode::multiple: item_line(ctx_.out, "Output Multiple Survey Files of Data in Search Area"); break;
  }
}

void DownloadFrame::open_single_output() {
  const std::string path = args_.pathuser_t() + args_.fileuser_t();
  if (ctx_.trace.on()) item_line(*ctx_.trace.stream(), "Open output file:", path);
  if (!out_.open(path)) {
    item_line(ctx_.out, "Output FILE OPEN ERROR, ios=", out_.file.error());
    fail(ctx_, "Sorry, Unable to Create Output File:" + args_.fileuser_t(), "OUTPUT FILE OPEN ERROR!");
  }
}

void DownloadFrame::open_survey_output(std::string_view qrsc) {
  const std::string name = std::string(qrsc) + std::string(type().ext);
  const std::string path = args_.pathuser_t() + name;
  if (ctx_.trace.on()) item_line(*ctx_.trace.stream(), "Open output file:", path);
  if (!out_.open(path))
    fail(ctx_, std::string(trim_right("Sorry, Unable to Create Output File: " + name)), "OUTPUT FILE OPEN ERROR!");
}

const std::string& DownloadFrame::volume_for(std::string_view voldir) {
  const std::string_view number = voldir.substr(0, 2);
  // Characters 6-7 of the id hold the volume number, following the six-character database code.
  // Surveys on the same volume therefore cause no new load request.
  if (std::string_view(volume_id_).substr(6, 2) != number) {
    volume_id_ = std::string(texts_.dbcode) + std::string(number);
    volume_path_ = args_.pathcd_t();
    const std::string description = fit(texts_.description, 48);
    if (ctx_.trace.on()) item_line(*ctx_.trace.stream(), "call load_cd(", volume_id_, description, volume_path_, ",lenpcd)");
    load_cd(ctx_, volume_id_, description, volume_path_);
  }
  return volume_path_;
}

bool DownloadFrame::open_data(const std::string& path, std::size_t reclen, RecordFile& f) {
  if (ctx_.trace.on()) item_line(*ctx_.trace.stream(), "open:", path);
  if (f.open(path, reclen)) return true;
  // The loop repeats until the answer is OK, which skips the survey, or CANCEL or a failed ask,
  // which goes to fail. Any other answer asks again.
  for (;;) {
    Answer a;
    if (!ask(ctx_, "Sorry, Unable to access file:" + path, "SURVEY IS NOT ON KORVAN CD!", "OKCANCEL", a) ||
        a.is("CANCEL"))
      fail(ctx_, "SORRY, Unsuccessful Download", "OUTPUT FILES INCOMPLETE!");
    if (a.is("OK")) return false;
  }
}

void DownloadFrame::read_failure(std::string_view qrsc, std::string_view ext, std::int64_t rec, int ios) {
  Fmt f;
  f.A(qrsc).A(ext).lit(" READ ERR AT REC=").I(rec, 7, 6).lit(" ios=").I(ios, 4, 3);
  const std::string text(trim_right(f.view()));
  for (;;) {
    Answer a;
    if (!ask(ctx_, text, texts_.read_error_title, "OKCANCEL", a) || a.is("CANCEL"))
      fail(ctx_, "Download Canceled by User!", texts_.read_error_title);
    if (a.is("OK")) return;
  }
}

void DownloadFrame::survey_done(int i, int n, std::string_view qrsc, std::string_view survey_id, std::int64_t written) {
  item_line(ctx_.out, i, ". ", qrsc, " ", survey_id, written, " Records Downloaded");
  if (written > 0) ++surveys_with_data_;
  if (mode_ != OutMode::single) writer_->close(out_, survey_id);
  // The percentage is truncated; for example, i 1 and n 3 give 33. A message goes out only when it
  // rises, and n of zero gives 0.
  const int p = n > 0 ? static_cast<int>(static_cast<std::int64_t>(i) * 100 / n) : 0;
  if (p > last_progress_) {
    Fmt f;
    f.I(p, 3);
    mess_box(ctx_, f.view(), "KORVAN Download Progress!", "PROGRESS");
    last_progress_ = p;
  }
}

void DownloadFrame::finish() {
  ctx_.out << "\n";
  item_line(ctx_.out, surveys_with_data_, " Surveys Downloaded");
  // When no survey produced records, the output file is closed before the error.
  if (surveys_with_data_ == 0) {
    out_.close();
    fail(ctx_, "Sorry, No Data from Search found on the KORVAN CDs", "KORVAN DOWNLOAD");
  }
  std::string text(type().format_name);
  if (mode_ == OutMode::single) {
    text += " data can be found in file " + args_.pathuser_t() + args_.fileuser_t();
  } else {
    text += " data can be found in files [QRSC-Num]";
    text += type().ext;
    text += " in subdirectory " + args_.pathuser_t();
  }
  // The end text is cut at the program's limit (200 or 120 characters), and trailing blanks are
  // then trimmed.
  if (text.size() > texts_.end_cut) text.resize(texts_.end_cut);
  text.resize(trimmed_length(text));
  // In single mode the one file is closed here, whereas in the other modes survey_done closed each
  // survey's file.
  if (mode_ == OutMode::single) writer_->close(out_, "");
  mess_box(ctx_, text, "KORVAN DOWNLOAD COMPLETE!", "END");
  throw Stop{};
}

}  // namespace kx
