// The frame size and frame rate of an output file for the phone.

#include "core/media/frame_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "core/media/profile_fit.h"

namespace vantreo {

void PrintTo(const FrameSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

namespace {

// The classic profile's longer side.
constexpr int kClassicSide = 480;

// The classic profile caps a source faster than 30 frames a second.
TEST(CapsFrameRate, LimitsTheRateTo30) {
  const struct {
    double rate;
    bool capped;
  } cases[] = {
      {30, false}, {30.01, true}, {59.94, true}, {25, false}, {29.97, false}, {60, true},
      {0, false},  // the report named no rate
      {std::numeric_limits<double>::infinity(), true},
  };
  for (const auto& c : cases) {
    MediaInfo media;
    media.width = 640;
    media.height = 360;
    media.frameRate = c.rate;
    const std::optional<ProfileFit> fit = FitToProfile(DefaultOutputProfile(), media, std::optional<SourceFormat>());
    ASSERT_TRUE(fit.has_value()) << c.rate;
    EXPECT_EQ(fit->capsFrameRate, c.capped) << c.rate;
  }
}

TEST(OutputFrameSize, BringsTheLongerSideDownTo480) {
  const struct {
    int width;
    int height;
    std::optional<FrameSize> size;
  } cases[] = {
      {640, 360, FrameSize{480, 270}},
      {1920, 1080, FrameSize{480, 270}},
      {720, 576, FrameSize{480, 384}},
      {640, 480, FrameSize{480, 360}},
      {720, 480, FrameSize{480, 320}},
      {720, 640, FrameSize{480, 428}},
      {480, 640, FrameSize{360, 480}},
      {500, 500, FrameSize{480, 480}},
      {480, 360, FrameSize{480, 360}},
      {352, 288, FrameSize{352, 288}},
      {481, 271, FrameSize{480, 270}},
      // A phone video shown upright: its information is already turned.
      {1080, 1920, FrameSize{270, 480}},
      // Odd sides within the limit are made even; the encoder refuses them.
      {351, 287, FrameSize{350, 286}},
      {287, 351, FrameSize{286, 350}},
      {1, 1, FrameSize{2, 2}},
      // A side of 0 leaves no picture to scale and no ratio to keep.
      {1920, 0, std::nullopt},
      {0, 1920, std::nullopt},
      {0, 0, std::nullopt},
      {320, 0, std::nullopt},
      {-640, 480, std::nullopt},
      {640, -480, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputFrameSize(c.width, c.height, kClassicSide), c.size) << c.width << "x" << c.height;
  }
}

// The largest sides a report can give still have a ratio to keep, and a
// computed side never drops below 2.
TEST(OutputFrameSize, HugeSidesStillGiveASize) {
  EXPECT_EQ(OutputFrameSize(INT_MAX, INT_MAX, kClassicSide), (FrameSize{480, 480}));
  EXPECT_EQ(OutputFrameSize(999999999, 240, kClassicSide), (FrameSize{480, 2}));
  EXPECT_EQ(OutputFrameSize(320, 999999999, kClassicSide), (FrameSize{2, 480}));
}

// Whatever the source, the output is within the limit, even on both sides,
// and keeps the source's orientation.
TEST(OutputFrameSize, AlwaysGivesEvenSidesWithinTheLimit) {
  for (int width = 1; width <= 2000; width += 7) {
    for (int height = 1; height <= 2000; height += 13) {
      const std::optional<FrameSize> size = OutputFrameSize(width, height, kClassicSide);
      ASSERT_TRUE(size.has_value()) << width << "x" << height;
      ASSERT_TRUE(size->width % 2 == 0 && size->height % 2 == 0) << width << "x" << height;
      ASSERT_TRUE(size->width >= 2 && size->width <= 480) << width << "x" << height;
      ASSERT_TRUE(size->height >= 2 && size->height <= 480) << width << "x" << height;
      if (width > height) {
        ASSERT_GE(size->width, size->height) << width << "x" << height;
      }
      if (width < height) {
        ASSERT_LE(size->width, size->height) << width << "x" << height;
      }
    }
  }
}

}  // namespace
}  // namespace vantreo
