// ParseMediaInfo on any report, and what the batch does with its result: the
// frame size and frame rate of the encoding run, and the encoding command;
// then what every output profile makes of the same report.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/media/encoder_command.h"
#include "core/media/frame_size.h"
#include "core/media/media_info.h"
#include "core/media/profile_fit.h"
#include "fuzz_support.h"

namespace {

constexpr int kLongestSide = 480;
// A side is read from at most nine digits.
constexpr int kLongestReadSide = 999999999;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string report(reinterpret_cast<const char*>(data), size);
  const std::optional<vantreo::MediaInfo> info = vantreo::ParseMediaInfo(report);
  if (!info) return 0;

  // The duration is cut to whole seconds.
  FUZZ_CHECK(!std::isfinite(info->durationSeconds) || info->durationSeconds == std::floor(info->durationSeconds));
  FUZZ_CHECK(info->width >= 0 && info->width <= kLongestReadSide);
  FUZZ_CHECK(info->height >= 0 && info->height <= kLongestReadSide);
  FUZZ_CHECK(!std::isnan(info->frameRate));

  // What the classic profile makes of the figures.
  const std::optional<vantreo::ProfileFit> fit =
      vantreo::FitToProfile(vantreo::DefaultOutputProfile(), *info, std::optional<vantreo::SourceFormat>());
  FUZZ_CHECK(fit.has_value() == (info->width > 0 && info->height > 0));
  if (!fit) return 0;
  FUZZ_CHECK(fit->capsFrameRate == (info->frameRate > 30));
  const std::optional<vantreo::FrameSize> frame = fit->size;
  FUZZ_CHECK(frame->width >= 2 && frame->width <= kLongestSide && frame->width % 2 == 0);
  FUZZ_CHECK(frame->height >= 2 && frame->height <= kLongestSide && frame->height % 2 == 0);
  // A frame within the limit keeps its size, made even.
  if (std::max(info->width, info->height) <= kLongestSide) {
    FUZZ_CHECK(frame->width == std::max(2, info->width - info->width % 2));
    FUZZ_CHECK(frame->height == std::max(2, info->height - info->height % 2));
  }

  vantreo::EncodeOptions options;
  options.input = "/in/source.avi";
  options.capFrameRate = fit->capsFrameRate;
  options.size = *frame;
  options.output = "/out/source.mp4";
  const vantreo::CommandLine command = vantreo::BuildEncodeCommand(options);
  const auto& arguments = command.arguments;
  const auto sizeOption = std::find(arguments.begin(), arguments.end(), "-s");
  FUZZ_CHECK(sizeOption != arguments.end() && sizeOption + 1 != arguments.end());
  FUZZ_CHECK(sizeOption[1] == std::to_string(frame->width) + "x" + std::to_string(frame->height));
  FUZZ_CHECK((std::find(arguments.begin(), arguments.end(), "-r") != arguments.end()) == options.capFrameRate);

  // Every profile: an encoded size within its side and its level's frame, a
  // copy only of what is within them already.
  for (const vantreo::OutputProfile& profile : vantreo::OutputProfiles()) {
    const std::optional<vantreo::ProfileFit> fit = vantreo::FitToProfile(profile, *info, report);
    FUZZ_CHECK(fit.has_value());
    FUZZ_CHECK(std::max(fit->size.width, fit->size.height) <= profile.longestSide);
    FUZZ_CHECK(vantreo::CodedArea(fit->size.width, fit->size.height) <= profile.maxCodedArea);
    FUZZ_CHECK(fit->capsFrameRate == (info->frameRate > profile.frameRateCap));
    if (fit->copiesVideo) {
      FUZZ_CHECK(profile.copies && info->frameRate <= profile.frameRateCap);
      continue;
    }
    FUZZ_CHECK(fit->size.width >= 2 && fit->size.width % 2 == 0);
    FUZZ_CHECK(fit->size.height >= 2 && fit->size.height % 2 == 0);
  }
  return 0;
}
