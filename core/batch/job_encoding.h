#pragma once
// How a job is encoded, from what its information run said and what the
// request asks: which streams are copied, which encoded, which tracks the
// output keeps in which order, what is drawn on the picture.

#include "core/batch/batch_request.h"
#include "core/batch/job.h"
#include "core/media/encoder_command.h"

namespace vantreo {

// The encoding options of a job, but its output and threads:
// - Subtitles, when asked for: the subtitle file beside the source, looked
//   for now, else the source's own track in the interface language, else
//   the one marked default or forced, else the first; a text track through
//   the subtitles filter, a picture track overlaid. The video is then
//   encoded.
// - Audio: a profile that keeps tracks keeps every audio track, the one
//   marked default first, the others in the source's order; the classic
//   profile keeps one, chosen as a subtitle track is (without "forced").
//   Each is copied when it fits the profile (AudioFits).
// - Text subtitle tracks other than the burnt one are kept where the
//   profile keeps tracks.
EncodeOptions JobEncodeOptions(const BatchRequest& request, const Job& job);

}  // namespace vantreo
