/*
 * Writes the open data's pending edits and new records into a new copy of its data file and
 * records what changed in a corrections log. SaveChangesToFile first claims the current file under
 * a numbered backup name, by hard link or else by rename, or asks for a new output name. It then
 * picks a copy routine by format and streams the result through Sink into an atomic file that is
 * committed only after the whole copy succeeded. Each record copy walks the input in order beside
 * the edit and new-record indexes sorted by key, passing untouched stretches as blocks and
 * rewriting only records with work. The copies change a working copy of the tables, and st.Changes
 * is reset only after a successful save; any failure abandons the output, undoes the claim and
 * removes a log this save created.
 */
#include "viewer/core/filesaver.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "download/records.hpp"
#include "grid/textgrid.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/outfile.hpp"
#include "support/recfile.hpp"
#include "viewer/core/decoders.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/plotdata.hpp"

namespace kv {

// ---- File access -------------------------------------------------------------------------

bool SaveFileSystem::Exists(const std::string& path) {
  struct stat sb {};
  // lstat, not stat, so a name held by a dangling symbolic link still counts as taken and
  // BackupName will not reuse it.
  return ::lstat(path.c_str(), &sb) == 0;
}
int SaveFileSystem::Link(const std::string& from, const std::string& to) {
  // Returns 0 on success, else the errno of link; the save treats any nonzero result as "try
  // rename instead".
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
int SaveFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
int SaveFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
// Device and inode of the file a path reaches, used to detect that a chosen output is the input
// under another name; false when stat fails, leaving dev and ino as they were.
bool SaveFileSystem::Identity(const std::string& path, std::uint64_t& dev, std::uint64_t& ino) {
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) return false;
  dev = static_cast<std::uint64_t>(sb.st_dev);
  ino = static_cast<std::uint64_t>(sb.st_ino);
  return true;
}
int SaveFileSystem::OpenLog(const std::string& path) {
  // Creates the log when missing without writing to it, so a log that cannot be opened stops the
  // save before any data is copied.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return ::close(fd) == 0 ? 0 : errno;
}
int SaveFileSystem::AppendLog(const std::string& path, const std::string& text) {
  // Appends the whole text: short writes continue from where they stopped and EINTR retries; the
  // result is 0 or the first errno, a close error counting only when no write failed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

namespace {

SaveFileSystem& RealFs() {
  // Function-local static: one instance, built on first use, used when SaveEnv supplies no file
  // system.
  static SaveFileSystem fs;
  return fs;
}

std::string SysText(int err) { return std::strerror(err); }

// The directory part (with its "/") and the file-name part of a path.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  // Example: "/d/s1.b93" gives dir "/d/" and name "s1.b93"; a path with no slash gives an empty
  // dir and the whole path as name.
  const std::size_t slash = path.find_last_of('/');
  dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of the file-name part, with its dot ("" without one).
std::string NameExt(const std::string& path) {
  // Only the name part is searched, so a dot in a directory name is ignored; "a.tar.gz" gives
  // ".gz", and a leading dot as in ".profile" gives "".
  std::string dir, name;
  SplitPath(path, dir, name);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::string Lower(std::string s) {
  // ASCII letters only, with no locale involved; used just to compare paths without regard to
  // case.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string LocalDateTime() {
  // localtime_r fills a local tm rather than a shared one; the 19-character text fits the 32-byte
  // buffer.
  const std::time_t t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string CorrectionsLogName(const std::string& savedFile) {
  std::string dir, name;
  SplitPath(savedFile, dir, name);
  // The stem runs up to the first dot after the first character: "/d/s1.b93" and "/d/s1.x.y" both
  // give "/d/s1.log", while ".hidden" has no such dot and becomes "/d/.hidden.log".
  const std::size_t dot = name.size() > 1 ? name.find('.', 1) : std::string::npos;
  std::string log = dir + (dot == std::string::npos ? name : name.substr(0, dot)) + ".log";
  // A data file that is itself "s1.log" would get its own name as log, so it gets "s1.log.log"
  // instead.
  if (log == savedFile) log = savedFile + ".log";
  return log;
}

std::string BackupName(const std::string& file, SaveFileSystem& fs) {
  // The number goes before the extension: with "/d/s1.b93" and "/d/s1_1.b93" already present the
  // result is "/d/s1_2.b93"; the loop stops only at a name Exists reports free.
  const std::string ext = NameExt(file);
  const std::string base = file.substr(0, file.size() - ext.size());
  for (std::int64_t n = 1;; ++n) {
    const std::string candidate = base + "_" + std::to_string(n) + ext;
    if (!fs.Exists(candidate)) return candidate;
  }
}

// ---- The copy of binary records --------------------------------------------------------------

namespace {

constexpr std::size_t kChunk = 1 << 20;

// One binary record's fields as the file holds them.
struct BinRec {
  // Positions are always held as microdegrees; z serves the integer formats and zr the two real
  // XYZ formats, and only B93 reads code.
  std::int32_t lat = 0, lon = 0;  // microdegrees (reals: scaled)
  std::int64_t z = 0;             // B93 depth tenths, M93 metres, integer XYZ z
  double zr = 0;                  // real XYZ z
  std::int32_t code = 711;
};

class BinaryLayout {
 public:
  // A factor of 0 is taken as 1 so the divisions and multiplications in Apply and Items never use
  // zero.
  BinaryLayout(std::uint8_t format, kx::ByteOrder order, std::int32_t factor)
      : f_(format), o_(order), factor_(factor != 0 ? factor : 1) {}

  std::size_t Size() const {
    // Bytes per record: the default covers fmtXyzInt and fmtXyzF32, both three 4-byte fields; the
    // 24-byte fmtXyzF64 is the largest, which sizes the record buffer of CopyBinary.
    switch (f_) {
      case fmtB93: return 14;
      case fmtM93: return 10;
      case fmtXyzF64: return 24;
      default: return 12;
    }
  }

  BinRec Decode(const unsigned char* p) const {
    // XYZ records hold longitude before latitude; real coordinates are turned into microdegrees by
    // Micro, so a value outside the int32 range reads as 0.
    BinRec r;
    switch (f_) {
      case fmtB93: {
        kx::Rec93 b;
        kx::decode_b93(p, b, o_);
        r.lat = b.lat;
        r.lon = b.lon;
        r.z = b.value;
        r.code = b.code;
        break;
      }
      case fmtM93: {
        kx::Rec93 m;
        kx::decode_m93(p, m, o_);
        r.lat = m.lat;
        r.lon = m.lon;
        r.z = m.value / 10;  // whole metres as stored
        break;
      }
      case fmtXyzInt:
        r.lon = kx::load_i32(p, o_);
        r.lat = kx::load_i32(p + 4, o_);
        r.z = kx::load_i32(p + 8, o_);
        break;
      case fmtXyzF64:
        r.lon = Micro(kx::load_f64(p, o_));
        r.lat = Micro(kx::load_f64(p + 8, o_));
        r.zr = kx::load_f64(p + 16, o_);
        break;
      default:
        r.lon = Micro(kx::load_f32(p, o_));
        r.lat = Micro(kx::load_f32(p + 4, o_));
        r.zr = kx::load_f32(p + 8, o_);
        break;
    }
    return r;
  }

  // The fields of a change (position, value, and for B93 the code).
  void Apply(const TRecordChange& c, BinRec& r, std::int64_t recNo) const {
    // The change's value is converted to each format's stored form: B93 keeps its negation, M93
    // its negation divided by 10 and rounded by kg::RoundEven (Value -1234 gives 123), integer XYZ
    // multiplies by the factor and real XYZ divides by it; Check then refuses what the record
    // cannot hold, naming recNo.
    r.lat = c.Lat;
    r.lon = c.Lon;
    switch (f_) {
      case fmtB93:
        r.z = -static_cast<std::int64_t>(c.Value);
        r.code = c.Code;
        break;
      case fmtM93: r.z = kg::RoundEven(-static_cast<double>(c.Value) / 10.0); break;
      case fmtXyzInt: r.z = static_cast<std::int64_t>(c.Value) * factor_; break;
      default: r.zr = static_cast<double>(c.Value) / factor_; break;
    }
    Check(r, recNo);
  }

  void Encode(const BinRec& r, unsigned char* p) const {
    // The narrowing casts rely on Check for changed fields; unchanged fields came from the file
    // and already fit. Real formats turn microdegrees back into degrees.
    switch (f_) {
      case fmtB93: {
        kx::Rec93 b;
        b.lat = r.lat;
        b.lon = r.lon;
        b.value = static_cast<std::int32_t>(r.z);
        b.code = static_cast<std::int16_t>(r.code);
        kx::encode_b93(b, o_, p);
        break;
      }
      case fmtM93: kx::encode_m93(r.lat, r.lon, static_cast<std::int16_t>(r.z), o_, p); break;
      case fmtXyzInt:
        kx::store_i32(p, r.lon, o_);
        kx::store_i32(p + 4, r.lat, o_);
        kx::store_i32(p + 8, static_cast<std::int32_t>(r.z), o_);
        break;
      case fmtXyzF64:
        kx::store_f64(p, r.lon / 1e6, o_);
        kx::store_f64(p + 8, r.lat / 1e6, o_);
        kx::store_f64(p + 16, r.zr, o_);
        break;
      default:
        kx::store_f32(p, static_cast<float>(r.lon / 1e6), o_);
        kx::store_f32(p + 4, static_cast<float>(r.lat / 1e6), o_);
        kx::store_f32(p + 8, static_cast<float>(r.zr), o_);
        break;
    }
  }

  // The log's items: latitude, longitude (6 decimals), the value, and for
  // B93 type and carto code.
  std::string Items(const BinRec& r) const {
    // Coordinates print as degrees with 6 decimals. B93 prints z as tenths and splits code into
    // code/1000 and code%1000, so code 2045 shows as "2 45"; integer XYZ prints whole z with one
    // decimal by passing z*10 as tenths.
    kx::Fmt f;
    f.ratio(r.lat, 1000000, 6, 1).X(1).ratio(r.lon, 1000000, 6, 1).X(1);
    switch (f_) {
      case fmtB93: f.tenths(r.z, 1).X(1).Iwide(r.code / 1000, 1).X(1).Iwide(r.code % 1000, 1); break;
      case fmtM93: f.Iwide(r.z, 1); break;
      case fmtXyzInt: f.tenths(r.z * 10, 1); break;
      default: {
        // Real z is rounded to tenths; NaN, infinity or a value too large for int64 is printed as
        // a word instead of being cast.
        const double tenths = std::nearbyint(r.zr * 10.0);
        if (std::isfinite(tenths) && std::fabs(tenths) < 9e18)
          f.tenths(static_cast<std::int64_t>(tenths), 1);
        else
          f.lit(std::isnan(r.zr) ? "nan" : (r.zr < 0 ? "-inf" : "inf"));
        break;
      }
    }
    return f.str();
  }

  const char* AddedText() const {
    switch (f_) {
      case fmtB93: return "  Added New (output) Binary Hyd93 Rec# ";
      case fmtM93: return "  Added New (output) M93 Rec# ";
      default: return "  Added New (output) Rec# ";
    }
  }
  std::size_t NewIndent() const { return f_ == fmtB93 ? 31 : 22; }

 private:
  static std::int32_t Micro(double deg) {
    const double v = std::nearbyint(deg * 1e6);
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())) return 0;
    return static_cast<std::int32_t>(v);
  }
  void Check(const BinRec& r, std::int64_t recNo) const {
    auto bad = [&](const char* field) {
      throw kg::MyException("Record " + std::to_string(recNo) + ": " + field + " does not fit the record");
    };
    // Only fields whose stored width is smaller than BinRec's are checked; fmtXyzF64 has no limit
    // to test.
    if (f_ == fmtB93 && (r.z < std::numeric_limits<std::int32_t>::min() || r.z > std::numeric_limits<std::int32_t>::max()))
      bad("depth");
    if (f_ == fmtB93 && (r.code < -32768 || r.code > 32767)) bad("code");
    if (f_ == fmtM93 && (r.z < -32768 || r.z > 32767)) bad("depth");
    if (f_ == fmtXyzInt && (r.z < std::numeric_limits<std::int32_t>::min() || r.z > std::numeric_limits<std::int32_t>::max()))
      bad("z");
    if (f_ == fmtXyzF32 && std::fabs(r.zr) > std::numeric_limits<float>::max()) bad("z");
  }

  std::uint8_t f_;
  kx::ByteOrder o_;
  std::int32_t factor_;
};

// Gathers output in 1 MB pieces for the atomic file.
class Sink {
 public:
  // Reserving the full chunk up front means appends below the limit never reallocate.
  explicit Sink(kx::AtomicFile& out) : out_(out) { buf_.reserve(kChunk); }
  void Put(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    // A piece of at least one chunk bypasses the buffer, but the buffer is flushed first so bytes
    // reach the file in the order they were put.
    if (n >= kChunk) {
      Flush();
      out_.write(std::string_view(c, n));
      return;
    }
    if (buf_.size() + n > kChunk) Flush();
    buf_.append(c, n);
  }
  void Flush() {
    // Nothing reaches the file until Flush or a full chunk; each copy routine ends with Flush so
    // no tail is lost.
    if (!buf_.empty()) out_.write(buf_);
    buf_.clear();
  }

 private:
  kx::AtomicFile& out_;
  std::string buf_;
};

// Indexes of the pending new records sorted by (Key, table order).
std::vector<int> SortedNewIndex(const ChangeTables& t) {
  std::vector<int> idx;
  // The count is clamped to the table's size, and entries with Key 0 or below are skipped because
  // written new records have their Key set to 0.
  const int n = std::clamp(t.NewRecordCount, 0, kMaxChanges);
  for (int i = 0; i < n; ++i)
    if (t.NewRecordTable[static_cast<std::size_t>(i)].Key > 0) idx.push_back(i);
  // stable_sort keeps table order among equal keys, so several new records before the same record
  // come out in the order they were added.
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
    return t.NewRecordTable[static_cast<std::size_t>(a)].Key < t.NewRecordTable[static_cast<std::size_t>(b)].Key;
  });
  return idx;
}

// Merges input records with the sorted edits and new records; a new record with Key k is written
// before input record k, and edits of record k are applied to it in turn.
void CopyBinary(const OpenDataState& st, const std::string& input, ChangeTables& tables, Sink& sink,
                std::string& log) {
  const BinaryLayout layout(st.DataFormat, FileOrder(st.MainSwapped), st.MainValueFactor);
  const std::size_t size = layout.Size();
  kx::RecordFile in;
  if (!in.open(input, size)) throw kg::MyException("Cannot read " + input + ": " + SysText(errno));
  const std::int64_t count = in.count();
  const std::vector<int> edits = SortedEditIndex(tables);
  const std::vector<int> news = SortedNewIndex(tables);
  if (!edits.empty()) {
    // The edits are sorted, so only the last key needs testing, and this happens before anything
    // is written.
    const std::int32_t last = tables.EditTable[static_cast<std::size_t>(edits.back())].Key;
    if (last > count)
      throw kg::MyException("Record " + std::to_string(last) + " is edited but the input has only " +
                            std::to_string(count) + " records");
  }
  std::size_t ei = 0, ni = 0;
  // Input and output numbers differ once records are inserted or deleted; the log names deleted
  // records by input number and everything else by output number.
  std::int64_t i = 1;        // next input record
  std::int64_t outNo = 1;    // next output record
  unsigned char rec[24];
  const std::string blanks(layout.NewIndent(), ' ');
  // An exhausted index yields the int64 maximum, so min() with it always picks the other list and
  // a run reaches the end of the input.
  auto keyOf = [&](const std::vector<int>& idx, std::size_t k, const std::array<TRecordChange, kMaxChanges>& t) {
    return k < idx.size() ? static_cast<std::int64_t>(t[static_cast<std::size_t>(idx[k])].Key)
                          : std::numeric_limits<std::int64_t>::max();
  };
  auto writeNew = [&](TRecordChange& c) {
    BinRec r;
    // A new record is checked under the output number it will get, so an error names the record
    // the user will see.
    layout.Apply(c, r, outNo);
    if (st.DataFormat == fmtB93 && c.Code >= 10000) r.code = c.Code;
    layout.Encode(r, rec);
    sink.Put(rec, size);
    log += " \n" + std::string(layout.AddedText()) + std::to_string(outNo) + ": " + layout.Items(r) + "\n";
    ++outNo;
    // Marks the entry as written in the working tables, which also keeps SortedNewIndex from
    // listing it again.
    c.Key = 0;
  };
  while (i <= count) {
    const std::int64_t next = std::min(keyOf(edits, ei, tables.EditTable), keyOf(news, ni, tables.NewRecordTable));
    // The untouched run before the next change, as one block.
    const std::int64_t runEnd = std::min(next, count + 1);
    if (runEnd > i) {
      sink.Put(in.record(i), static_cast<std::size_t>(runEnd - i) * size);
      outNo += runEnd - i;
      i = runEnd;
      continue;
    }
    // New records before record i, in table order.
    while (keyOf(news, ni, tables.NewRecordTable) == i) writeNew(tables.NewRecordTable[static_cast<std::size_t>(news[ni++])]);
    // The edits of record i, each against the result of the one before.
    BinRec r = layout.Decode(in.record(i));
    // A record is written unless the last edit applied to it carries a delete code (10000 or
    // more); a later ordinary edit after a delete brings the record back.
    std::int32_t state = 711;  // kept, whatever code the record holds, until a delete applies
    bool changed = false;
    while (keyOf(edits, ei, tables.EditTable) == i) {
      const TRecordChange& c = tables.EditTable[static_cast<std::size_t>(edits[ei++])];
      const BinRec old = r;
      state = c.Code;
      // The value is not applied for a delete code; old still holds the record as the previous
      // edits left it, which is what the log shows.
      if (c.Code >= 10000) {
        log += " \n  Deleted (input) Rec# " + std::to_string(i) + ": " + layout.Items(old) + "\n";
      } else {
        layout.Apply(c, r, i);
        log += " \n  Corrected (output) Rec# " + std::to_string(outNo) + " OLD: " + layout.Items(old) + "\n" + blanks +
               "NEW: " + layout.Items(r) + "\n";
        changed = true;
      }
    }
    if (state < 10000) {
      if (changed) {
        layout.Encode(r, rec);
        sink.Put(rec, size);
      } else {
        // With no field changed the input bytes are copied unchanged rather than decoded and
        // encoded again.
        sink.Put(in.record(i), size);
      }
      ++outNo;
    }
    ++i;
  }
  // New records beyond the last record, by position and table order.
  while (ni < news.size()) writeNew(tables.NewRecordTable[static_cast<std::size_t>(news[ni++])]);
  // A partial last record stays as it was, last.
  const std::size_t whole = static_cast<std::size_t>(count) * size;
  if (in.size_bytes() > whole) sink.Put(in.data() + whole, in.size_bytes() - whole);
  sink.Flush();
}

// ---- The copy of text records ---------------------------------------------------------------

// One text record's values while changes apply.
struct TextCur {
  // Code defaults to 711 for formats whose lines carry no code, so Items and the delete tests see
  // the same value for them.
  std::string Label;
  std::int32_t Lat = 0, Lon = 0, Value = 0, Code = 711;
};

// Writes v right-aligned in columns first..last with at least m digits;
// a value that does not fit fails naming the record and field.
void PutInt(std::string& line, std::size_t first, std::size_t last, std::int64_t v, int m, std::int64_t recNo,
            const char* field) {
  // Width is the column count: HYD93 latitude in columns 9 to 17 is 9 wide with at least 7 digits.
  // A text containing '*' or of another width means the value did not fit, and the record is
  // refused rather than a column overrun.
  const int w = static_cast<int>(last - first + 1);
  kx::Fmt f;
  f.I(v, w, m);
  const std::string& t = f.str();
  if (t.find('*') != std::string::npos || t.size() != static_cast<std::size_t>(w))
    throw kg::MyException("Record " + std::to_string(recNo) + ": " + field + " " + std::to_string(v) +
                          " does not fit its columns");
  // A short line is padded with blanks out to the field's last column before the field is
  // replaced.
  if (line.size() < last) line.resize(last, ' ');
  line.replace(first - 1, static_cast<std::size_t>(w), t);
}

void PutText(std::string& line, std::size_t first, std::size_t last, const std::string& v, std::int64_t recNo,
             const char* field) {
  // Left-aligned and padded with blanks to the field width, so a shorter new text fully covers the
  // old one.
  const std::size_t w = last - first + 1;
  if (v.size() > w) throw kg::MyException("Record " + std::to_string(recNo) + ": " + field + " " + v + " is too long");
  if (line.size() < last) line.resize(last, ' ');
  line.replace(first - 1, w, v + std::string(w - v.size(), ' '));
}

// Text of micro divided by den with d decimals, used for degrees in microdegrees or
// hundred-thousandths and for travel time in ten-thousandths.
std::string Deg(std::int64_t micro, std::int64_t den, int d) {
  kx::Fmt f;
  return f.ratio(micro, den, d, 1).str();
}
std::string TenthsText(std::int64_t v) {
  kx::Fmt f;
  return f.tenths(v, 1).str();
}

// Reads, rewrites and builds the lines of HYD93, MGD77 and text XYZ files, and supplies their log
// texts; it keeps a reference to the open data's state, which must outlive it.
class TextLayout {
 public:
  TextLayout(const OpenDataState& st) : st_(st) {
    // Only MGD77 gets a template: a blank 120-column line with fixed texts set at their columns,
    // which Build starts every new MGD77 line from.
    if (st.DataFormat == fmtMgd77) {
      template_ = std::string(120, ' ');
      auto put = [&](std::size_t col, const char* t) { template_.replace(col - 1, std::strlen(t), t); };
      put(1, "5");
      put(10, "+00");
      put(13, "9999");
      put(17, "999999");
      put(23, "99999");
      put(45, "9");
      put(46, "999999");
      put(52, "999999");
      put(58, "99");
      put(60, "9");
      put(61, "999999");
      put(67, "999999");
      put(73, "+99999");
      put(79, "9");
      put(80, "+9999");
      put(85, "+99999");
      put(91, "9999999");
      put(98, "+99999");
      put(104, "+9999");
      put(120, "9");
    }
  }

  void Decode(std::string_view line, std::int64_t recNo, TextCur& c) const {
    // The same line decoders as reading, so old and new values are seen exactly as the viewer saw
    // them; only HYD93 takes the line's code.
    WorkRec r;
    switch (st_.DataFormat) {
      case fmtHyd93: DecodeHyd93Line(line, recNo, r); break;
      case fmtMgd77: DecodeMgd77Line(line, recNo, st_.MGD77Param, Mgd77NoDataLimit(st_.MGD77Param), r); break;
      default: DecodeXyzLine(line, recNo, st_.XYZDelim, st_.MainValueFactor, r); break;
    }
    c.Label = std::string(r.Label);
    c.Lat = r.Lat;
    c.Lon = r.Lon;
    c.Value = r.Value;
    c.Code = st_.DataFormat == fmtHyd93 ? r.Code : 711;
  }

  // The fields of a change that differ from `cur`, written into the line.
  void Apply(std::string& line, TextCur& cur, const TRecordChange& ch, std::int64_t recNo) const {
    // Only HYD93 and MGD77 carry a label, and HYD93 takes the code only when its type (Code/1000)
    // is below 10, so a delete code never ends up in a line.
    TextCur next = cur;
    next.Lat = ch.Lat;
    next.Lon = ch.Lon;
    next.Value = ch.Value;
    if (st_.DataFormat == fmtHyd93) {
      next.Label = ch.Label;
      if (ch.Code / 1000 < 10) next.Code = ch.Code;
    } else if (st_.DataFormat == fmtMgd77) {
      next.Label = ch.Label;
    }
    // Fields equal to the current ones are not rewritten, so untouched columns keep their original
    // text byte for byte.
    Write(line, cur, next, recNo, false);
    cur = next;
  }

  std::string Build(const TRecordChange& ch, std::int64_t recNo) const {
    // Every field is written (all = true) into an empty line, or for MGD77 into the template.
    std::string line = st_.DataFormat == fmtMgd77 ? template_ : std::string();
    TextCur cur;
    cur.Label = ch.Label;
    cur.Lat = ch.Lat;
    cur.Lon = ch.Lon;
    cur.Value = ch.Value;
    cur.Code = st_.DataFormat == fmtHyd93 ? ch.Code : 711;
    Write(line, cur, cur, recNo, true);
    return line;
  }

  // The log's items of a record: for HYD93 and MGD77 the survey id first
  // (`withId`; the lines of new records have none), then the position and
  // value, and for HYD93 type and carto code.
  std::string Items(const TextCur& c, std::string_view line, bool withId = true) const {
    // withId is false for new records because their lines were just built and hold only the
    // change's label.
    const std::string id = withId ? c.Label + " " : std::string();
    switch (st_.DataFormat) {
      case fmtHyd93:
        return id + Deg(c.Lat, 1000000, 6) + " " + Deg(c.Lon, 1000000, 6) + " " + TenthsText(-std::int64_t{c.Value}) +
               " " + std::to_string(c.Code / 1000) + " " + std::to_string(c.Code % 1000);
      case fmtMgd77: {
        std::string v;
        const std::uint8_t p = st_.MGD77Param;
        if (p == 1) {
          std::int64_t tt = 0;
          // For MGD77 parameter 1 the value is read back from columns 46 to 51 of the line itself,
          // shown as ten-thousandths with 4 decimals, or as "999999" when the column does not
          // parse.
          v = ParseIntColumn(kx::columns(line, 46, 51), tt) ? Deg(tt, 10000, 4) : std::string("999999");
        } else {
          v = TenthsText(p == 2 ? -std::int64_t{c.Value} : std::int64_t{c.Value});
        }
        // MGD77 positions are shown to 5 decimals, microdegrees rounded to hundred-thousandths: a
        // Lat of 45123456 becomes 4512346, printed as 45.12346.
        return id + Deg(kg::RoundEven(c.Lat / 10.0), 100000, 5) + " " + Deg(kg::RoundEven(c.Lon / 10.0), 100000, 5) + " " +
               v;
      }
      default: {
        const std::int32_t f = st_.MainValueFactor;
        return Deg(c.Lat, 1000000, 6) + " " + Deg(c.Lon, 1000000, 6) + " " + ZText(c.Value, f);
      }
    }
  }

  std::string Added() const {
    switch (st_.DataFormat) {
      case fmtHyd93: return "  Added New (output) HYD93 Rec# ";
      case fmtMgd77: return "  Added New  " + st_.ParamTitle + " (output) MGD77 Rec# ";
      default: return "  Added New (output) Rec# ";
    }
  }
  std::string Corrected() const {
    return st_.DataFormat == fmtMgd77 ? "  Corrected " + st_.ParamTitle + " (output) Rec# " : "  Corrected (output) Rec# ";
  }
  std::string Deleted() const {
    return st_.DataFormat == fmtMgd77 ? "  Deleted " + st_.ParamTitle + " in (input) Rec# " : "  Deleted (input) Rec# ";
  }
  // Width of blanks that begin the "NEW:" line of a correction entry in the log.
  std::size_t NewIndent() const { return st_.DataFormat == fmtMgd77 ? 43 : 31; }
  // MGD77 logs a value set to no data as a delete.
  bool LogsDeleted(std::int32_t code) const { return code >= (st_.DataFormat == fmtMgd77 ? 9000 : 10000); }

 private:
  static std::string ZText(std::int64_t value, std::int32_t factor) {
    // A factor of plus or minus 10 prints value times plus or minus 1 as tenths; other factors
    // print value/factor with one decimal, e.g. factor 100 and value 1234 give 12340/1000, about
    // 12.3.
    const std::int64_t f = factor != 0 ? factor : 1;
    if (f == 10 || f == -10) return TenthsText(value * (f / 10));
    kx::Fmt t;
    return t.ratio(value * 10, f * 10, 1, 1).str();
  }

  // Writes the fields of `next` that differ from `cur` (all when `all`).
  void Write(std::string& line, const TextCur& cur, const TextCur& next, std::int64_t recNo, bool all) const {
    // Each branch pads the line to its last field column first, so a short input line can still
    // receive any field.
    const std::uint8_t fmt = st_.DataFormat;
    if (fmt == fmtHyd93) {
      if (line.size() < 37) line.resize(37, ' ');
      if (all || next.Label != cur.Label) PutText(line, 1, 8, next.Label, recNo, "survey id");
      if (all || next.Lat != cur.Lat) PutInt(line, 9, 17, next.Lat, 7, recNo, "latitude");
      if (all || next.Lon != cur.Lon) PutInt(line, 18, 27, next.Lon, 7, recNo, "longitude");
      // HYD93 stores depth negated from the value: a Value of -123 is written as 123.
      if (all || next.Value != cur.Value) PutInt(line, 28, 33, -std::int64_t{next.Value}, 1, recNo, "depth");
      if (all || next.Code != cur.Code) {
        PutInt(line, 34, 34, next.Code / 1000, 1, recNo, "type");
        PutInt(line, 35, 37, next.Code % 1000, 3, recNo, "carto code");
      }
      return;
    }
    if (fmt == fmtMgd77) {
      if (line.size() < 120) line.resize(120, ' ');
      if (all || next.Label != cur.Label) PutText(line, 2, 9, next.Label, recNo, "survey id");
      if (all || next.Lat != cur.Lat) PutInt(line, 28, 35, kg::RoundEven(next.Lat / 10.0), 6, recNo, "latitude");
      if (all || next.Lon != cur.Lon) PutInt(line, 36, 44, kg::RoundEven(next.Lon / 10.0), 6, recNo, "longitude");
      if (all || next.Value != cur.Value) {
        const std::int64_t v = next.Value;
        switch (st_.MGD77Param) {
          case 1:
            // A value equal to the negated no-data value writes the no-data text; otherwise
            // -v/0.75 is rounded, so v = -1500 is written as 2000.
            if (v == -std::int64_t{st_.NoDataValue})
              PutText(line, 46, 51, "999999", recNo, "travel time");
            else
              PutInt(line, 46, 51, kg::RoundEven(-static_cast<double>(v) / 0.75), 1, recNo, "travel time");
            break;
          case 2: PutInt(line, 52, 57, -v, 1, recNo, "depth"); break;
          case 3: PutInt(line, 61, 66, v, 1, recNo, "total field"); break;
          case 4: PutInt(line, 73, 78, v, 1, recNo, "residual field"); break;
          case 5: PutInt(line, 91, 97, v, 1, recNo, "gravity"); break;
          case 6: PutInt(line, 104, 108, v, 1, recNo, "free-air anomaly"); break;
          // Only parameters 1 to 6 have a column; any other ends the save with this error.
          default: throw kg::MyException("UnSupported Data Format!");
        }
      }
      return;
    }
    // Text XYZ: a new line whole; in an edited line only the changed tokens,
    // the separators and other tokens kept as they were.
    const std::string lon = Deg(next.Lon, 1000000, 6), lat = Deg(next.Lat, 1000000, 6);
    const std::string z = ZText(next.Value, st_.MainValueFactor);
    std::size_t span[3][2] = {};
    // A new line, or one whose first three tokens cannot be found, is written whole with the
    // separator XYZDelim names; anything after the third token is then lost.
    if (all || !TokenSpans(line, span)) {
      const char sep = st_.XYZDelim == 2 ? '\t' : st_.XYZDelim == 3 ? ',' : ' ';
      line = lon + sep + lat + sep + z;
      return;
    }
    const bool changed[3] = {next.Lon != cur.Lon, next.Lat != cur.Lat, next.Value != cur.Value};
    const std::string* text[3] = {&lon, &lat, &z};
    // Tokens are replaced from the last to the first so that a change in length does not move the
    // spans still to be replaced.
    for (int k = 2; k >= 0; --k)
      if (changed[k]) line.replace(span[k][0], span[k][1] - span[k][0], *text[k]);
  }

  // The first three tokens of an XYZ line as the reader splits them.
  bool TokenSpans(const std::string& line, std::size_t span[3][2]) const {
    // In comma mode fields are split at each comma and may be empty; otherwise tokens are runs
    // between blanks and tabs. False when three tokens cannot be found.
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
      if (st_.XYZDelim == 3) {
        if (k > 0) {
          if (i >= line.size() || line[i] != ',') return false;
          ++i;
        }
        const std::size_t c = line.find(',', i);
        span[k][0] = i;
        span[k][1] = c == std::string::npos ? line.size() : c;
        i = span[k][1];
      } else {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) return false;
        span[k][0] = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        span[k][1] = i;
      }
    }
    return true;
  }

