#pragma once
// The encoder writes each output to a temporary file of its own beside it;
// only a successful run puts that file in the output's place, so a failed or
// cancelled run never damages an output that existed before, and nothing that
// was there before the batch is written through.
//
// The file lies in a folder of the run's own, ".NAME.XXXXXXXX.part", made in
// the output's folder with access for its owner alone; the platform holds
// that folder and the output's folder open and reaches the file only through
// them (see TemporaryOutputs). Whoever else may write to the output's folder
// (a shared one, mode 0777) can rename or replace the names there, but never
// make the encoder write anywhere else, nor the commit move anything but the
// finished file. What happens when is decided here; the platform carries
// out each step on what it holds.

#include <cstdint>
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

// The end of a run's folder's name.
inline constexpr std::string_view kTemporaryFolderSuffix = ".part";

// Whether a name has the form of a run's folder, ".NAME.XXXXXXXX.part":
// what only the platform's TemporaryOutputs make, and a watched folder never
// takes.
bool IsTemporaryOutputName(std::string_view name);

// Why a run's folder or file could not be made, from the system's error
// number: out of space, or could not start, with the system's words.
Failure CreationFailure(int error);

// The run's folder and file as the platform holds them open: each step on
// them, through the folders as they were opened, whatever their paths name
// meanwhile.
class HeldOutput {
 public:
  virtual ~HeldOutput() = default;
  // The file for the encoder and for reading it back: a path through the
  // run's folder as it is held open, which the encoder, a child of the
  // program, can follow.
  virtual std::string EncoderPath() const = 0;
  // The run's folder by its name in the output's folder, and the file in it:
  // where a user finds the file.
  virtual std::string ShownPath() const = 0;
  // The size of what has the file's name in the run's folder; nothing when
  // that is no plain file (gone, or put there by someone else).
  virtual std::optional<std::uint64_t> WrittenSize() const = 0;
  // True while the output's folder's path still names the folder held.
  virtual bool FolderAtItsPath() const = 0;
  // Gives the file the output's name in the output's folder as it was held:
  // 0, or the system's error number (EEXIST when the name is taken and may
  // not be replaced, which then stays as it was).
  virtual int MoveIntoPlace(AtOutputName atOutputName) = 0;
  // Lets go of the file (and its writer's lock) and removes the run's
  // folder, once empty, where its name still names it.
  virtual void Release() = 0;
  // Removes the file, then Release.
  virtual void Discard() = 0;
};

class TemporaryOutput {
 public:
  TemporaryOutput(std::string output, AtOutputName atOutputName, std::shared_ptr<HeldOutput> held)
      : output_(std::move(output)), atOutputName_(atOutputName), held_(std::move(held)) {}

  // The path the encoder writes to and the file is read back from.
  std::string Path() const { return held_->EncoderPath(); }
  const std::string& Output() const { return output_; }

  // The text (the encoder's words about its file) with Path() replaced by
  // the path a user finds the file at.
  std::string ShownToUser(std::string text) const;

  // Ends the run: when the encoder exited with status 0 and left a non-empty
  // file, the file takes the output's name, unless the output's folder has
  // since been moved from its path, or a file has the name and may not be
  // replaced. Nothing when the file is in place; otherwise why not (the
  // system's words in the detail), the file removed and the output as it
  // was.
  std::optional<Failure> Commit(int exitStatus) const;

  // Removes the file and the run's folder, wherever the output's folder
  // has been moved meanwhile.
  void Discard() const { held_->Discard(); }

 private:
  std::string output_;
  AtOutputName atOutputName_;
  // Shared by the copies: let go of with the last.
  std::shared_ptr<HeldOutput> held_;
};

// What a creation gives: the temporary output, or why there is none.
struct NewTemporary {
  std::optional<TemporaryOutput> temporary;
  Failure failure;  // when there is none
};

// The platform's side: making a run's folder and file, and clearing what
// runs that ended left behind.
class TemporaryOutputs {
 public:
  virtual ~TemporaryOutputs() = default;

  // Makes the run's folder in the output's folder and the new, empty file
  // NAME (the output's name) in it, with a lock on the file that says its
  // writer lives, held as long as the temporary output or a copy of it.
  virtual NewTemporary Create(const std::string& output, AtOutputName atOutputName) = 0;

  // Removes the temporary outputs in folder whose writer has ended (a
  // program killed before it could remove them), and only those: folders
  // named in exactly that form, of the program's user, whose files no
  // opening holds a lock on, wherever that writer runs (another PID
  // namespace, another machine over NFS).
  virtual void RemoveAbandoned(const std::string& folder) = 0;
};

}  // namespace vantreo
