// The grid open of the viewer: the header of a GRD98 grid (data, density or
// radius) or an ASCII raster read by the shared grid reader, shown read-only
// in the grid parameter dialog, and the open state derived from it.
#pragma once

#include "viewer/core/choices.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

inline constexpr char kGridFormatNotCorrect[] = "Grid File Format not correct";

// The value range of a grid header in whole units: rounded inward
// (Round(min/p + 0.49), Round(max/p - 0.49)); when that crosses for a
// header whose minimum is not above its maximum (a nearly constant grid),
// floor(min/p) and ceil(max/p) instead.
void GridValueRange(const kx::grid::Grd98Header& h, std::int32_t& dataMin, std::int32_t& dataMax);

// Opens st.ChosenFile of st.DataFormat (12..15): reads its header (the
// reader shows its own box first on a failure, then "Grid File Format not
// correct" is thrown), shows it read-only in the dialog captioned "Grid
// Parameters" and fills a fresh copy of `st` from it, committed only on
// success. False when the dialog was not closed with OK. Throws
// kg::MyException for a header the viewer cannot plot: an unsupported
// precision, or an empty grid (minimum above maximum).
bool OpenGridWith(ChoiceAsker& asker, OpenDataState& st);

}  // namespace kv
