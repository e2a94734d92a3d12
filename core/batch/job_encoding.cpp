/*
 * Builds the options of one encoding run from a job's recorded facts and the batch request. What
 * needs no stream list is filled in first, and a job without a format gets only that. The subtitle
 * to draw is settled before the tracks to keep, because a text track that is burnt in is left out
 * of the kept ones.
 */
#include "core/batch/job_encoding.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/media/profile_fit.h"
#include "core/media/subtitles.h"
#include "core/media/track_choice.h"

namespace vantreo {
namespace {

std::vector<SourceStream> KeptAudio(const OutputProfile& profile, const std::vector<SourceStream>& audio,
                                    std::string_view language) {
  // When ChooseTrack finds nothing the list is empty.
  if (!profile.keepsTracks) {
    const std::optional<SourceStream> chosen = ChooseTrack(audio, language, false);
    return chosen ? std::vector<SourceStream>{*chosen} : std::vector<SourceStream>{};
  }
  std::vector<SourceStream> kept = audio;
  const auto marked = std::find_if(kept.begin(), kept.end(), [](const SourceStream& s) { return s.isDefault; });
  // Rotating moves the marked track to the front without disturbing the rest: 0, 1, 2, 3 with 2
  // marked becomes 2, 0, 1, 3, where a swap would give 2, 1, 0, 3.
  if (marked != kept.end()) std::rotate(kept.begin(), marked, marked + 1);
  return kept;
}

}  // namespace

EncodeOptions JobEncodeOptions(const BatchRequest& request, const Job& job) {
  const OutputProfile& profile = request.profile;
  EncodeOptions options;
  options.input = job.source;
  options.profile = profile;
  options.capFrameRate = job.capsFrameRate;
  options.size = job.size;
  options.copyVideo = job.copiesVideo;
  options.tags = job.tags;
  if (!job.format) return options;
  const SourceFormat& format = *job.format;
  if (IsHdr(format))
    options.hdr = ColourTags{format.colorTransfer, format.colorPrimaries, format.colorSpace, format.colorRange};

  std::optional<SourceStream> burnt;
  if (request.subtitles) {
    // The subtitle file is looked for again now: one that has gone since the
    // information run leaves the source's own tracks.
    options.videoFilter = SubtitleFilterFor(job.source, request.language);
    // A subtitle file beside the source wins, and burnt then stays empty, so below no text track
    // is dropped as already drawn.
    if (options.videoFilter.empty()) burnt = ChooseTrack(DrawableSubtitles(format.streams), request.language, true);
    if (burnt && SubtitleKindOf(*burnt) == SubtitleKind::Text)
      options.videoFilter = SubtitleTrackFilter(job.source, burnt->indexOfKind);
    else if (burnt)
      options.overlaidSubtitle = burnt->indexOfKind;
  }

  // From here the list holds just what the loop adds, so a source without audio tracks ends with
  // an empty one; the early return above leaves the default list as it is.
  options.audio.clear();
  for (const SourceStream& track : KeptAudio(profile, StreamsOfKind(format.streams, StreamKind::Audio), request.language))
    options.audio.push_back({track.indexOfKind, AudioFits(profile, track)});

  if (profile.keepsTracks)
    for (const SourceStream& track : StreamsOfKind(format.streams, StreamKind::Subtitle))
      if (SubtitleKindOf(track) == SubtitleKind::Text && !(burnt && burnt->number == track.number))
        options.keptSubtitles.push_back(track.indexOfKind);
  return options;
}

}  // namespace vantreo
