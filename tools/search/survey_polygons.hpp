// The survey polygons of a hydrographic survey block (the REC12 records from
// R+175 on) loaded into memory, and the test by which the hydrographic search
// decides whether they meet the search polygons.
//
// The polygon count and the records come from the file and are not trusted:
// loading never reads past the file or the table, whatever they say.
#pragma once

#include <cstdint>
#include <vector>

#include "search/inventory12.hpp"

namespace kx {

struct SearchAreas;

// Most vertices loaded from one survey's polygons.
constexpr int kMaxSurveyVertices = 50000;

// The polygons of one survey in the form of the search-polygon table: per
// polygon its signed vertex count (negative when it crosses 180°, its
// longitudes then kept in 0..360) followed by its (lat, lon) pairs in
// degrees. The table is allocated once and reused for every survey.
class SurveyPolygons {
 public:
  SurveyPolygons();

  // How the last load ended.
  enum class Stop {
    complete,     // the counted polygons were all closed by their code-3 record
    end_record,   // a code-9 record came first
    bad_code,     // a record with a code other than 1, 2, 3 or 9 came first
    end_of_file,  // the file ended first
    limit,        // kMaxSurveyVertices vertices were loaded
  };

  // Loads the polygons of the block at R: as many as the count at R+13 says
  // (a negative count counts as 0), each running from the next record to its
  // code-3 record, every record of it a vertex. Loading stops early at a
  // code-9 or unknown record, the end of the file or the vertex limit; the
  // polygons loaded until then are kept, a last one left unclosed closes at
  // its last vertex. A polygon crosses 180° when a later vertex's longitude
  // differs from its first vertex's by 180 or more. Returns the number of
  // polygons loaded.
  int load(const Inventory& inv, std::int64_t R);

  int npoly() const noexcept { return npoly_; }
  // Signed vertex count and vertex pairs of polygon p (from 0).
  int count(int p) const noexcept {
    return static_cast<int>(values_[static_cast<std::size_t>(start_[static_cast<std::size_t>(p)])]);
  }
  const float* vertices(int p) const noexcept {
    return values_.data() + start_[static_cast<std::size_t>(p)] + 1;
  }
  int vertex_total() const noexcept { return nvert_; }
  Stop stop() const noexcept { return stop_; }

 private:
  std::vector<float> values_;
  std::vector<int> start_;
  int npoly_ = 0;
  int nvert_ = 0;
  Stop stop_ = Stop::complete;
};

// Whether the survey polygons meet the search polygons: a vertex of a survey
// polygon inside a search polygon, else a vertex of a search polygon inside a
// survey polygon, else an edge of a survey polygon properly crossing an edge
// of a search polygon (touching or collinear edges do not count).
bool polygons_meet(const SurveyPolygons& survey, const SearchAreas& search);

// The survey-polygon test of the hydrographic search: loads the polygons of
// the block at R into work and gives the verdict back when they meet the
// search polygons, else 'n'.
char polymat(char verdict, const Inventory& inv, std::int64_t R, const SearchAreas& search, SurveyPolygons& work);

}  // namespace kx
