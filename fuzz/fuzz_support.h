#pragma once
// What the fuzz targets share: cutting one input into parts, and a check that
// ends the run (so that libFuzzer keeps the input) when a property fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vantreo::fuzz {

// The input cut at NUL bytes into exactly count parts; missing parts are
// empty, and the last part keeps the rest of the input, NUL bytes included.
inline std::vector<std::string> SplitInput(const uint8_t* data, std::size_t size, std::size_t count) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() + 1 < count) {
    const std::size_t nul = input.find('\0', start);
    if (nul == std::string::npos) break;
    parts.push_back(input.substr(start, nul - start));
    start = nul + 1;
  }
  parts.push_back(start <= input.size() ? input.substr(start) : std::string());
  parts.resize(count);
  return parts;
}

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
  std::abort();
}

}  // namespace vantreo::fuzz

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::vantreo::fuzz::Fail(#condition, __FILE__, __LINE__))
