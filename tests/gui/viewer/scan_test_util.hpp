// Shared pieces of the scan tests: a chooser that answers through the
// dialogs' own OK rules, writers of small survey and XYZ files, and the
// fixture that scans one file through ScanDataFile and returns the text of
// its error box.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "common/core/gridinfo.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "support/endian.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace scantest {

using kg::ScriptedUi;
using namespace kv;

// ---- A scripted asker: answers go through the dialogs' own OK rules ------------------

struct Answer {
  // Defaults to an OK answer with both items zero, so a queued Answer{} accepts with item 0.
  int result = kg::mrOk;
  // How a and b are read depends on the question: a is the chosen item or button, and b is used
  // only by the units question, as the sign item.
  int a = 0, b = 0;  // format / data type / units item / radio item; sign item
};

// Each Show method records the question in calls and takes the next queued answer. On OK it runs
// the same OK check the real dialog runs, so an answer that dialog would refuse comes back as
// mrCancel.
class ScriptedAsker : public ChoiceAsker {
 public:
  // Consumed front first, one per question; a question asked with an empty queue is a test failure
  // and is answered with cancel.
  std::deque<Answer> answers;
  // One entry per question in the order asked, with the note, help or caption text joined in, so
  // tests can compare whole sequences.
  std::vector<std::string> calls;

  int ShowDataFormat() override {
    calls.push_back("format");
    const Answer x = take();
    if (x.result != kg::mrOk) return x.result;
    // Only the chosen format's box is checked; a indexes the array directly, so it must lie in [0,
    // dfCount).
    std::array<bool, dfCount> c{};
    c[static_cast<std::size_t>(x.a)] = true;
    return DataFormatOk(c) ? kg::mrOk : kg::mrCancel;
  }
  int ShowDataType(const std::string& note, const std::string& depth) override {
    calls.push_back("type:" + note + "|" + depth + "|" + Choices().DataTypeEnable);
    const Answer x = take();
    if (x.result != kg::mrOk) return x.result;
    std::array<bool, dtCount> c{};
    // Here a is one-based: a = 1 picks button 0. A button disabled by the current enable mask
    // fails the test, but the answer is still applied.
    const auto b = static_cast<DataTypeButton>(x.a - 1);
    EXPECT_TRUE(DataTypeEnabled(Choices().DataTypeEnable, b)) << "disabled button chosen";
    c[b] = true;
    std::array<std::string, dtCount> captions;
    for (int i = 0; i < dtCount; ++i) captions[i] = kDataTypeCaptions[i];
    // The Topo caption is replaced by the depth text the scan passed in, so DataTypeOk judges the
    // same captions the dialog would show.
    captions[dtTopo] = depth;
    return DataTypeOk(c, captions) ? kg::mrOk : kg::mrCancel;
  }
  int ShowChooseUnits(const std::string& note) override {
    calls.push_back("units:" + note);
    const Answer x = take();
    if (x.result != kg::mrOk) return x.result;
    // a is the units item and b the sign item; ChooseUnitsOk decides whether that pair is
    // accepted.
    return ChooseUnitsOk(x.a, x.b) ? kg::mrOk : kg::mrCancel;
  }
  int ShowRadioGroup(const std::string& note, const std::vector<std::string>& items,
                     const std::string& help) override {
    calls.push_back("radio:" + note + "|" + help + "|" + std::to_string(items.size()));
    const Answer x = take();
    if (x.result != kg::mrOk) return x.result;
    // RadioGroupOk checks the index a against the offered items.
    return RadioGroupOk(x.a, items) ? kg::mrOk : kg::mrCancel;
  }
  int ShowGridInfoReadOnly(const std::string& caption) override {
    calls.push_back("grid:" + caption);
    const Answer x = take();
    if (x.result != kg::mrOk) return x.result;
    // The read-only dialog: fill and OK change nothing.
    kg::GridInfoControls c;
    // Controls are disabled before they are filled, as in the read-only dialog, and are checked
    // against the same empty GridInfo they were filled from.
    kg::DisableGridInfoControls(c);
    kg::FillGridInfoControls(kg::GridInfo(), c);
    return kg::GridInfoOkClick(kg::GridInfo(), c) ? kg::mrOk : kg::mrCancel;
  }