  const OpenDataState& st_;
  std::string template_;
};

// '\r' counts as blank so a line holding only a CRLF ending is not taken for a record.
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsBlankLine(std::string_view l) {
  for (char c : l)
    if (!IsBlankChar(c)) return false;
  return true;
}

// Record numbers count only non-blank lines, and blank lines pass through untouched; untouched
// bytes gather in a run from `run` to `p` and are written in one piece just before a record with
// work, or at the end.
void CopyText(const OpenDataState& st, const std::string& input, ChangeTables& tables, Sink& sink, std::string& log) {
  const TextLayout layout(st);
  kx::RecordFile in;
  if (!in.open(input, 1)) throw kg::MyException("Cannot read " + input + ": " + SysText(errno));
  const char* p = reinterpret_cast<const char*>(in.data());
  const char* end = p + in.size_bytes();
  const std::vector<int> edits = SortedEditIndex(tables);
  const std::vector<int> news = SortedNewIndex(tables);
  std::size_t ei = 0, ni = 0;
  auto editKey = [&] {
    return ei < edits.size() ? std::int64_t{tables.EditTable[static_cast<std::size_t>(edits[ei])].Key}
                             : std::numeric_limits<std::int64_t>::max();
  };
  auto newKey = [&] {
    return ni < news.size() ? std::int64_t{tables.NewRecordTable[static_cast<std::size_t>(news[ni])].Key}
                            : std::numeric_limits<std::int64_t>::max();
  };
  const std::string blanks(layout.NewIndent(), ' ');
  std::int64_t i = 0, outNo = 1;
  const char* run = p;  // start of the untouched bytes not yet written
  // Tracks whether the input's last line had a newline, so appended new records do not join it.
  bool endsWithNl = true;
  auto writeNew = [&](TRecordChange& c) {
    const std::string line = layout.Build(c, outNo);
    sink.Put(line.data(), line.size());
    sink.Put("\n", 1);
    TextCur cur;
    layout.Decode(line, outNo, cur);
    log += " \n" + layout.Added() + std::to_string(outNo) + ": " + layout.Items(cur, line, false) + "\n";
    ++outNo;
    c.Key = 0;
  };
  while (p < end) {
    // Untouched records up to the next one with work are passed in one go:
    // their bytes stay in the run that is written as it is.
    const std::int64_t nextKey = std::min(newKey(), editKey());
    // With no work before record nextKey, records i+1 to nextKey-1 are passed in one step; with no
    // work left at all want is the maximum, which passes everything.
    if (nextKey > i + 1) {
      std::int64_t passed = 0;
      const std::int64_t want = nextKey == std::numeric_limits<std::int64_t>::max() ? nextKey : nextKey - 1 - i;
      p = SkipTextRecords(p, end, want, passed, endsWithNl);
      i += passed;
      outNo += passed;
      continue;
    }
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = nl ? nl : end;
    const char* next = nl ? nl + 1 : end;
    std::string_view body(p, static_cast<std::size_t>(stop - p));
    std::string_view eol(stop, static_cast<std::size_t>(next - stop));
    // A CR before the newline is taken off the body and kept with the line end, so a rewritten
    // line keeps its CRLF.
    if (!body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
      eol = std::string_view(stop - 1, static_cast<std::size_t>(next - stop + 1));
    }
    endsWithNl = nl != nullptr;
    if (IsBlankLine(body)) {
      p = next;
      continue;
    }
    ++i;
    // Reached when the skip stopped early, for instance at a line end it could not count; the
    // record is just counted and stays in the run.
    if (newKey() != i && editKey() != i) {
      ++outNo;
      p = next;
      continue;
    }
    // The untouched bytes before this record go out before any new records, keeping file order.
    sink.Put(run, static_cast<std::size_t>(p - run));
    while (newKey() == i) writeNew(tables.NewRecordTable[static_cast<std::size_t>(news[ni++])]);
    std::string line(body);
    TextCur cur;
    layout.Decode(body, i, cur);
    std::int32_t state = 711;
    bool changed = false;
    while (editKey() == i) {
      const TRecordChange& c = tables.EditTable[static_cast<std::size_t>(edits[ei++])];
      const TextCur old = cur;
      const std::string oldLine = line;
      state = c.Code;
      if (c.Code < 10000) {
        layout.Apply(line, cur, c, i);
        changed = true;
      }
      // The log uses the line and values before this edit, so with several edits of one record
      // each entry shows its own step.
      if (layout.LogsDeleted(c.Code))
        log += " \n" + layout.Deleted() + std::to_string(i) + ": " + layout.Items(old, oldLine) + "\n";
      else
        log += " \n" + layout.Corrected() + std::to_string(outNo) + " OLD: " + layout.Items(old, oldLine) + "\n" + blanks +
               "NEW: " + layout.Items(cur, line) + "\n";
    }
    if (state < 10000) {
      if (changed) {
        sink.Put(line.data(), line.size());
        // An input line without a newline gets "\n" once rewritten, and endsWithNl follows, since
        // the output now ends with one.
        sink.Put(eol.empty() ? "\n" : eol.data(), eol.empty() ? 1 : eol.size());
        endsWithNl = true;
      } else {
        // A record with edits but no applied field (only delete codes followed by nothing) keeps
        // its original bytes.
        sink.Put(p, static_cast<std::size_t>(next - p));
      }
      ++outNo;
    }
    p = next;
    // The record is now handled, so the run restarts after it; a deleted record's bytes are
    // thereby dropped.
    run = next;
  }
  // An edit left over names a record the input does not have; the error ends the save, which
  // abandons the partial output.
  if (editKey() != std::numeric_limits<std::int64_t>::max())
    throw kg::MyException("Record " + std::to_string(editKey()) + " is edited but the input has only " +
                          std::to_string(i) + " records");
  sink.Put(run, static_cast<std::size_t>(end - run));
  // An empty input gets no leading newline; otherwise a last line without one is ended before new
  // records are appended.
  if (ni < news.size() && !endsWithNl && in.size_bytes() > 0) sink.Put("\n", 1);
  while (ni < news.size()) writeNew(tables.NewRecordTable[static_cast<std::size_t>(news[ni++])]);
  sink.Flush();
}

