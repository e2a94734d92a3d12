#pragma once
// Running a helper tool (ffmpeg, ffprobe) from a test, with a bound.

#include <QString>
#include <QStringList>

#include <string>

namespace vantreo::test {

struct ToolResult {
  int exitCode = -1;     // -1 when the tool crashed, could not start or timed out
  std::string output;    // standard output
  std::string errors;    // standard error, or why the tool did not run
};

// Runs a tool with an argument list and standard input closed, and waits for it.
ToolResult RunTool(const QString& program, const QStringList& arguments);

}  // namespace vantreo::test
