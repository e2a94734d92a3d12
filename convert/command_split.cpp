#include "convert/command_split.h"

#include <string>
#include <vector>

namespace vantreo {

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;  // an argument has begun, even an empty quoted one
  bool inQuotes = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (c == '\\') {
      size_t count = 0;
      while (i < commandLine.size() && commandLine[i] == '\\') {
        ++count;
        ++i;
      }
      inArgument = true;
      if (i < commandLine.size() && commandLine[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
        } else {
          inQuotes = !inQuotes;
        }
      } else {
        current.append(count, '\\');
        --i;  // the character after the backslashes is read next
      }
      continue;
    }
    if (c == '"') {
      inArgument = true;
      inQuotes = !inQuotes;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inArgument) {
        arguments.push_back(current);
        current.clear();
        inArgument = false;
      }
    } else {
      inArgument = true;
      current += c;
    }
  }
  if (inArgument) {
    arguments.push_back(current);
  }
  return arguments;
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes in front of a quote are doubled and the quote escaped;
    // elsewhere they stand for themselves.
    if (c == '"') {
      quoted.append(2 * backslashes + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // Backslashes in front of the closing quote are doubled.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace vantreo