// ---- The copy of GRD98 grids ------------------------------------------------------------------

void CopyGrid(const OpenDataState& st, const std::string& input, ChangeTables& tables, Sink& sink) {
  // A GRD98 grid is its header followed by latNumCells*lonNumCells cells of equal size; the copy
  // keeps every byte except the edited cells and the header's range.
  const kx::grid::Grd98Header& h = st.MainHdr;
  const int bytes = kx::grid::cell_bytes(h.numType);
  if (bytes == 0 || h.latNumCells < 1 || h.lonNumCells < 1 || h.length < 0)
    throw kg::MyException("UnSupported Data Format!");
  const kx::ByteOrder order = FileOrder(st.MainSwapped);
  kx::RecordFile in;
  if (!in.open(input, 1)) throw kg::MyException("Cannot read " + input + ": " + SysText(errno));
  const std::int64_t cells = std::int64_t{h.latNumCells} * h.lonNumCells;
  const std::size_t head = static_cast<std::size_t>(h.length);
  const std::size_t need = head + static_cast<std::size_t>(cells) * static_cast<std::size_t>(bytes);
  // Checked before any cell offset is computed, so every edited cell offset lies inside the mapped
  // file.
  if (in.size_bytes() < need) throw kg::MyException("The grid file " + FileNameOf(input) + " is shorter than its header says");
  const unsigned char* data = in.data();
  const std::vector<int> edits = SortedEditIndex(tables);
  const std::int32_t factor = st.ValueFactor != 0 ? st.ValueFactor : 1;
  // The edited cells, each the last entry of its cell, in cell order.
  struct Cell {
    std::int64_t key;
    unsigned char bytes[4];
  };
  std::vector<Cell> out;
  std::int64_t lo = h.minValue, hi = h.maxValue;
  bool widen = false;
  for (std::size_t k = 0; k < edits.size(); ++k) {
    const TRecordChange& c = tables.EditTable[static_cast<std::size_t>(edits[k])];
    if (c.Key > cells)
      throw kg::MyException("Cell " + std::to_string(c.Key) + " is edited but the grid has only " + std::to_string(cells) +
                            " cells");
    Cell cell{c.Key, {}};
    std::int64_t scaled = 0;
    bool empty = false;
    // Real cells (numType -4) store Value/10 as a float; the header precision scales it for the
    // range test, and the open data's no-data value marks an empty cell.
    if (h.numType == -4) {
      const float v = static_cast<float>(c.Value / 10.0);
      kx::grid::encode_cells(&v, 1, order, cell.bytes);
      scaled = kg::RoundEven(static_cast<double>(v) * h.precision);
      empty = c.Value == st.NoDataValue;
    } else {
      // Integer cells store Value/factor rounded and must fit the cell width: a 1-byte cell takes
      // -128 to 127. A value equal to the header's NaNvalue counts as empty.
      const std::int64_t v = kg::RoundEven(static_cast<double>(c.Value) / factor);
      const std::int64_t top = bytes == 1 ? 127 : bytes == 2 ? 32767 : std::numeric_limits<std::int32_t>::max();
      if (v < -top - 1 || v > top)
        throw kg::MyException("Cell " + std::to_string(c.Key) + ": value " + std::to_string(v) + " does not fit a " +
                              std::to_string(bytes) + "-byte cell");
      const std::int32_t v32 = static_cast<std::int32_t>(v);
      kx::grid::encode_cells(&v32, 1, h.numType, order, cell.bytes);
      scaled = v;
      empty = v == h.NaNvalue;
    }
    // Empty cells do not widen the range, so a no-data marker cannot become the header's minimum
    // or maximum.
    if (!empty) {
      if (scaled < lo) lo = scaled, widen = true;
      if (scaled > hi) hi = scaled, widen = true;
    }
    // Edits are sorted by cell, so repeated edits of one cell are adjacent and the last one
    // replaces those before it.
    if (!out.empty() && out.back().key == c.Key) out.back() = cell;
    else out.push_back(cell);
  }
  // The header as read, its range widened to cover the edited cells.
  std::string header(reinterpret_cast<const char*>(data), head);
  // The range sits as two int32 values at header bytes 52 and 56; a header shorter than 60 bytes
  // is copied as read.
  if (widen && head >= 60) {
    if (lo < std::numeric_limits<std::int32_t>::min() || hi > std::numeric_limits<std::int32_t>::max())
      throw kg::MyException("The grid's value range does not fit its header");
    kx::store_i32(reinterpret_cast<unsigned char*>(header.data()) + 52, static_cast<std::int32_t>(lo), order);
    kx::store_i32(reinterpret_cast<unsigned char*>(header.data()) + 56, static_cast<std::int32_t>(hi), order);
  }
  sink.Put(header.data(), header.size());
  std::size_t at = head;
  for (const Cell& c : out) {
    // Cell k begins (k-1)*bytes after the header: with a 100-byte header and 2-byte cells, cell 5
    // starts at byte 108; the bytes since the previous cell are copied before it.
    const std::size_t pos = head + static_cast<std::size_t>(c.key - 1) * static_cast<std::size_t>(bytes);
    sink.Put(data + at, pos - at);
    sink.Put(c.bytes, static_cast<std::size_t>(bytes));
    at = pos + static_cast<std::size_t>(bytes);
  }
  sink.Put(data + at, in.size_bytes() - at);
  sink.Flush();
}

