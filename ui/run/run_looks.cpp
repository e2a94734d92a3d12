/*
 * Writes each look of a run onto its status, its locks and the progress display. The ended looks
 * go through ShowEnded, which resets everything to idle before it sets a status and tone.
 * ShowConverting and ShowFileCounter touch only the run's part and leave the progress alone.
 */
#include "ui/run/run_looks.h"

#include "core/batch/batch_messages.h"

namespace vantreo {
namespace {

constexpr const char* kZeroTime = "00:00:00";
constexpr const char* kZeroPercent = "0%";

void ShowEnded(RunLooks& run, ProgressLooks& progress, const TextLookup& texts, const char* statusKey, Tone tone) {
  // Must come first, as it clears the status that is set next.
  ShowIdle(run, progress);
  run.status = texts.GetText(statusKey);
  run.statusTone = tone;
}

}  // namespace

void ShowIdle(RunLooks& run, ProgressLooks& progress) {
  // The status's colour stays: an empty status shows none.
  run.converting = false;
  run.status.clear();
  run.destinationLink = false;
  progress.barValue = 0;
  progress.percent = kZeroPercent;
  progress.elapsed = kZeroTime;
  progress.remaining = kZeroTime;
  progress.percentInTitle = false;
}

void ShowConverting(RunLooks& run, const TextLookup& texts) {
  run.converting = true;
  run.status = texts.GetText(kKeyConverting);
  run.statusTone = Tone::Busy;
  run.destinationLink = false;
}

bool ShowFileCounter(RunLooks& run, const TextLookup& texts, std::size_t finished, std::size_t count) {
  if (count <= 1) return false;
  // With 2 of 5 files done, (2/5) follows the converting text without a space.
  std::string status = texts.GetText(kKeyConverting) + "(" + std::to_string(finished) + "/" + std::to_string(count) + ")";
  // The same text again counts as no change, so the caller reports no part for it.
  if (status == run.status) return false;
  run.status = std::move(status);
  return true;
}

void ShowFinished(RunLooks& run, ProgressLooks& progress, const TextLookup& texts, const std::string& elapsedText) {
  ShowEnded(run, progress, texts, kKeyFinished, Tone::Success);
  // ShowEnded has zeroed the display and hidden the link, so these values must follow it.
  progress.percent = "100%";
  progress.percentInTitle = true;
  // ShowIdle keeps barMax, so the bar is filled at the batch's own scale.
  progress.barValue = progress.barMax;
  progress.elapsed = elapsedText;
  run.destinationLink = true;
}

void ShowCancelled(RunLooks& run, ProgressLooks& progress, const TextLookup& texts) {
  ShowEnded(run, progress, texts, kKeyCancelled, Tone::Failure);
}

void ShowStopped(RunLooks& run, ProgressLooks& progress, const TextLookup& texts) {
  ShowEnded(run, progress, texts, kKeyStoppedByFile, Tone::Failure);
}

}  // namespace vantreo
