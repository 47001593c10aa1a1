/*
 * Opens a grid file. Its header is read through the shared grid-info state and shown read-only for
 * the user to accept. Only after every check passes is the open state filled, and it is filled on
 * a copy. A throw or a cancel therefore leaves st as it was. GridValueRange turns the header's
 * scaled extremes into whole data values.
 */
#include "viewer/core/opengrid.hpp"

#include <cmath>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace kv {

void GridValueRange(const kx::grid::Grd98Header& h, std::int32_t& dataMin, std::int32_t& dataMax) {
  const double p = h.precision;
  const double lo = double(h.minValue) / p, hi = double(h.maxValue) / p;
  // The range is rounded inward. With precision 100, minValue 1234 gives 12.34 + 0.49 → 13, and
  // maxValue 5678 gives 56.78 − 0.49 → 56.
  dataMin = kg::RoundEven32(lo + 0.49);
  dataMax = kg::RoundEven32(hi - 0.49);
  // If inward rounding crosses over, for example minValue = maxValue = 1250, it gives 13 > 12. The
  // bounds then fall back to outward rounding, floor 12 and ceil 13.
  if (dataMin > dataMax && h.minValue <= h.maxValue) {
    dataMin = static_cast<std::int32_t>(std::floor(lo));
    dataMax = static_cast<std::int32_t>(std::ceil(hi));
  }
}

bool OpenGridWith(ChoiceAsker& asker, OpenDataState& st) {
  if (!IsGrid(st.DataFormat)) throw kg::MyException("UnSupported File Type:" + FileNameOf(st.ChosenFile));
  kg::GridInfoState& g = kg::GridInfo();
  g.GridFile = st.ChosenFile;
  g.GridFormat = st.DataFormat;
  g.SaveGridInfo = false;
  g.UseSavedGridInfo = false;
  if (!kg::get_info(g)) throw kg::MyException(kGridFormatNotCorrect);
  // Any answer but OK returns before st is touched.
  if (asker.ShowGridInfoReadOnly(kg::GridInfoCaption) != kg::mrOk) return false;
  const kx::grid::Grd98Header h = g.GridHeader;
  if (h.minValue > h.maxValue)
    throw kg::MyException(std::string("Maximum value must be greater than Minimum") + kg::NL + "Empty Grid?");
  // The copy is filled and moved into st only at the end.
  OpenDataState w = st;
  GridOpenState(h, g.GridSwapped, g.GridName, w);
  GridValueRange(h, w.DataMin, w.DataMax);
  w.DataFile = w.ChosenFile;
  st = std::move(w);
  return true;
}

}  // namespace kv
