#pragma once
// The encoder writes each output to a temporary file of its own beside it;
// only a successful run puts that file in the output's place, so a failed or
// cancelled run never damages an output that existed before, and nothing that
// was there before the batch is written through.
//
// The file lies in a folder of the run's own, ".NAME.XXXXXXXX.part", made in
// the output's folder with access for its owner alone; the program holds that
// folder and the output's folder open and reaches the file only through them.
// Whoever else may write to the output's folder (a shared one, mode 0777)
// can rename or replace the names there, but never make the encoder write
// anywhere else, nor the commit move anything but the finished file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch/failure.h"

namespace vantreo {

// What the commit does with a file that has the output's name by then.
enum class AtOutputName {
  Keep,     // it stays, and the run fails: the name is taken
  Replace,  // the finished file takes its place (the batch was told to replace)
};

struct NewTemporary;

// Whether a name has the form of a run's folder, ".NAME.XXXXXXXX.part":
// what only Create makes, and a watched folder never takes.
bool IsTemporaryOutputName(std::string_view name);

class TemporaryOutput {
 public:
  // Makes the run's folder in the output's folder and the new, empty file
  // NAME (the output's name) in it, with a lock on the file (see file_lock.h)
  // that says its writer lives, held as long as this object or a copy of it.
  // Gives why not when it cannot: out of space, or could not start, with
  // the system's words.
  static NewTemporary Create(const std::string& output, AtOutputName atOutputName);

  // Removes the temporary outputs in folder whose writer has ended (a
  // program killed before it could remove them), and only those: folders
  // named in exactly that form, of the program's user, whose files no
  // opening holds a lock on, wherever that writer runs (another PID
  // namespace, another machine over NFS).
  static void RemoveAbandoned(const std::string& folder);

  // The folders and the file it holds open (defined where it is used).
  struct Held;

  // The file for the encoder and for reading it back: a path through the
  // run's folder as the program holds it open ("/proc/PID/fd/N/NAME"),
  // which the encoder, a child of the program, can follow; the folder's own
  // path where there is no process table.
  const std::string& Path() const { return path_; }
  const std::string& Output() const { return output_; }

  // The text (the encoder's words about its file) with Path() replaced by
  // the path a user finds the file at: the run's folder by its name in the
  // output's folder.
  std::string ShownToUser(std::string text) const;

  // Ends the run: when the encoder exited with status 0 and left a non-empty
  // file, the file takes the output's name in the output's folder as it was
  // opened, unless that folder has since been moved from its path, or a file
  // has the name and may not be replaced. Nothing when the file is in
  // place; otherwise why not (the system's words in the detail), the file
  // removed and the output as it was.
  std::optional<Failure> Commit(int exitStatus) const;

  // Removes the file and the run's folder, wherever the output's folder
  // has been moved meanwhile.
  void Discard() const;

 private:
  TemporaryOutput(std::string output, std::string path, std::shared_ptr<Held> held)
      : output_(std::move(output)), path_(std::move(path)), held_(std::move(held)) {}

  std::string output_;
  std::string path_;
  // The folders and the file open, shared by the copies: closed with the last.
  std::shared_ptr<Held> held_;
};

// What Create gives: the temporary output, or why there is none.
struct NewTemporary {
  std::optional<TemporaryOutput> temporary;
  Failure failure;  // when there is none
};

}  // namespace vantreo
