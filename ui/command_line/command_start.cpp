/*
 * Prepares what a command needs before its batch can run: its texts, a checked destination and a
 * request. ConvertCommand calls the three in that order and ends when the check is not Usable. It
 * then passes the destination and the texts' language to CommandRequest, and adds the sources
 * itself.
 */
#include "ui/command_line/command_start.h"

#include "core/batch/machine.h"
#include "core/files/default_destination.h"
#include "core/i18n/language_detection.h"
#include "core/i18n/language_file.h"
#include "core/media/output_profile.h"
#include "core/settings/settings.h"

namespace vantreo {

TextLookup CommandTexts(System& system, SettingsStore& settings) {
  TextLookup texts;
  const std::string language = ReadSetting(settings, kKeyLanguage);
  texts.SetLanguage(language.empty() ? DetectSystemLanguage(system.SystemLanguageDisplayName()) : language);
  // When no table can be loaded, the lookup is returned with its language alone and nothing is
  // reported.
  if (std::optional<TextTable> table = LoadLanguageFile(system.ProgramFolder() + "/" + kLanguageFileName))
    texts.SetTable(std::move(*table));
  return texts;
}

CommandDestination ChooseDestination(const std::string& given) {
  CommandDestination destination;
  destination.folder = given.empty() ? DefaultDestination() : given;
  // The check is returned, not acted on, so the caller must look at it before using the folder.
  destination.check = PrepareDestination(destination.folder);
  return destination;
}

BatchRequest CommandRequest(const ConvertArguments& arguments, const CommandDestination& destination,
                            const std::string& language, System& system) {
  BatchRequest request;
  request.destination = destination.folder;
  request.createDestination = true;
  request.existingOutputs = arguments.overwrite ? ExistingOutputs::Replace : ExistingOutputs::Keep;
  request.sourceProblems = SourceProblems::FailFile;
  request.subtitles = arguments.subtitles;
  request.language = language;
  // An id without a match leaves the request's initial profile in place. This comes before the
  // encoder count, which reads the profile's encoderMemory.
  if (const OutputProfile* profile = FindOutputProfile(arguments.profile)) request.profile = *profile;
  request.cores = system.UsableCores();
  // A given number is taken as it is, not capped by cores or memory; the cast needs it to be
  // non-negative.
  request.encodersAtOnce = arguments.jobs ? static_cast<std::size_t>(*arguments.jobs)
                                          : EncodersForMachine(request.cores, system.AvailableMemory(),
                                                               request.profile.encoderMemory);
  request.logFolder = BatchLogFolder();
  return request;
}

}  // namespace vantreo
