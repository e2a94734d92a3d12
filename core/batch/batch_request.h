#pragma once
// What a batch is asked to do, and how long its runs may take.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/media/output_profile.h"

namespace vantreo {

// What to do with an output file that exists before the batch.
enum class ExistingOutputs { Ask, Replace, Keep };

// A file for the batch, and the folder under the destination its output
// goes into: "" for the destination itself, else a relative path that ends
// with "/" (the files of a folder keep its tree), made when its encoding
// begins. A subfolder that would climb out of the destination is none.
struct BatchSource {
  BatchSource(std::string sourcePath, std::string outputFolder = {});  // NOLINT: a path is a source
  BatchSource(const char* sourcePath) : BatchSource(std::string(sourcePath)) {}  // NOLINT
  std::string path;
  std::string subfolder;
  bool operator==(const BatchSource&) const = default;
};

// Each path a source whose output goes into the destination itself.
std::vector<BatchSource> SourcesAt(const std::vector<std::string>& paths);

// What a source that cannot be converted (unreadable, or its output is the
// source itself or a folder) does to the batch. AskAboutUnreadable: once every
// information run of the files given together has ended, the sources the
// encoder cannot read are named in one question when the batch has others to
// convert; the answer fails them and converts the others, or stops the batch.
// Every other problem stops the batch.
enum class SourceProblems { StopBatch, FailFile, AskAboutUnreadable };

// Whether a long file's video may be cut into pieces encoded side by side
// (see piece_rule.h): where one encoder would leave cores idle, always where
// the file and the free encoders allow it, or never.
enum class VideoPieces { WhereTheyPay, Always, Never };

struct BatchRequest {
  std::vector<BatchSource> sources;
  std::string destination;  // a folder path; a missing final "/" is added
  // A missing destination folder is created (the default one, or one the
  // user agreed to create) rather than refused.
  bool createDestination = false;
  ExistingOutputs existingOutputs = ExistingOutputs::Ask;
  SourceProblems sourceProblems = SourceProblems::StopBatch;
  bool subtitles = false;   // burn in a subtitle file that lies beside a source
  std::string language;     // the character set of 8-bit subtitle files
  // Information runs, and then encoding runs, side by side.
  std::size_t encodersAtOnce = 1;
  // The cores the encoders share (UsableCores()): with several at once each
  // encoder gets threads by its share of the work left. 0: every encoder
  // chooses its own.
  unsigned cores = 0;
  OutputProfile profile = DefaultOutputProfile();  // what every output holds
  VideoPieces pieces = VideoPieces::WhereTheyPay;
  // The folder the batch writes its log to (BatchLogFolder()); empty: no log.
  std::string logFolder;
  // Empty: a new log of its own for the batch in logFolder. Else the name
  // of the lasting log in logFolder that the batch appends to (see
  // OpenLastingLog): the log of a watched folder, whose runs share it.
  std::string logName;
  // An open batch starts with no sources too, and does not finish when it
  // has nothing left to do: it waits for files to be added until it is
  // closed (a watched folder).
  bool open = false;
};

// How long runs may take before the batch gives up on them.
struct BatchLimits {
  // An information run that has not ended by then counts as an unreadable
  // source (a source that never ends, such as a pipe or a live stream).
  std::chrono::milliseconds informationRun{60000};
  // An encoding run whose progress time has not moved for this long is
  // stopped and counts as failed.
  std::chrono::milliseconds stalledEncoding{60000};
};

// The answer to the question before an output is replaced.
enum class OutputAnswer { Replace, Skip, StopBatch };

}  // namespace vantreo
