/*
 * Writes the looks of each stage of a batch into the window's state and returns the changed parts.
 * The three endings share ShowEnded, which renews the captions first and then sets a status text
 * and tone.
 */
#include "ui/main_window/run_looks.h"

#include "core/batch/batch_messages.h"
#include "ui/main_window/captions.h"

namespace vantreo {
namespace {

WindowParts ShowEnded(MainWindowState& state, const TextLookup& texts, const char* statusKey, Tone tone) {
  // Has to come first: it leaves the idle look, and the status set below replaces the idle one.
  const WindowParts changed = ApplyCaptions(state, texts);
  state.run.status = texts.GetText(statusKey);
  state.run.statusTone = tone;
  return changed;
}

}  // namespace

WindowParts ShowConverting(MainWindowState& state, const TextLookup& texts) {
  state.run.converting = true;
  state.run.status = texts.GetText(kKeyConverting);
  state.run.statusTone = Tone::Busy;
  state.run.destinationLink = false;
  return WindowPart::Run;
}

WindowParts ShowFileCounter(MainWindowState& state, const TextLookup& texts, std::size_t number, std::size_t count) {
  // A single file leaves the status alone and reports no change; file 2 of 5 adds "(2/5)".
  if (count <= 1) return {};
  state.run.status = texts.GetText(kKeyConverting) + "(" + std::to_string(number) + "/" + std::to_string(count) + ")";
  return WindowPart::Run;
}

WindowParts ShowFinished(MainWindowState& state, const TextLookup& texts, const std::string& elapsedText) {
  const WindowParts changed = ShowEnded(state, texts, kKeyFinished, Tone::Success);
  ProgressLooks& progress = state.progress;
  progress.percent = "100%";
  progress.percentInTitle = true;
  // Filled to the bar's own scale, even if the last reported position fell short of it.
  progress.barValue = progress.barMax;
  progress.elapsed = elapsedText;
  state.run.destinationLink = true;
  return changed;
}

WindowParts ShowCancelled(MainWindowState& state, const TextLookup& texts) {
  return ShowEnded(state, texts, kKeyCancelled, Tone::Failure);
}

WindowParts ShowStopped(MainWindowState& state, const TextLookup& texts) {
  return ShowEnded(state, texts, kKeyStoppedByFile, Tone::Failure);
}

}  // namespace vantreo
