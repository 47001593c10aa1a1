// A small download collection in the fuzz scratch directory, written once per
// process: one volume carrying the hydrographic (standard and multibeam) and
// trackline ids, the datum grids and Carter's tables in a software directory,
// Search Results for both downloads and the hydrographic header file. Each
// download target replaces one of these files with the fuzz input.
#pragma once

#include <string>
#include <vector>

#include "download_files.hpp"
#include "fixtures.hpp"
#include "fuzz_util.hpp"
#include "search_files.hpp"

namespace kxfuzz {

inline std::vector<kxfix::B93Point> sample_b93() {
  return {{45500000, -70250000, 1234, 711}, {45600000, -70100000, 999999, 2123}, {45550000, -70500000, 10, 711}};
}
inline std::vector<kxfix::M93Point> sample_m93() { return {{45500000, -70250000, 12}, {45510000, -70260000, 4000}}; }
inline const char* const kC77Mask = "00110000100011000101";
inline std::vector<kxfix::C77Point> sample_c77() {
  std::vector<kxfix::C77Point> a(3);
  for (int i = 0; i < 3; ++i) {
    a[i].lat = 4500000 + 1000 * i;
    a[i].lon = -7000000 - 1000 * i;
    a[i].i4[2] = 13333 + i;
    a[i].i4[3] = 12345 + i;
  }
  return a;
}
// The header file of the hydrographic search: one block per survey, the
// datum of each on line 7.
inline std::string sample_h93() {
  std::string h = kxfix::h93_text(2);
  kxfix::set_h93_line(h, 1, 7, "XHO06North American Datum 1927");
  kxfix::set_h93_line(h, 2, 7, "XHO06North American Datum 1927");
  kxfix::set_h93_line(h, 1, 12, kxfix::h93_limits_line(45.7, 45.4, -70.6, -70.0));
  kxfix::set_h93_line(h, 2, 12, kxfix::h93_limits_line(45.6, 45.5, -70.3, -70.2));
  return h;
}

struct DownloadScene {
  std::string root = scratch() + "dl/";
  std::string cfgdir = root + "config/", vol, mount = root + "mnt/", work, soft = root + "soft/";
  std::string hkey = "HFZ1", tkey = "TFZ1";

  DownloadScene() {
    kxfix::make_dirs(mount);
    vol = kxfix::write_volume(root + "vol", {"HYDVYX01", "HYDVYXA1", "TRKVYX01"});
    kxfix::write_korvan_cfg(cfgdir, {{"HYDVYX01", vol}, {"HYDVYXA1", vol}, {"TRKVYX01", vol}});
    work = kxfix::make_work_area(root + "work", hkey);
    kxfix::make_dirs(work + tkey);
    kxfix::write_datum_areas(soft);
    kxfix::write_carter_tables(soft, kxfix::default_carter());
    write_b93(kxfix::b93_bytes(sample_b93()));
    write_m93(kxfix::m93_bytes(sample_m93()));
    write_c77(kxfix::c77_bytes(sample_c77(), kC77Mask));
    kxfix::write_hyd_mgn(work + hkey + ".mgn", hkey, {{4, {{46, -71}, {46, -69}, {45, -69}, {45, -71}}}},
                         {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "q0000001", 3),
                          kxfix::hyd_survey("Q0000002", "H0000002", "A101", "q0000002", 2)});
    write_h93(sample_h93());
    kxfix::MgnFileSpec mgn;
    mgn.header = kxfix::mgn_header(tkey, 0);
    kx::MgnSurvey s = kxfix::mgn_survey("T0000001", "TRACK001", 1);
    s.records = 3;
    s.first = 1;
    s.last = 3;
    s.voldir = "0101";
    s.mask = kC77Mask;
    s.file = "t0000001";
    mgn.surveys = {s};
    kxfix::write_mgn_file(work + tkey + ".mgn", mgn);
  }
  void write_b93(std::string_view b) const { kxfix::write_survey_file(vol, "b93", "0101", "q0000001", b); }
  void write_m93(std::string_view b) const { kxfix::write_survey_file(vol, "m93", "A101", "q0000002", b); }
  void write_c77(std::string_view b) const { kxfix::write_survey_file(vol, "c77", "0101", "t0000001", b); }
  void write_h93(std::string_view b) const { kxfix::write_file(work + hkey + "/" + hkey + ".h93", b); }

  // kx_sndget shifting to NAD 83 (so the header file and the grids are read).
  std::vector<std::string> sndget_args(const std::string& hdatum = "XHO31") const {
    return {"littleEndian", "hydvyx", hkey, work, work + hkey + "/", "all.a93", soft, mount, cfgdir, "NONE",
            "Single", "dfA93", std::string(24, '1'), hdatum, "11111111", "siNEGATIVE", "duMETERS"};
  }
  // kx_trakget with Carter's depth correction.
  std::vector<std::string> trakget_args() const {
    return {"littleEndian", "trkvyx", tkey, work, work + tkey + "/", "all.a77", soft, mount, cfgdir, "CARTER",
            "Single", "dfA77", std::string(24, '1'), "XHO00", "11111111", "siPOSITIVE", "duMETERS"};
  }
};

inline DownloadScene& download_scene() {
  static DownloadScene s;
  return s;
}

}  // namespace kxfuzz
