/*
 * Starts programs detached through QProcess, with the program and its arguments converted to the
 * file system's encoding. Builds the volume prompt: its ask goes to the shared message dialog in
 * mode 2, or to an OK/Cancel confirmation box while that dialog does not exist.
 */
#include "common/qtui/runprogram.hpp"

#include <QProcess>
#include <QStringList>

#include "common/core/smallwindows.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace kg {

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  QStringList args;
  for (const std::string& a : arguments) args << QPath(a);
  return QProcess::startDetached(QPath(program), args);
}

VolumePrompt DialogVolumePrompt() {
  VolumePrompt p;
  p.ask = [](const std::string& text) -> int {
    if (!dialogMyMsg) return Ui().MessageBox(MsgKind::Confirmation, "", text, mbOK | mbCancel);
    MyMsgText = text;
    MyMsgMode = 2;
    return dialogMyMsg->ShowModal();
  };
  return p;
}

}  // namespace kg
