/*
 * Runs one tool to its end, blocking the caller, and folds each kind of failure into exit code -1.
 */
#include "support/run_tool.h"

#include <QProcess>

namespace vantreo::test {
namespace {

constexpr int kToolTimeoutMs = 120000;

}  // namespace

ToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  // Also false when the tool could not start; after a timeout, QProcess's destructor kills the
  // tool.
  if (!process.waitForFinished(kToolTimeoutMs)) return {-1, {}, process.errorString().toStdString()};
  const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {code, process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

}  // namespace vantreo::test
