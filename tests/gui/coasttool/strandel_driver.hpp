// Plays the user in Strandel's modal dialogs: a modal hook that shows each
// dialog, fills it from a script and presses its buttons as a person would.
// Used by the widget tests and by strandel-shots.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "coasttool/ui/chooseformat.hpp"
#include "common/qtui/choosecoast.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace sttest {

struct StrandelScript {
  // The warning: accept (with the box checked or not) or abort.
  struct Warning {
    bool accept = true;
    bool keep_showing = false;
  };
  std::deque<Warning> warnings;
  // The latitude/longitude box: top, bottom, left, right texts; an empty
  // top cancels.
  std::deque<std::array<std::string, 4>> latlon;
  // The coastline dialog: kind and resolution item; a kind of -1 cancels.
  struct CoastAnswer {
    int kind = 3;
    int resolution = 1;
  };
  std::deque<CoastAnswer> coast;
  // The format dialog: the item to choose before OK, or -2 to cancel.
  std::deque<int> formats;
  // Called with each dialog once it is shown and filled, before its button.
  std::function<void(QDialog&)> on_shown;
  // Names of the dialogs shown, in order.
  std::vector<std::string> shown;
  // A dialog the script had no answer for.
  std::vector<std::string> unexpected;

  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  int Run(QDialog& d) {
    auto finish = [&](auto press) {
      d.show();
      Settle();
      if (on_shown) on_shown(d);
      press();
      Settle();
      if (d.isVisible()) d.hide();
      return d.result();
    };
    if (auto* w = qobject_cast<kg::TdialogWarning*>(&d)) {
      shown.push_back("warning");
      if (warnings.empty()) return Unexpected("warning");
      const Warning a = warnings.front();
      warnings.pop_front();
      return finish([&] {
        w->CheckBoxContinueWarning->setChecked(a.keep_showing);
        if (a.accept)
          w->buttonAcceptClick();
        else
          w->buttonAbortClick();
      });
    }
    if (auto* b = qobject_cast<kg::TdialogLatLonBox*>(&d)) {
      shown.push_back("latlon");
      if (latlon.empty()) return Unexpected("latlon");
      const auto texts = latlon.front();
      latlon.pop_front();
      return finish([&] {
        if (texts[0].empty()) {
          b->done(kg::mrCancel);
          return;
        }
        for (int i = 0; i < 4; ++i) b->Edit(i)->setText(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
        b->buttonOKClick();
      });
    }
    if (auto* c = qobject_cast<kg::TdialogChooseCoast*>(&d)) {
      shown.push_back("coast");
      if (coast.empty()) return Unexpected("coast");
      const CoastAnswer a = coast.front();
      coast.pop_front();
      return finish([&] {
        if (a.kind < 0) {
          c->buttonCancelClick();
          return;
        }
        c->radios[static_cast<std::size_t>(a.kind)]->click();
        c->radiogroupResolution->SetItemIndex(a.resolution);
        c->buttonOKClick();
      });
    }
    if (auto* f = qobject_cast<kg::TdialogChooseFormat*>(&d)) {
      shown.push_back("format");
      if (formats.empty()) return Unexpected("format");
      const int item = formats.front();
      formats.pop_front();
      return finish([&] {
        if (item == -2) {
          f->buttonCancel->click();
          return;
        }
        if (item >= 0) f->radiogroupFormat->SetItemIndex(item);
        f->buttonOK->click();
      });
    }
    shown.push_back(d.objectName().toStdString());
    return Unexpected("dialog " + d.objectName().toStdString());
  }

  kg::ModalHook Hook() {
    return [this](QDialog& d) { return Run(d); };
  }

 private:
  int Unexpected(const std::string& what) {
    unexpected.push_back(what);
    return kg::mrCancel;
  }
};

}  // namespace sttest
