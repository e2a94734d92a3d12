#include "progress/run_state_views.h"

#include "lang/captions.h"
#include "lang/text_lookup.h"

namespace vantreo {

void ShowConverting(Program& p) {
  Form1Model& f = p.form;
  p.shared.ElapsedSeconds = 0;
  f.Timer.enabled = true;
  f.lstSource.enabled = false;
  f.txtDestination.enabled = false;
  f.cmdSourceFile.enabled = false;
  f.cmdDestination.enabled = false;
  f.chkSubtitles.enabled = false;
  f.cmdConvert.enabled = false;
  // Hiding cmdConvert uncovers cmdCancel, which lies exactly beneath it.
  f.cmdConvert.visible = false;
  f.lblStatus.caption = GetText(p.shared, kConvertingKey);
  f.lblStatus.foreColour = kBlue;
  f.comboLanguage.enabled = false;
  f.chkOverwrite.enabled = false;
  f.chkShowVuzuDevod.enabled = false;
  // The bar only ever moves forward while a file is encoded; a new file starts
  // it again from the bottom.
  f.pBar.value = f.pBar.min;
}

void ShowFinished(Program& p, std::string elapsedText) {
  ApplyCaptions(p);
  Form1Model& f = p.form;
  f.window.caption = GetText(p.shared, kWindowCaptionKey) + " - 100%";
  f.lblPercent.caption = "100%";
  f.pBar.value = f.pBar.max;
  f.lblTimeE.caption = elapsedText;
  f.lblStatus.caption = GetText(p.shared, "cmdConvert_ed");
  f.lblStatus.foreColour = kGreen;
  f.chkSubtitles.enabled = true;
}

void ShowIdle(Program& p) {
  ApplyCaptions(p);
  p.form.lblStatus.caption = GetText(p.shared, "cmdCancel_ed");
  p.form.lblStatus.foreColour = kRed;
}

}  // namespace vantreo
