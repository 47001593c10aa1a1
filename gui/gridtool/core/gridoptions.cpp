/*
 * Stores the six grid output options under [State] and holds the widget-free logic of the options
 * dialog and of the two-list database chooser. LoadGridOptions clamps each stored value, and
 * GridOptionsModel::Create turns those values into the view. FormatChecked sets the captions and
 * the enabled groups for each format. Ok maps the view back into the options and saves them.
 * lastConfirmed remembers the format of the last successful OK so that Show can check it again.
 * DualListModel keeps the source list sorted by text and the destination in arrival order, and
 * recomputes which buttons are enabled after every change.
 */
#include "gridtool/core/gridoptions.hpp"

#include <algorithm>

#include "common/core/settings.hpp"
#include "common/core/ui.hpp"

namespace rw {

namespace {
// Any value outside [lo, hi] becomes `def`. For example, a stored GRD_HEADSTYLE of 5 reads as 1.
int in_range(int v, int lo, int hi, int def) { return v < lo || v > hi ? def : v; }
}  // namespace

GridOptions LoadGridOptions() {
  GridOptions o;
  o.format = kg::GetSettingInt("State", "GRD_FORMAT", kFormatGRD);
  // Only values above 16 are reset. A stored 3 or 13 is kept, and Create then checks no format
  // button for it.
  if (o.format > kFormatXRD) o.format = kFormatGRD;
  o.byteOrder = in_range(kg::GetSettingInt("State", "GRD_BYTEORDER", 1), 1, 2, 1);
  o.headStyle = in_range(kg::GetSettingInt("State", "GRD_HEADSTYLE", 1), 0, 2, 1);
  o.emptyCells = in_range(kg::GetSettingInt("State", "GRD_EMPTYCELLS", 1), 1, 2, 1);
  o.delimiter = in_range(kg::GetSettingInt("State", "GRD_RECDELIMITER", 1), 1, 3, 1);
  o.dataExtent = in_range(kg::GetSettingInt("State", "GRD_DATAEXTENT", 1), 1, 3, 1);
  return o;
}

void SaveGridOptions(const GridOptions& o) {
  kg::SaveSettingInt("State", "GRD_FORMAT", o.format);
  kg::SaveSettingInt("State", "GRD_BYTEORDER", o.byteOrder);
  kg::SaveSettingInt("State", "GRD_HEADSTYLE", o.headStyle);
  kg::SaveSettingInt("State", "GRD_EMPTYCELLS", o.emptyCells);
  kg::SaveSettingInt("State", "GRD_RECDELIMITER", o.delimiter);
  kg::SaveSettingInt("State", "GRD_DATAEXTENT", o.dataExtent);
  // The six keys are written first, then the settings file is written once.
  kg::UpdateIniFile();
}

// 2 gives a tab, 3 gives a comma, and 1 or any other value gives a blank.
char DelimiterChar(int delimiter) { return delimiter == 2 ? '\t' : delimiter == 3 ? ',' : ' '; }

void GridOptionsModel::Create() {
  options = LoadGridOptions();
  lastConfirmed = options.format;
  // Stored values start at 1 and list items start at 0, so each value is shifted down by one.
  view.byteOrderItem = options.byteOrder - 1;
  view.landSeaItem = options.dataExtent - 1;
  view.delimiterItem = options.delimiter - 1;
  // Reset to 0 so that only a known format checks a button. With an unknown format, includeHeader
  // keeps its default.
  view.format = 0;
  if (options.format == kFormatGRD || options.format == kFormatARD || options.format == kFormatXRD) {
    // FormatChecked sets includeHeader to the format's default, and the lines below then replace
    // it with the stored choice. For XRD the same button means "include empty cells", so
    // emptyCells 1 checks it.
    FormatChecked(options.format);
    if (options.format == kFormatXRD)
      view.includeHeader = options.emptyCells != 2;
    else
      view.includeHeader = options.headStyle != 0;
  }
}

void GridOptionsModel::Show() {
  // Checking the button already checked emits nothing: the header buttons
  // keep what the user or FormCreate left.
  if (lastConfirmed != view.format &&
      (lastConfirmed == kFormatGRD || lastConfirmed == kFormatARD || lastConfirmed == kFormatXRD))
    FormatChecked(lastConfirmed);
}

// Each call resets includeHeader to the format's default, so switching formats loses the user's
// header choice. Any other value changes only view.format.
void GridOptionsModel::FormatChecked(int format) {
  view.format = format;
  switch (format) {
    case kFormatGRD:
      view.includeCaption = "Include GRD98 Header";
      view.noneCaption = "No Header";
      view.byteOrderEnabled = true;
      view.delimiterEnabled = false;
      view.includeHeader = true;
      break;
    case kFormatARD:
      view.includeCaption = "ArcInfo/ArcView Header";
      view.noneCaption = "No Header";
      view.byteOrderEnabled = false;
      view.delimiterEnabled = false;
      view.includeHeader = true;
      break;
    case kFormatXRD:
      view.includeCaption = "Include Empty Grid Cells";
      view.noneCaption = "Omit Empty Grid Cells";
      view.byteOrderEnabled = false;
      view.delimiterEnabled = true;
      view.includeHeader = false;
      break;
    default: break;
  }
}

void GridOptionsModel::SetLandSea(bool enabled, int item) {
  // When the item is kept, the current item is used, or 0 if the group currently shows none (-1).
  if (item == kLandSeaKept) item = view.landSeaItem < 0 ? 0 : view.landSeaItem;
  view.landSeaEnabled = enabled;
  view.landSeaItem = item;
}

// GRD and ARD store their header choice in headStyle (1 and 2 respectively, 0 for none), while XRD
// stores its choice in emptyCells. Whichever of these the chosen format does not touch keeps its
// old value.
bool GridOptionsModel::Ok() {
  int format = 0;
  switch (view.format) {
    case kFormatGRD:
      format = kFormatGRD;
      options.headStyle = view.includeHeader ? 1 : 0;
      break;
    case kFormatARD:
      format = kFormatARD;
      options.headStyle = view.includeHeader ? 2 : 0;
      break;
    case kFormatXRD:
      format = kFormatXRD;
      options.emptyCells = view.includeHeader ? 1 : 2;
      // An item of -1 (nothing chosen) keeps the stored delimiter. The same rule holds for byte
      // order and land/sea below.
      if (view.delimiterItem >= 0 && view.delimiterItem <= 2) options.delimiter = view.delimiterItem + 1;
      break;
    default:
      kg::Ui().Beep();
      kg::Ui().ShowMessage("Please choose an Output Grid Format!");
      return false;
  }
  if (view.byteOrderItem == 0 || view.byteOrderItem == 1) options.byteOrder = view.byteOrderItem + 1;
  if (view.landSeaItem >= 0 && view.landSeaItem <= 2) options.dataExtent = view.landSeaItem + 1;
  // lastConfirmed changes only on a successful OK. A cancelled dialog therefore leaves Show
  // re-checking the previous format.
  lastConfirmed = format;
  options.format = lastConfirmed;
  SaveGridOptions(options);
  return true;
}

// ---------------------------------------------------------------------------

void DualListModel::InsertSorted(std::vector<Item>& list, Item item) {
  // upper_bound inserts after any equal texts, so duplicate names keep their arrival order.
  auto at = std::upper_bound(list.begin(), list.end(), item,
                             [](const Item& a, const Item& b) { return a.text < b.text; });
  list.insert(at, std::move(item));
}

void DualListModel::SetSource(const std::vector<std::string>& names) {
  source.clear();
  dest.clear();
  // `object` keeps the name's original index, so the caller can map a chosen item back after
  // sorting.
  for (std::size_t i = 0; i < names.size(); ++i) InsertSorted(source, Item{names[i], static_cast<int>(i), false});
  SetButtons();
}

int DualListModel::GetFirstSelection(const std::vector<Item>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].selected) return static_cast<int>(i);
  return -1;
}

