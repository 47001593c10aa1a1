// What both download programs share around their record loops: the output
// mode and type, the output files and their naming, the volume switch, the
// data-file and read-failure questions, the count line, the progress
// messages and the end of a run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "args.hpp"
#include "outputs.hpp"
#include "support/recfile.hpp"
#include "support/tool.hpp"

namespace kx {

// The words in which the two programs differ.
struct ProgramTexts {
  Program prog;
  std::string_view banner;            // title line of the banner
  std::string_view dbcode;            // own database code, "hydvyx" or "trkvyx"
  std::string_view description;       // volume description for the volume request
  std::string_view read_error_title;  // title of the record read failure question
  std::size_t end_cut;                // the end text is cut at this many characters
};
extern const ProgramTexts kSndgetTexts;
extern const ProgramTexts kTrakgetTexts;

// Writes the program's banner and reads its arguments (a wrong count stops
// the run after its plain line); a blank database code becomes the
// program's own.
DownloadArgs read_download_args(ToolContext& ctx, const ProgramTexts& texts);

// A KEY beginning with "DEBUG" traces to standard output.
void select_trace(ToolContext& ctx, std::string_view key);

class DownloadFrame {
 public:
  DownloadFrame(ToolContext& ctx, const DownloadArgs& args, const ProgramTexts& texts);

  // Refuses an output mode or type that is not one of the known words (before
  // any file is opened); then the run's output is fixed.
  void check_mode_and_type();
  OutMode mode() const noexcept { return mode_; }
  const OutputSpec& spec() const noexcept { return spec_; }
  const OutTypeInfo& type() const noexcept { return type_info(spec_.type); }
  RecordWriter& writer() { return *writer_; }

  // The console line of the output mode.
  void write_mode_line();

  // "Single  " mode: creates the one output file (stops on failure).
  void open_single_output();
  // "Surveys "/"Multiple": creates the survey's file <pathuser><QRSC><ext>.
  void open_survey_output(std::string_view qrsc);
  // The file the current survey's records go to.
  OutputFile& output() noexcept { return out_; }

  // Makes sure the volume holding voldir is mounted; returns its root.
  const std::string& volume_for(std::string_view voldir);

  // Opens a survey's data file; when it cannot be opened asks whether to go
  // on: false when the survey is to be skipped, a cancel stops the run.
  bool open_data(const std::string& path, std::size_t reclen, RecordFile& f);

  // A record that cannot be read: asks whether to go on (returns) or cancel
  // (stops the run). ios -1 is the end of the file.
  void read_failure(std::string_view qrsc, std::string_view ext, std::int64_t rec, int ios);

  // After a survey's records: count line, closing of its output file and the
  // progress message. i is 1-based, n the number of surveys.
  void survey_done(int i, int n, std::string_view qrsc, std::string_view survey_id, std::int64_t written);

  // The totals and the end message (or the no-data error); stops the run.
  [[noreturn]] void finish();

 private:
  ToolContext& ctx_;
  const DownloadArgs& args_;
  const ProgramTexts& texts_;
  OutMode mode_ = OutMode::single;
  OutputSpec spec_;
  std::unique_ptr<RecordWriter> writer_;
  OutputFile out_;
  std::string volume_id_;
  std::string volume_path_;
  int surveys_with_data_ = 0;
  int last_progress_ = 0;
};

}  // namespace kx
