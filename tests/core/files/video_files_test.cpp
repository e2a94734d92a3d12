// The video types of the open dialog's filter are those of the desktop entry.

#include "core/files/video_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/file_text.h"

namespace vantreo {
namespace {

// The MimeType list of the desktop entry the package installs.
std::vector<std::string> DesktopEntryMimeTypes() {
  const std::string entry = ReadFileText(VANTREO_SOURCE_DIR "/packaging/vantreo.desktop");
  const std::string key = "\nMimeType=";
  const std::size_t start = entry.find(key);
  EXPECT_NE(start, std::string::npos);
  // An ASSERT can't be used in a function that returns a value, so the failure is recorded above
  // and the function leaves here, before start is used as a position.
  if (start == std::string::npos) return {};
  // The key begins with a line feed, so that it matches at the start of a line; the search for the
  // line's end therefore starts one byte after it.
  const std::string line = entry.substr(start + key.size(), entry.find('\n', start + 1) - start - key.size());
  std::vector<std::string> types;
  std::size_t from = 0;
  // A type is taken when its semicolon is found: "a;b;" gives a and b, and text after the last
  // semicolon is dropped.
  for (std::size_t end; (end = line.find(';', from)) != std::string::npos; from = end + 1)
    types.push_back(line.substr(from, end - from));
  return types;
}

TEST(VideoFiles, EveryTypeOfTheDesktopEntryHasItsPatternsAndNoOther) {
  std::vector<std::string> types;
  for (const VideoType& type : VideoTypes()) {
    types.emplace_back(type.mimeType);
    EXPECT_FALSE(type.extensions.empty()) << type.mimeType;
  }
  // Vectors are compared, so the order of the types has to agree as well.
  EXPECT_EQ(types, DesktopEntryMimeTypes());
}

TEST(VideoFiles, PatternsComeOnceInEachLetterCase) {
  const std::vector<std::string> patterns = VideoFilePatterns();
  for (const char* pattern : {"*.mp4", "*.MP4", "*.mkv", "*.MKV", "*.avi", "*.AVI", "*.mov", "*.3gp", "*.ogv"})
    EXPECT_EQ(std::count(patterns.begin(), patterns.end(), pattern), 1) << pattern;
  std::vector<std::string> sorted = patterns;
  std::sort(sorted.begin(), sorted.end());
  // Once sorted, equal patterns lie side by side, so finding no equal neighbours means no pattern
  // comes twice.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // Two patterns per extension, one in small and one in capital letters, make the count even.
  EXPECT_EQ(patterns.size() % 2, 0u);
}

struct NameCase {
  const char* path;
  bool video;
};

TEST(VideoFiles, AFileNameIsAVideoByItsExtensionInAnyCase) {
  const NameCase cases[] = {
      {"clip.mkv", true},           {"/in/CLIP.MP4", true},      {"/in/a.b/clip.Avi", true},
      {"holiday.m2ts", true},       {"x.3gp", true},             {"/in/notes.txt", false},
      {"/in/clip.mkv.part", false}, {"/in/.clip.mkv.Xy12", false}, {"/in/.mkv", false},
      {"/in/mkv", false},           {"/in/clip.", false},        {"/in.mkv/readme", false},
      {"clip.mp4v", true},          {"clip.mp", false},          {"CLIP.MOV", true},
      {"b.Mkv", true},              {"d.vob", true},             {"x.y.webm", true},
      {"list.m3u", false},          {"cover.jpg", false},        {"", false},
  };
  // What counts is the text after the last dot of the file name. A dot in a folder name or at the
  // start of the name begins no extension, so "/in.mkv/readme" and "/in/.mkv" are no videos.
  for (const NameCase& c : cases) EXPECT_EQ(IsVideoFileName(c.path), c.video) << c.path;
}

}  // namespace
}  // namespace vantreo
