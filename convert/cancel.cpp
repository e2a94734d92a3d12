#include "convert/cancel.h"

#include "convert/encoding_output.h"
#include "convert/job_driver.h"
#include "lang/text_lookup.h"
#include "progress/run_state_views.h"

namespace vantreo {
namespace {

// Ends the batch under way at once: a completion still on its way changes
// nothing, the command is stopped and released, and its unfinished output goes.
void EndRunningBatch(Program& p) {
  p.shared.JobPhase.clear();
  if (p.S) p.S->StopCommand();
  p.S.reset();
  if (!p.batch.runningOutput.empty()) DiscardTemporaryOutput(p.batch.runningOutput);
  p.batch.runningOutput.clear();
}

}  // namespace

void AskCancel(Program& p) {
  p.form.window.enabled = false;
  p.ports.desktop->ShowCancelDialog();
  const WindowControl& main = p.form.window;
  WindowControl& dialog = p.cancelForm.window;
  dialog.top = main.top + main.frameHeight / 2 - dialog.frameHeight / 2;
  dialog.left = main.left + main.frameWidth / 2 - dialog.frameWidth / 2;
}

void LoadCancelDialog(Program& p) {
  p.cancelForm.cmdYes.caption = GetText(p.shared, "cmdYes");
  p.cancelForm.cmdNo.caption = GetText(p.shared, "cmdNo");
  p.cancelForm.lblMsg.caption = GetText(p.shared, "cmdCancel_confirm");
}

void ConfirmCancel(Program& p) {
  EndRunningBatch(p);
  ShowIdle(p);
  p.form.window.enabled = true;
  if (p.cancel.CloseRequested == 1) {
    p.cancel.CloseRequested = 0;
    p.ports.desktop->CloseMainWindow();
  }
  p.ports.desktop->CloseCancelDialog();
}

void DeclineCancel(Program& p) {
  p.cancel.CloseRequested = 0;
  p.form.window.enabled = true;
  p.ports.desktop->CloseCancelDialog();
}

bool GuardClose(Program& p) {
  // An empty converting text (no language file) would be found in any status
  // and keep the window from ever closing.
  const std::string converting = GetText(p.shared, kConvertingKey);
  if (converting.empty() || p.form.lblStatus.caption.find(converting) == std::string::npos) {
    // Without the converting text nothing shows a batch to ask about; one
    // still under way ends with the window, leaving no unfinished output.
    if (!p.shared.JobPhase.empty()) EndRunningBatch(p);
    return false;
  }
  p.cancel.CloseRequested = 1;
  AskCancel(p);
  return true;
}

}  // namespace vantreo