// ---- The copy of ASCII rasters ----------------------------------------------------------------

// An untouched raster value copied as its text, placed by the rule of a
// written one: right-aligned in its field (integers 7 columns, reals 9), or
// after one blank when the text fills or passes the field, so values never
// touch.
void PutRasterToken(kx::Fmt& row, std::string_view token, bool reals) {
  // Integers fill 7 columns and reals 9: a 3-character token gets 4 blanks in an integer row, a
  // token of 7 or more just one.
  const std::size_t w = static_cast<std::size_t>(kx::grid::ascii_width(reals));
  row.X(token.size() >= w ? 1 : static_cast<int>(w - token.size())).lit(token);
}

// Rebuilds the raster row by row from its values, one line per row; unedited values keep their
// text, and edited ones are written as new values.
void CopyRaster(const OpenDataState& st, const std::string& input, ChangeTables& tables, Sink& sink) {
  const kx::grid::Grd98Header& h = st.MainHdr;
  if (h.numType != 4 && h.numType != -4) throw kg::MyException("Bad number type in ASCII File (GRD98) Header");
  const bool reals = h.numType == -4;
  kx::RecordFile in;
  if (!in.open(input, 1)) throw kg::MyException("Cannot read " + input + ": " + SysText(errno));
  const std::string_view text(in.size_bytes() ? reinterpret_cast<const char*>(in.data()) : "", in.size_bytes());
  const kg::AsciiGridHeader a = kg::ParseAsciiGridHeader(text);
  // The raster must still have the size the open data was read with, since edit keys are cell
  // numbers counted row by row.
  if (a.cols != h.lonNumCells || a.rows != h.latNumCells || a.dataOffset > text.size())
    throw kg::MyException("The raster " + FileNameOf(input) + " no longer matches its header");
  sink.Put(text.data(), a.dataOffset);
  const std::vector<int> edits = SortedEditIndex(tables);
  std::size_t ei = 0;
  AsciiRasterTokens tokens(text.data() + a.dataOffset, text.size() - a.dataOffset, 0);
  kx::Fmt row;
  std::int64_t cell = 0;
  for (std::int32_t r = 0; r < h.latNumCells; ++r) {
    row.clear();
    for (std::int32_t c = 0; c < h.lonNumCells; ++c) {
      ++cell;
      std::string_view token;
      if (!tokens.Next(token))
        throw kg::MyException("The raster " + FileNameOf(input) + " ends before cell " + std::to_string(cell));
      const TRecordChange* last = nullptr;
      // Several edits of one cell are consumed together and only the last in sorted order is
      // written.
      while (ei < edits.size() && tables.EditTable[static_cast<std::size_t>(edits[ei])].Key == cell)
        last = &tables.EditTable[static_cast<std::size_t>(edits[ei++])];
      if (!last) {
        PutRasterToken(row, token, reals);
        continue;
      }
      // Reals hold tenths; integers whole units.
      const std::int32_t v = reals ? last->Value : static_cast<std::int32_t>(kg::RoundEven(last->Value / 10.0));
      kx::grid::ascii_value(row, v, reals);
    }
    row.ch('\n');
    sink.Put(row.view().data(), row.size());
  }
  if (ei < edits.size())
    throw kg::MyException("Cell " + std::to_string(tables.EditTable[static_cast<std::size_t>(edits[ei])].Key) +
                          " is edited but the raster has only " + std::to_string(cell) + " cells");
  sink.Flush();
}

