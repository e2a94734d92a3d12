// The command-line splitter and the quoting of arguments. Input read two ways:
// as NUL-separated arguments, each of which must come back whole and unchanged
// after QuoteArgument and SplitCommandLine; and as one command line, whose
// split, quoted again and split again, must give the same arguments.

#include <string>
#include <vector>

#include "convert/command_split.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string Quoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + vantreo::QuoteArgument(argument);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t nul; (nul = input.find('\0', start)) != std::string::npos; start = nul + 1)
    arguments.push_back(input.substr(start, nul - start));
  arguments.push_back(input.substr(start));
  FUZZ_CHECK(vantreo::SplitCommandLine(Quoted(arguments)) == arguments);
  for (const std::string& argument : arguments) {
    FUZZ_CHECK(vantreo::SplitCommandLine(vantreo::QuoteArgument(argument)) == std::vector<std::string>{argument});
  }

  const std::vector<std::string> split = vantreo::SplitCommandLine(input);
  FUZZ_CHECK(vantreo::SplitCommandLine(Quoted(split)) == split);
  return 0;
}
