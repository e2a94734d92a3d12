/*
 * Copies the window's position, destination and option values from the form model into the
 * settings, and carries a changed language over to the texts and captions.
 */
#include "ui/options.h"

#include "core/settings/settings.h"
#include "ui/presenter/captions.h"

namespace vantreo {

void SaveWindowState(Session& s) {
  SaveWindowState(s.ports.settings, s.form.window.top, s.form.window.left, s.form.txtDestination.caption);
}

void SaveOptions(Session& s) {
  const std::string selected = s.form.comboLanguage.Text();
  SaveOptions(s.ports.settings,
              Options{s.form.chkOverwrite.value, s.form.chkShowVuzuDevod.value, s.form.chkParallel.value, selected});
  // Read before SetLanguage replaces it; otherwise the comparison below would never see a change.
  const std::string previous = s.texts.Language();
  s.texts.SetLanguage(selected);
  if (selected != previous) ApplyCaptions(s.form, s.texts);
  s.form.tabMain.tab = Form1Model::kOptionsTab;
}

}  // namespace vantreo