bool IsBinaryRecords(std::uint8_t f) {
  return f == fmtB93 || f == fmtM93 || f == fmtXyzInt || f == fmtXyzF64 || f == fmtXyzF32;
}

}  // namespace

// ---- Passing untouched text lines -------------------------------------------------------------

const char* SkipTextRecords(const char* p, const char* end, std::int64_t records, std::int64_t& passed,
                            bool& endsWithNl) {
  // Passes up to `records` non-blank lines and returns the start of the line after the last one
  // passed, or end; passed grows by the lines counted, fewer than asked when the text runs out,
  // and blank lines are passed without being counted.
  if (records <= 0 || p >= end) return p;
  const char* line = p;
  std::int64_t left = records;
  // The line from `line` ends at the newline `nl`: true when it was the
  // last record wanted. The line is looked at only up to its first
  // character that is not blank.
  auto lineEnds = [&](const char* nl) {
    const char* c = line;
    while (c != nl && IsBlankChar(*c)) ++c;
    const bool blank = c == nl;
    line = nl + 1;
    // Example: with 2 records wanted, "a\n\nb\nc" passes "a", the blank line and "b", and returns
    // the start of "c".
    return !blank && --left == 0;
  };
  const char* q = p;
  bool done = false;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the newlines among them as bits of a mask.
  const __m128i newline = _mm_set1_epi8('\n');
  for (; !done && end - q >= 16; q += 16) {
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), newline)));
    while (mask != 0) {
      // ctz picks the lowest set bit, which is the earliest newline of the 16 bytes, and mask &=
      // mask - 1 clears it for the next one.
      const char* nl = q + __builtin_ctz(mask);
      mask &= mask - 1;
      endsWithNl = true;
      if (lineEnds(nl)) {
        done = true;
        break;
      }
    }
  }
