#pragma once
// The encoder writes each output to a temporary file beside it; only a
// successful run puts that file in the output's place, so a failed or
// cancelled run never damages an output that existed before.

#include <string>

namespace vantreo {

// The temporary file the encoding run of output writes.
std::string TemporaryOutputPath(const std::string& output);

// Ends an encoding run of output: when the encoder exited with status 0 and
// left a non-empty temporary file, that file replaces output and the result is
// true. Otherwise the temporary file is removed, output stays as it was, and
// the result is false.
bool CommitEncodingOutput(const std::string& output, int exitStatus);

// Removes the temporary file of output, if any.
void DiscardTemporaryOutput(const std::string& output);

}  // namespace vantreo
