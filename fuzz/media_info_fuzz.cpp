// ParseMediaInfo on any report, and what the job driver does with its result:
// the four fields, the frame size of the encoding run and its rate option.

#include <algorithm>
#include <string>
#include <vector>

#include "convert/encoder_command.h"
#include "fuzz/fuzz_support.h"
#include "progress/media_info.h"
#include "progress/time_text.h"

namespace {

constexpr int kLongestSide = 480;

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    fields.push_back(text.substr(start, bar - start));
  fields.push_back(text.substr(start));
  return fields;
}

bool IsDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string report(reinterpret_cast<const char*>(data), size);
  const std::string info = vantreo::ParseMediaInfo(report);
  if (info.empty()) return 0;

  const std::vector<std::string> fields = Fields(info);
  FUZZ_CHECK(fields.size() == 4);
  const std::string& width = fields[1];
  const std::string& height = fields[2];
  // The width keeps the blanks in front of it, as the report had them.
  FUZZ_CHECK(IsDigits(width.substr(std::min(width.find_first_not_of(' '), width.size()))));
  FUZZ_CHECK(IsDigits(height));

  const auto frame = vantreo::OutputFrameSize(width, height);
  if (frame) {
    FUZZ_CHECK(frame->width >= 2 && frame->width <= kLongestSide && frame->width % 2 == 0);
    FUZZ_CHECK(frame->height >= 2 && frame->height <= kLongestSide && frame->height % 2 == 0);
  }
  const std::string rate = vantreo::FrameRateOption(fields[3]);
  FUZZ_CHECK(rate.empty() || rate == " -r 30");
  return 0;
}
