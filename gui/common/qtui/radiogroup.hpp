// A group box of radio items with an item index: -1 when no item is
// chosen, which a program may set (Qt's exclusive groups otherwise refuse
// to uncheck their checked button).
#pragma once

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace kg {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit RadioGroup(QWidget* parent = nullptr);
  RadioGroup(const std::string& caption, QWidget* parent = nullptr);

  // The items' texts (UTF-8; "&" marks a mnemonic). Setting them replaces
  // every item and leaves none chosen.
  void SetItems(const std::vector<std::string>& items);
  std::vector<std::string> Items() const;
  void AddItem(const std::string& text);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const;

  // The chosen item, -1 for none. Setting -1 or an index outside the items
  // leaves none chosen. Setting does not call OnClick.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Called with the new index when the user chooses an item.
  std::function<void(int)> OnClick;

 signals:
  void itemClicked(int index);

 private:
  QButtonGroup* group_;
  QVBoxLayout* layout_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace kg
