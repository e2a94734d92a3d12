#pragma once
// The video types the program is offered for: the MIME types its desktop
// entry lists, each with the file name patterns that mark it, so that the
// open dialog's filter shows the same files the file manager opens with it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

struct VideoType {
  std::string_view mimeType;
  std::vector<std::string_view> extensions;  // without the "."
};

// Every type of the desktop entry's MimeType list, in its order.
std::span<const VideoType> VideoTypes();

// The file name patterns of every type ("*.mp4"), each once, in lower and
// upper case: a camera's "CLIP.MP4" is a video file too.
std::vector<std::string> VideoFilePatterns();

// Whether a file's name (the part of path after its last "/") ends in the
// extension of one of the types, in any case ("CLIP.MKV"); a name whose only
// "." leads it has no extension.
bool IsVideoFileName(std::string_view name);

// True for the name of a subtitle file the batch burns in (".srt", ".ass",
// in any case).
bool IsSubtitleFileName(std::string_view name);

// The file name's extension with its ".", in lower case; empty when it has none.
std::string LowerExtension(std::string_view path);

}  // namespace vantreo
