#include "viewer/ui/viewer_app.hpp"

#include <QProxyStyle>

#include "common/qtui/application.hpp"
#include "common/qtui/choosecoast.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/smallwindows.hpp"
#include "viewer/ui/choice_dialogs.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/mgnpick.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"

namespace kv {

namespace {
// The hint pause of the viewer: 7500 ms before a tool tip shows.
class HintPauseStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) return 7500;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

void CreateViewerForms(kg::Application& app) {
  // The viewer's windows in their order; the later parts insert theirs at
  // the marked places and install their seams after the creation.
  app.CreateForm(formKdMapX);
  app.CreateForm(kg::dialogLatLonBox);
  app.CreateForm(kg::dialogChooseCoast);
  app.CreateForm(dialogPlotOptions);
  app.CreateForm(formLegend);
  // [grid parameter dialog: dialogGridInfo]
  app.CreateForm(kg::dialogGridInfo);
  app.CreateForm(kg::formKorvanHelp);
  app.CreateForm(kg::formKorvanHelpTip);
  app.CreateForm(kg::aboutboxKORVAN);
  // [choice dialogs: dialogDataFormat, dialogChooseUnits]
  app.CreateForm(dialogDataFormat);
  app.CreateForm(dialogChooseUnits);
  // [search picker: dialogMGNPick]
  app.CreateForm(dialogMGNPick);
  // [choice dialogs: dialogMyListBox, dialogDataType]
  app.CreateForm(dialogMyListBox);
  app.CreateForm(dialogDataType);
  app.CreateForm(kg::dialogWarning);
  app.CreateForm(kg::formMyDebug);
  // [choice dialogs: dialogMyRadioGroup]
  app.CreateForm(dialogMyRadioGroup);
  app.CreateForm(kg::dialogMyMsg);
  // [seams: the later parts install theirs here]
  InstallChoiceSeams();
  InstallEditSeams();
}

int RunSondview(int argc, char** argv) {
  kg::Application app(argc, argv);
  app.SetTitle("KORVAN Sondview");
  app.SetFileArgument(kg::Application::FirstArgument);
  if (app.Qt()) app.Qt()->setStyle(new HintPauseStyle);
  CreateViewerForms(app);
  return app.Run();
}

}  // namespace kv