 private:
  // Pops the front answer; must be called after the question is pushed onto calls, which the
  // failure text relies on.
  Answer take() {
    if (answers.empty()) {
      // calls.back() is the question just recorded, because every Show method pushes before it
      // calls take().
      ADD_FAILURE() << "unexpected question " << calls.back();
      // Only result is set, so a and b stay zero.
      return Answer{kg::mrCancel};
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
};

// ---- File writers -------------------------------------------------------------------

// An MGD77 line of 120 columns with the fields the viewer reads.
inline std::string mgd77_line(int lat5, int lon5, const std::string& tt, int depth, int mag, int resid, int grav, int fa) {
  // Fields are placed by 1-based, inclusive column ranges into a line that starts as 120 spaces.
  std::string l(120, ' ');
  // Right-aligns v by padding on the left; a value longer than the field keeps only its first w
  // characters. Example: put(28, 35, "4512345") has w = 8 and writes " 4512345" from index 27.
  auto put = [&l](int first, int last, const std::string& v) {
    const int w = last - first + 1;
    std::string f = v.size() >= static_cast<std::size_t>(w) ? v : std::string(w - v.size(), ' ') + v;
    l.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(w), f.substr(0, w));
  };
  // Column 1 carries the record type digit "5".
  put(1, 1, "5");
  put(2, 9, "SURV01");
  put(28, 35, std::to_string(lat5));
  put(36, 44, std::to_string(lon5));
  put(46, 51, tt);
  put(52, 57, std::to_string(depth));
  put(61, 66, std::to_string(mag));
  put(73, 78, std::to_string(resid));
  put(91, 97, std::to_string(grav));
  put(104, 108, std::to_string(fa));
  return l;
}

// A HYD93 line: id, lat, lon (microdegrees), depth (tenths), type, carto.
inline std::string hyd93_line(int lat, int lon, int depth, int code) {
  char buf[64];
  // Fixed widths: id left-justified in 8, lat 9, lon 10, depth 6, then the type digit code / 1000
  // and the zero-padded carto code % 1000; code 2089 gives "2" then "089". Output longer than the
  // buffer is cut by snprintf.
  std::snprintf(buf, sizeof buf, "%-8s%9d%10d%6d%1d%03d", "HD0001", lat, lon, depth, code / 1000, code % 1000);
  return buf;
}

// One point's three values, written in this x, y, z order.
struct Xyz {
  double x, y, z;
};
// Writes each point as three values in byte order o: the int format takes 12 bytes with each
// double cut toward zero, F64 takes 24 bytes, and every other format is written as three 4-byte
// floats.
inline std::string xyz_bytes(std::uint8_t format, const std::vector<Xyz>& pts, kx::ByteOrder o) {
  std::string out;
  for (const Xyz& p : pts) {
    unsigned char b[24];
    std::size_t n = 12;
    if (format == fmtXyzInt) {
      kx::store_i32(b, static_cast<std::int32_t>(p.x), o);
      kx::store_i32(b + 4, static_cast<std::int32_t>(p.y), o);
      kx::store_i32(b + 8, static_cast<std::int32_t>(p.z), o);
    } else if (format == fmtXyzF64) {
      kx::store_f64(b, p.x, o);
      kx::store_f64(b + 8, p.y, o);
      kx::store_f64(b + 16, p.z, o);
      n = 24;
    } else {
      kx::store_f32(b, static_cast<float>(p.x), o);
      kx::store_f32(b + 4, static_cast<float>(p.y), o);
      kx::store_f32(b + 8, static_cast<float>(p.z), o);
    }
    // Only the first n bytes of b are used, 12 or 24 depending on the format.
    out.append(reinterpret_cast<const char*>(b), n);
  }
  return out;
}

// Joins with eol after each item; final = false leaves it off the last one. {"a", "b"} with final
// = false gives "a\nb"; an empty list gives "".
inline std::string lines(const std::vector<std::string>& ls, const std::string& eol = "\n", bool final = true) {
  std::string t;
  for (std::size_t i = 0; i < ls.size(); ++i) t += ls[i] + (i + 1 < ls.size() || final ? eol : "");
  return t;
}

// kOther is always the opposite of the host order, so bytes written with it need swapping to be
// read.
const kx::ByteOrder kHost = kx::host_order();
const kx::ByteOrder kOther = kHost == kx::ByteOrder::big ? kx::ByteOrder::little : kx::ByteOrder::big;

// ---- The scan ---------------------------------------------------------------------------

class InputScan : public ::testing::Test {
 protected:
  // Global choices and seams are reset before the asker is installed, so nothing left by an
  // earlier test reaches this scan's questions.
  void SetUp() override {
    ResetChoices();
    Seams() = ViewerSeams{};
    InstallScanSeams(asker);
    kg::SetAppTitle("KORVAN Sondview");
    // Any UI call the ScriptedUi was not told to expect becomes a test failure.
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
  }
  // Restoring the default seams means no seam keeps pointing at this fixture's asker once it is
  // destroyed.
  void TearDown() override { Seams() = ViewerSeams{}; }

  // Scans a file of the format; the error box's text after "ERROR in Input
  // Data File Read\n", or "" on success, or "cancelled".
  std::string scan(const std::string& bytes, std::uint8_t format, OpenDataState& st,
                   const std::string& name = "data.dat") {
    // Joins the temp directory and the name; the file is written fresh on each call.
    const std::string path = t / name;
    kxfix::write_file(path, bytes);
    st.ChosenFile = path;
    st.ChosenExt = LowerExt(path);
    st.DataFormat = format;
    // Allows one message box, the error box a failed scan shows.
    ui.ExpectBox();
    // The count from before the scan separates a failure that showed a box from one that returned
    // false without a box, which is reported as "cancelled".
    const std::size_t boxes = ui.BoxTexts().size();
    const bool ok = ScanDataFile(st);
    if (ok) {
      // Answers not used by this scan are dropped so they cannot answer a later call.
      ui.answers.clear();
      return "";
    }
    if (ui.BoxTexts().size() == boxes) {
      ui.answers.clear();
      return "cancelled";
    }
    const std::string text = ui.BoxTexts().back();
    const std::string head = "ERROR in Input Data File Read\n";
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the header.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    return text.substr(head.size());
  }

  // Members are built in this order and destroyed in reverse, so scope is destroyed before the ui
  // it refers to.
  kxfix::TempDir t{"korvan-scan"};
  ScriptedAsker asker;
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

}  // namespace scantest
