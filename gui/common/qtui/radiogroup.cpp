/*
 * Keeps the radio buttons in a vector. Each button's position there is also its id in an exclusive
 * QButtonGroup, so an index picks the same button in both. A user's click runs OnClick under the
 * event guard, then emits itemClicked.
 */
#include "common/qtui/radiogroup.hpp"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/qtui/qtui.hpp"

namespace kg {

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(std::string(), parent) {}

RadioGroup::RadioGroup(const std::string& caption, QWidget* parent)
    : QGroupBox(QStr(caption), parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
  group_->setExclusive(true);
  // The signal is emitted even when OnClick threw, because the guard has already reported the
  // throw.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    GuardEvent([&] {
      if (OnClick) OnClick(id);
    });
    emit itemClicked(id);
  });
}

void RadioGroup::SetItems(const std::vector<std::string>& items) {
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    // Deleting the buttons empties the vector, so ids for the next AddItem start again at 0.
    delete b;
  }
  buttons_.clear();
  for (const auto& t : items) AddItem(t);
}

std::vector<std::string> RadioGroup::Items() const {
  std::vector<std::string> out;
  out.reserve(buttons_.size());
  for (const QRadioButton* b : buttons_) out.push_back(StdStr(b->text()));
  return out;
}

void RadioGroup::AddItem(const std::string& text) {
  auto* b = new QRadioButton(QStr(text), this);
  // The id is the button's position, so checkedId() returns the index directly.
  group_->addButton(b, static_cast<int>(buttons_.size()));
  layout_->addWidget(b);
  buttons_.push_back(b);
}

QRadioButton* RadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

// checkedId() is -1 when no button is checked.
int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (QRadioButton* b = Button(index)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group keeps its checked button checked: lift the rule for
  // the moment it takes to uncheck it.
  if (QAbstractButton* checked = group_->checkedButton()) {
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
}

}  // namespace kg
