#include "ui/presenter/run_state_views.h"

#include "core/batch/batch_messages.h"
#include "ui/presenter/captions.h"

namespace vantreo {

void ShowConverting(Form1Model& f, const TextLookup& texts) {
  f.elapsedSeconds = 0;
  f.Timer.enabled = true;
  f.lstSource.enabled = false;
  f.txtDestination.enabled = false;
  f.cmdSourceFile.enabled = false;
  f.cmdDestination.enabled = false;
  f.chkSubtitles.enabled = false;
  f.cmdConvert.enabled = false;
  // Hiding cmdConvert uncovers cmdCancel, which lies exactly beneath it.
  f.cmdConvert.visible = false;
  f.lblStatus.caption = texts.GetText(kKeyConverting);
  f.lblStatus.foreColour = kBlue;
  f.comboLanguage.enabled = false;
  f.chkOverwrite.enabled = false;
  f.chkShowVuzuDevod.enabled = false;
  f.chkParallel.enabled = false;
  // The bar only ever moves forward while a file is encoded; a new file starts
  // it again from the bottom.
  f.pBar.value = f.pBar.min;
}

void ShowFinished(Form1Model& f, const TextLookup& texts, std::string elapsedText) {
  ApplyCaptions(f, texts);
  f.window.caption = texts.GetText(kWindowCaptionKey) + " - 100%";
  f.lblPercent.caption = "100%";
  f.pBar.value = f.pBar.max;
  f.lblTimeE.caption = elapsedText;
  f.lblStatus.caption = texts.GetText(kKeyFinished);
  f.lblStatus.foreColour = kGreen;
  f.chkSubtitles.enabled = true;
}

void ShowCancelled(Form1Model& f, const TextLookup& texts) {
  ApplyCaptions(f, texts);
  f.lblStatus.caption = texts.GetText(kKeyCancelled);
  f.lblStatus.foreColour = kRed;
}

bool ShowsConverting(const Form1Model& f, const TextLookup& texts) {
  const std::string converting = texts.GetText(kKeyConverting);
  return !converting.empty() && f.lblStatus.caption.find(converting) != std::string::npos;
}

}  // namespace vantreo
