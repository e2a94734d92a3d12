#pragma once
// The encoder writes each output to a temporary file of its own beside it;
// only a successful run puts that file in the output's place, so a failed or
// cancelled run never damages an output that existed before, and nothing that
// was there before the batch is written through.

#include <optional>
#include <string>

namespace vantreo {

class TemporaryOutput {
 public:
  // Creates a new, empty file in the output's folder,
  // ".NAME.XXXXXXXX.PID.part" (see CreateNewFile), PID the program's process
  // id: it tells whether the file's writer still runs. Nothing when no such
  // file can be created.
  static std::optional<TemporaryOutput> Create(const std::string& output);

  // Removes the temporary outputs in folder whose writer has ended (a
  // program killed before it could remove them), and only those: names of
  // exactly that form, regular files, whose process no longer runs.
  static void RemoveAbandoned(const std::string& folder);

  const std::string& Path() const { return path_; }
  const std::string& Output() const { return output_; }

  // Ends the run: when the encoder exited with status 0 and left a non-empty
  // file, the file replaces the output and the result is true. Otherwise the
  // file is removed, the output stays as it was, and the result is false.
  bool Commit(int exitStatus) const;

  // Removes the file.
  void Discard() const;

 private:
  TemporaryOutput(std::string output, std::string path) : output_(std::move(output)), path_(std::move(path)) {}

  std::string output_;
  std::string path_;
};

}  // namespace vantreo