#endif
  // Finishes the bytes left after the 16-byte steps, or all of them without SSE2; q is only a scan
  // position here, so advancing it once more after a stop in the vector loop changes no result.
  for (; !done && q < end; ++q) {
    if (*q != '\n') continue;
    endsWithNl = true;
    done = lineEnds(q);
  }
  if (!done && line < end) {
    // A last line without a newline.
    endsWithNl = false;
    // A trailing non-blank line without a newline counts as a record; the result is then end.
    if (!IsBlankLine(std::string_view(line, static_cast<std::size_t>(end - line)))) --left;
    line = end;
  }
  passed += records - left;
  return line;
}

// ---- The save -------------------------------------------------------------------------------

bool SaveChangesToFile(OpenDataState& st, const SaveEnv& env) {
  // A file system from SaveEnv replaces the real one for every check, link, rename, remove and log
  // write, but not for the symlink test, the output file or the record reads.
  SaveFileSystem& fs = env.fs ? *env.fs : RealFs();
  // A symbolic link is saved as the file it names: a backup linked to the
  // link itself would follow the new data.
  std::string dataFile = st.DataFile;
  {
    std::error_code ec;
    // On any error, or when the link cannot be resolved, the save goes on with the name as given.
    if (std::filesystem::is_symlink(dataFile, ec)) {
      const std::filesystem::path real = std::filesystem::canonical(dataFile, ec);
      if (!ec) dataFile = real.string();
    }
  }
  const std::string ext = NameExt(dataFile);

  // Claim the data read under a backup name, or ask for a new name.
  enum class Claim { None, Linked, Renamed } claim = Claim::None;
  std::string input = dataFile, output = dataFile, backup;
  // With a hard link the data stays at both names, and the atomic output later replaces only
  // dataFile; with a rename dataFile is gone and the output takes its place.
  backup = BackupName(dataFile, fs);
  if (fs.Link(dataFile, backup) == 0) {
    claim = Claim::Linked;
  } else if (fs.Rename(dataFile, backup) == 0) {
    claim = Claim::Renamed;
  }
  if (claim != Claim::None) {
    input = backup;
  } else {
    std::uint64_t idev = 0, iino = 0;
    const bool haveId = fs.Identity(input, idev, iino);
    // Repeats until a different file is chosen; cancelling returns false with nothing changed and
    // no log touched.
    for (;;) {
      kg::FileDialogRequest req;
      req.caption = "Save New File As:";
      req.filters = {"KORVAN files (*" + ext + ")"};
      std::string path;
      if (!kg::Ui().SaveDialog(req, path)) return false;
      std::string dir, name;
      SplitPath(path, dir, name);
      // A chosen name without any dot gets the data's extension.
      if (name.find('.') == std::string::npos) path += ext;
      std::uint64_t dev = 0, ino = 0;
      // The same file is recognised by case-insensitive path or by equal device and inode, so a
      // hard link or another spelling of the input is refused as well.
      const bool same = Lower(path) == Lower(input) ||
                        (haveId && fs.Identity(path, dev, ino) && dev == idev && ino == iino);
      if (same) {
        kg::Ui().ShowMessage("STOP! New fileis the same as old file");
        continue;
      }
      output = path;
      break;
    }
  }

  // The copies write Key = 0 into this copy; st.Changes stays as it was until the save has
  // succeeded.
  ChangeTables work = st.Changes;  // Keys of written new records change here only
  const std::string logName = CorrectionsLogName(output);
  std::string dataAt = input;
  // The claim is undone by removing the link or renaming back; dataAt becomes dataFile only when
  // that worked, so the error message names where the data really are.
  auto undoClaim = [&] {
    if (claim == Claim::Linked) {
      if (fs.Remove(backup) == 0) dataAt = dataFile;
    } else if (claim == Claim::Renamed) {
      if (fs.Rename(backup, dataFile) == 0) dataAt = dataFile;
    }
  };
  std::string log;
  bool logExisted = false;
  {
    kx::AtomicFile out;
    try {
      // Tested before OpenLog creates the file, so a failed save removes only a log that it
      // created itself.
      logExisted = fs.Exists(logName);
      if (const int err = fs.OpenLog(logName); err != 0)
        throw kg::MyException("Cannot open the corrections log " + logName + ": " + SysText(err));
      const bool text = st.DataFormat == fmtHyd93 || st.DataFormat == fmtMgd77 || st.DataFormat == fmtXyzText;
      const bool grid = IsGrd98Layout(st.DataFormat);
      const bool raster = st.DataFormat == fmtAsciiGrid;
      if (!IsBinaryRecords(st.DataFormat) && !text && !grid && !raster)
        throw kg::MyException("Saving changes is not available for the format of " + FileNameOf(dataFile));
      if (!out.open(output)) throw kg::MyException(out.message());
      // Written in place, the new copy would overwrite the data read (and a
      // backup linked to them) before it is whole.
      if (out.in_place()) throw kg::MyException("Cannot write a temporary file beside " + output);
      kg::BusyCursor busy;
      Sink sink(out);
      // Grid formats are tested before text and binary; each copy streams into the sink and throws
      // on any problem, which lands in the handler below.
      if (grid)
        CopyGrid(st, input, work, sink);
      else if (raster)
        CopyRaster(st, input, work, sink);
      else if (text)
        CopyText(st, input, work, sink, log);
      else
        CopyBinary(st, input, work, sink, log);
      // The output name takes the new data only here, after the whole copy was written.
      if (!out.commit()) throw kg::MyException(out.message());
    } catch (const std::exception& e) {
      out.abandon();
      undoClaim();
      if (!logExisted) fs.Remove(logName);
      kg::ShowErrorText(std::string("File Save ERROR: ") + e.what() + kg::NL + "Original File Data Exists as:" + dataAt);
      return false;
    }
  }

  // The log: head on creation, the save's line, the entries.
  std::string text;
  if (!logExisted)
    text += "Corrections for File:   " + FileNameOf(output) + "   ID: " + st.SurveyQrscNumber + " " + st.SurveyIdent + "\n";
  // env.now, when set, supplies the time text in place of the local clock.
  text += "\n\n" + (env.now ? env.now() : LocalDateTime()) + "  " + FileNameOf(output) + "\n" + log;
  // A log that cannot be written is reported but does not undo the save, since the data are
  // already committed.
  if (const int err = fs.AppendLog(logName, text); err != 0)
    kg::ShowErrorText(std::string("File Save ERROR: ") + SysText(err) + kg::NL + "Corrections log not written: " + logName);

  // Only now are the pending changes dropped and the open data pointed at the file just written.
  st.Changes.Reset();
  st.DataFile = output;
  if (claim != Claim::None) {
    const int r = kg::Ui().MessageBox(kg::MsgKind::Confirmation, kg::AppTitle(),
                                      std::string("File Changes Saved as:") + kg::NL + output + kg::NL +
                                          "Save Original File Data?",
                                      kg::mbYes | kg::mbNo);
    // Answering No removes the backup name; with a link that drops the last name of the old data,
    // with a rename it deletes the old file.
    if (r == kg::mrYes)
      kg::Ui().ShowMessage(std::string("Original File Data Saved as:") + kg::NL + backup);
    else
      fs.Remove(backup);
  } else {
    kg::Ui().ShowMessage(std::string("File Changes Saved as:") + kg::NL + output + kg::NL +
                         "Original File Data Exists as:" + kg::NL + input);
  }
  return true;
}

}  // namespace kv
