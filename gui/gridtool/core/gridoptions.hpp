// The grid output options ([State] GRD_* keys) and the decisions of the
// options dialog and of the two-list database chooser, free of widgets: the
// Qt dialogs show what these models hold and forward every click here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// Output format codes.
inline constexpr int kFormatGRD = 12;
inline constexpr int kFormatARD = 15;
inline constexpr int kFormatXRD = 16;

// The land/sea item a caller gives when the group is to keep the item it
// shows (the stored or last chosen extent), or item 0 when it shows none.
inline constexpr int kLandSeaKept = -2;

// The six option keys with their values as stored.
struct GridOptions {
  int format = kFormatGRD;
  int byteOrder = 1;   // 1 little-endian, 2 big-endian
  int headStyle = 1;   // 0 none, 1 GRD98 header, 2 ArcInfo lines
  int emptyCells = 1;  // 1 included, 2 omitted
  int delimiter = 1;   // 1 blank, 2 tab, 3 comma
  int dataExtent = 1;  // 1 all, 2 sea only, 3 land only
};

// Reads the six keys; a value outside its range reads as its default (a
// format above 16 as 12; other formats are kept and check no button).
GridOptions LoadGridOptions();
// Writes the six keys and the settings file.
void SaveGridOptions(const GridOptions& o);
// The delimiter character of a GRD_RECDELIMITER value.
char DelimiterChar(int delimiter);

class GridOptionsModel {
 public:
  // What the dialog shows.
  struct View {
    int format = 0;  // the checked format button: 12, 15, 16 or 0 for none
    bool includeHeader = true;  // radioIncludeHeader checked (else radioNoHeader)
    std::string includeCaption = "Include GRD98 Header", noneCaption = "No Header";
    bool byteOrderEnabled = true, delimiterEnabled = false;
    int byteOrderItem = 0, delimiterItem = 0, landSeaItem = 0;  // -1: no item chosen
    bool landSeaEnabled = true;
  };

  // FormCreate: the stored options, the format's button and header button.
  void Create();
  // FormShow: the last confirmed format's button is checked again (when it
  // is one of the three); a button already checked changes nothing.
  void Show();
  // A format button checked by the user or the program.
  void FormatChecked(int format);
  // A caller sets the land/sea group before a showing: enabled or not, and
  // its item (-1 shows no choice; kLandSeaKept keeps the item it shows).
  void SetLandSea(bool enabled, int item);
  // OK: false (after a beep and the message) when no format is checked;
  // otherwise stores the options and returns true.
  bool Ok();

  View view;
  GridOptions options;
  int lastConfirmed = kFormatGRD;
};

// The two-list chooser: source items sorted, destination in order of
// arrival; each item carries the index of its database.
class DualListModel {
 public:
  struct Item {
    std::string text;
    int object = -1;
    bool selected = false;
  };
  std::vector<Item> source, dest;
  bool includeEnabled = false, includeAllEnabled = false, excludeEnabled = false, excludeAllEnabled = false;
  int sourceFocus = -1, destFocus = -1;  // the item SetItem selected

  // Fills the source list (sorted) and empties the destination.
  void SetSource(const std::vector<std::string>& names);
  // ">" and "<": moves the selected items of one list to the other.
  void Include() { Move(source, dest, true); }
  void Exclude() { Move(dest, source, false); }
  // ">>" and "<<".
  void IncludeAll() { MoveAll(source, dest, true); }
  void ExcludeAll() { MoveAll(dest, source, false); }
  // Index of the first selected item, -1 for none.
  static int GetFirstSelection(const std::vector<Item>& list);
  // Selects the item at index (the last when beyond the end) alone.
  static int SetItem(std::vector<Item>& list, int index);
  void SetButtons();
  // OK: false (after a beep and "STOP! Please Choose at least one item!")
  // when the destination is empty.
  bool Ok();

 private:
  void Move(std::vector<Item>& from, std::vector<Item>& to, bool toDest);
  void MoveAll(std::vector<Item>& from, std::vector<Item>& to, bool toDest);
  static void InsertSorted(std::vector<Item>& list, Item item);
};

}  // namespace rw