// Clears every selection first, then clamps the index into range. An empty list returns -1 with
// nothing selected.
int DualListModel::SetItem(std::vector<Item>& list, int index) {
  for (Item& it : list) it.selected = false;
  if (list.empty()) return -1;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
  list[static_cast<std::size_t>(index)].selected = true;
  return index;
}

void DualListModel::Move(std::vector<Item>& from, std::vector<Item>& to, bool toDest) {
  // The first selected position, taken before removal. After the erases, the item now at that
  // position (or the last item) gets the focus. Example: five items with 1 and 3 selected leave
  // three items, and item 1 is focused.
  const int first = GetFirstSelection(from);
  // From the last item to the first: several items arrive in reverse order.
  for (std::size_t i = from.size(); i-- > 0;) {
    // Walking backwards means each erase leaves the indices still to be visited valid.
    if (!from[i].selected) continue;
    Item it = from[i];
    it.selected = false;
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    if (toDest)
      to.push_back(std::move(it));
    else
      InsertSorted(to, std::move(it));
  }
  const int focus = SetItem(from, first < 0 ? 0 : first);
  (toDest ? sourceFocus : destFocus) = focus;
  SetButtons();
}

// Items arrive in `from`'s order. Moving to the destination therefore appends them in the source's
// sorted order.
void DualListModel::MoveAll(std::vector<Item>& from, std::vector<Item>& to, bool toDest) {
  for (Item& it : from) {
    it.selected = false;
    if (toDest)
      to.push_back(std::move(it));
    else
      InsertSorted(to, std::move(it));
  }
  from.clear();
  (toDest ? sourceFocus : destFocus) = SetItem(from, 0);
  SetButtons();
}

void DualListModel::SetButtons() {
  includeEnabled = includeAllEnabled = !source.empty();
  excludeEnabled = excludeAllEnabled = !dest.empty();
}

bool DualListModel::Ok() {
  if (dest.empty()) {
    kg::Ui().Beep();
    kg::Ui().ShowMessage("STOP! Please Choose at least one item!");
    return false;
  }
  return true;
}

}  // namespace rw
