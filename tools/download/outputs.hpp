// The download outputs: HYD93 text, MGD77 text, B93 records and four XYZ
// forms, written by both download programs. Lines and records are built in a
// reused buffer and written through a large output buffer; every write and
// the close are checked, so a run never reports success over a partial file.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records.hpp"
#include "support/format.hpp"
#include "support/outfile.hpp"
#include "support/tool.hpp"

namespace kx {

enum class OutType { A77, A93, B93, XYA, XYI, XYD, XYS };

struct OutTypeInfo {
  std::string_view word;         // the command-line word, e.g. "dfA93"
  std::string_view ext;          // file extension, e.g. ".a93"
  std::string_view format_name;  // "HYD93", "MGD77" or "X,Y,Z"
  std::size_t reclen;            // direct-access record length, 0 for text
};

// The output type named by a 5-character word, if it is one of the seven.
std::optional<OutType> parse_out_type(std::string_view word5) noexcept;
const OutTypeInfo& type_info(OutType t) noexcept;
inline bool is_xyz(OutType t) noexcept {
  return t == OutType::XYA || t == OutType::XYI || t == OutType::XYD || t == OutType::XYS;
}

enum class Program { sndget, trakget };

// An output file with the record number of its direct-access records,
// restarted at 0 for each file opened. Records and lines are gathered here
// in a block and handed to the file a block at a time, so a record costs a
// copy into memory and the file writes large blocks straight out; a failed
// write shows when a block goes out or at the close, as through any buffer.
// Whatever is gathered still reaches the file when the object goes (a run
// that stops keeps the lines made so far).
struct OutputFile {
  OutFile file;
  std::int64_t rec = 0;

  OutputFile() : block_(new char[kBlock]) {}
  ~OutputFile() { hand_over(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path for the next records; what is gathered for a file still
  // open goes to that file first (its opening closes it).
  bool open(const std::string& path) {
    hand_over();
    rec = 0;
    return file.open(path);
  }
  // Appends n bytes; false once a write to the file has failed.
  bool put(const void* p, std::size_t n) {
    if (n > kBlock - used_) return spill(p, n);
    std::memcpy(block_.get() + used_, p, n);
    used_ += n;
    return true;
  }
  bool put(std::string_view s) { return put(s.data(), s.size()); }
  // Bytes the gathered block still takes before it must go out.
  std::size_t room() const noexcept { return kBlock - used_; }
  // Writes out what is gathered and closes; false when any write, the flush
  // or the close failed.
  bool close() {
    hand_over();
    return file.close();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  bool spill(const void* p, std::size_t n);
  void hand_over() {
    if (used_ > 0) file.write(std::string_view(block_.get(), used_));
    used_ = 0;
  }
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
};

// What the output of a run is: type, program, field mask and z choice.
struct OutputSpec {
  Program prog = Program::sndget;
  OutType type = OutType::A93;
  std::string fields = std::string(24, '1');  // output field mask, 24 characters
  std::string xyzsign = "          ";          // argument 16, 10 characters
  std::string xyzunits = "          ";         // argument 17, 10 characters

  // HYD93 text in standard style when mask positions 1-6 are all 1, MGD77
  // text when all 24 are.
  bool standard() const noexcept;
  // z of the trackline XYZ outputs: the first of mask positions 9, 10, 13,
  // 15, 19, 21 that is "1", or 0 when none is.
  int z_position() const noexcept;
  // Factor applied to depths (0.1 m), and to travel times (1e-4 s).
  float depth_factor() const noexcept;
  float travel_time_factor() const noexcept;
};

// The console line naming the output type, written once at start.
void write_description(ToolContext& ctx, const OutputSpec& spec);

// Writes accepted records to an output file in the run's output type. A
// failed write sends the type's ERROR line and stops the run.
class RecordWriter {
 public:
  RecordWriter(ToolContext& ctx, const OutputSpec& spec);

  // Writes one record; returns whether it counts as written for the survey.
  bool write(OutputFile& out, const Rec93& r, std::string_view survey_id);
  bool write(OutputFile& out, const Rec77& r, std::string_view survey_id);
  // Closes the file, reporting a failure in the type's words.
  void close(OutputFile& out, std::string_view survey_id);

  // Whether a B93 record that passes unchanged is written as its own file
  // bytes: B93 output on a little-endian host (the file's order).
  bool copies_b93() const noexcept;
  // Writes n such records, given as their file bytes, with the same writes,
  // record numbers and failure as n calls of write, but copied in runs.
  void write_b93_run(OutputFile& out, const unsigned char* p, std::int64_t n, std::string_view survey_id);
  // Whether the output is HYD93 text.
  bool writes_a93() const noexcept { return spec_.type == OutType::A93; }
  // Writes the HYD93 lines of n B93 records that pass unchanged, given as
  // their file bytes: what n calls of write would, in one loop.
  void write_a93_run(OutputFile& out, const unsigned char* p, std::int64_t n, std::string_view survey_id);

  // Builders of one text line (exposed for tests); the line has no line end.
  std::string_view a93_line(const Rec93& r, std::string_view survey_id);
  std::string_view a93_line(const Rec77& r, std::string_view survey_id);
  std::string_view a77_line(const Rec93& r, std::string_view survey_id);
  std::string_view a77_line(const Rec77& r, std::string_view survey_id);
  std::string_view xya_line(double lon, double lat, float z);

 private:
  struct Failure {
    std::string text;
    std::string_view title;
  };
  [[noreturn]] void failed(OutputFile& out, std::string_view survey_id, const Rec77* r77);
  bool put_line(OutputFile& out);
  bool put_xyz(OutputFile& out, std::int32_t lon, std::int32_t lat, double scale, float z);

  ToolContext& ctx_;
  OutputSpec spec_;
  bool standard_;
  int zpos_;
  float depth_factor_;
  float tt_factor_;
  Fmt fmt_;
  std::string squeeze_;
};

}  // namespace kx
