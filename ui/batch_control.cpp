#include "ui/batch_control.h"

#include "core/files/default_destination.h"
#include "ui/presenter/run_state_views.h"

namespace vantreo {

BatchRequest RequestFromWindow(const Session& s) {
  BatchRequest request;
  request.sources = s.queue.Entries();
  request.destination = s.form.txtDestination.caption;
  // The default folder is created when the first batch needs it.
  request.createDestination = request.destination == DefaultDestination();
  request.existingOutputs = s.form.chkOverwrite.value == 1 ? ExistingOutputs::Ask : ExistingOutputs::Replace;
  request.subtitles = s.form.chkSubtitles.value == 1;
  request.language = s.texts.Language();
  request.encodersAtOnce = s.form.chkParallel.value == 1 ? EncodersForThisMachine() : 1;
  return request;
}

void StartBatch(Session& s) { s.batch.Start(RequestFromWindow(s)); }

void AnswerOverwriteQuestion(Session& s) {
  if (s.batch.Phase() != BatchPhase::AwaitingAnswer) return;
  s.batch.AnswerExistingOutput(s.batchPresenter.AskOverwrite());
}

void AskCancel(Session& s) {
  s.form.window.enabled = false;
  s.ports.desktop.ShowCancelDialog();
  const WindowControl& main = s.form.window;
  WindowControl& dialog = s.cancelForm.window;
  dialog.top = main.top + main.frameHeight / 2 - dialog.frameHeight / 2;
  dialog.left = main.left + main.frameWidth / 2 - dialog.frameWidth / 2;
}

void LoadCancelDialog(Session& s) {
  s.cancelForm.cmdYes.caption = s.texts.GetText("cmdYes");
  s.cancelForm.cmdNo.caption = s.texts.GetText("cmdNo");
  s.cancelForm.lblMsg.caption = s.texts.GetText("cmdCancel_confirm");
}

void ConfirmCancel(Session& s) {
  s.batch.Cancel();
  ShowCancelled(s.form, s.texts);
  s.form.window.enabled = true;
  // The question is answered: it goes before the window it belongs to.
  s.ports.desktop.CloseCancelDialog();
  if (s.closeRequested) {
    s.closeRequested = false;
    s.ports.desktop.CloseMainWindow();
  }
}

void DeclineCancel(Session& s) {
  s.closeRequested = false;
  s.form.window.enabled = true;
  s.ports.desktop.CloseCancelDialog();
}

bool GuardClose(Session& s) {
  // The question must be answered first: closing now would leave it behind
  // for a window that is gone.
  if (s.cancelForm.shown) return true;
  if (!ShowsConverting(s.form, s.texts)) {
    // Without the converting text nothing shows a batch to ask about; one
    // still under way ends with the window, leaving no unfinished output.
    s.batch.Cancel();
    return false;
  }
  s.closeRequested = true;
  AskCancel(s);
  return true;
}

void EndForTermination(Session& s) {
  s.closeRequested = false;
  if (s.batch.Phase() != BatchPhase::Idle || ShowsConverting(s.form, s.texts)) {
    s.batch.Cancel();
    ShowCancelled(s.form, s.texts);
  }
  s.form.window.enabled = true;
  if (s.cancelForm.shown) s.ports.desktop.CloseCancelDialog();
}

}  // namespace vantreo
