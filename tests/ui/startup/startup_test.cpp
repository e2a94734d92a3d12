// The start-up through the main window's load event, over fakes and the
// delivered language file: the restored state, the language, the captions, the
// version check, and that the settings store is only read.

#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/default_destination.h"
#include "core/i18n/languages.h"
#include "startup_window.h"
#include "ui/options/options_state.h"

namespace vantreo::test {
namespace {

// Host, port and path of an address "scheme://host[:port][/path]".
struct Address {
  // The port stays 80, the one for HTTP, when the address names none.
  std::string host;
  int port = 80;
  std::string path;
};
Address SplitAddress(const std::string& url) {
  const std::string rest = url.substr(url.find("://") + 3);
  const std::size_t slash = rest.find('/');
  Address address;
  // Without a slash the position is npos, and substr then takes the whole rest as host and port.
  std::string hostPart = rest.substr(0, slash);
  address.path = slash == std::string::npos ? "/" : rest.substr(slash);
  // Searched in the host part alone, so a colon in the path is not taken for a port.
  const std::size_t colon = hostPart.find(':');
  if (colon != std::string::npos) {
    // The port is read before the next line cuts it off together with its colon.
    address.port = std::stoi(hostPart.substr(colon + 1));
    hostPart.erase(colon);
  }
  address.host = hostPart;
  return address;
}

// A variable of the environment set for the test's time.
class ScopedEnvironment {
 public:
  // The name is kept as a pointer and used again in the destructor, so it must outlive the object;
  // a string literal does. The old value is copied into a string, because setenv may invalidate
  // what getenv returned.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // A variable that did not exist is removed again and not left behind empty, which is a different
  // state for code that reads it.
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set before.
  std::optional<std::string> old_;
};

TEST_F(StartUpWindow, EmptyStoreGivesTheDefaultsAndStaysEmpty) {
  system.languageDisplayName = "Español (España)";
  // The destination is in the user's videos folder, not in the program's.
  const std::string home = folder.path() + "/home";
  std::filesystem::create_directories(home + "/config");
  std::ofstream(home + "/config/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os\"\n";
  const ScopedEnvironment homeVariable("HOME", home);
  const ScopedEnvironment configVariable("XDG_CONFIG_HOME", home + "/config");
  Start();
  EXPECT_EQ(state().destination, home + "/Vid\xc3\xa9os/Clipvault/");
  EXPECT_FALSE(std::filesystem::exists(home + "/Vid\xc3\xa9os"));
  EXPECT_TRUE(Checked(state().options, WindowOption::Overwrite));
  EXPECT_TRUE(Checked(state().options, WindowOption::ShowHowTo));
  EXPECT_FALSE(state().subtitles);
  EXPECT_EQ(controller.texts().Language(), "Español");
  EXPECT_EQ(LanguageShown(state()), "Español");
  EXPECT_EQ(state().texts.convert, controller.texts().GetText("cmdConvert", "Español"));
  EXPECT_EQ(state().place.top, 0);
  EXPECT_EQ(state().place.left, 0);
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_TRUE(settings.values.empty());
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(StartUpWindow, SizesTheWindowAndStartsTheCheckBehindIt) {
  const std::filesystem::path before = std::filesystem::current_path();
  Start();
  const MainWindowState& f = state();
  EXPECT_EQ(OuterHeight(f), 4695);
  EXPECT_EQ(controller.TakeChanges(), WindowParts::All()) << "the first drawing draws every part";
  EXPECT_EQ(std::filesystem::current_path(), before) << "no path of the user's is taken from the program's folder";
  EXPECT_EQ(system.registerCalls, std::vector<std::string>{folder.path() + "/libTicklet.so"});
  // All captions and the idle look, with the Convert page selected.
  EXPECT_EQ(WindowTitle(f), "Vantreo - video converter for iPhone");
  EXPECT_EQ(f.texts.convert, "Convert");
  EXPECT_EQ(f.page, kConvertPage);
  EXPECT_EQ(f.run.status, "");
  EXPECT_FALSE(f.run.converting);
  // The check runs behind the window, which is in use from the start.
  EXPECT_FALSE(f.versionPanel.shown);
  EXPECT_FALSE(f.versionPanel.offerDownload);
  EXPECT_TRUE(f.enabled);
  EXPECT_TRUE(f.versionPanel.waiting) << "the time-out covers the connection too";
  // The built-in site address, with its trailing "/", and one connection to it.
  EXPECT_EQ(controller.siteBaseUrl(), BuiltInSiteAddress());
  const Address site = SplitAddress(BuiltInSiteAddress());
  ASSERT_EQ(socket.connects.size(), 1u);
  EXPECT_EQ(socket.connects[0], std::make_pair(site.host, site.port));
  controller.versionCheck().Connected();
  EXPECT_EQ(socket.sent, "GET " + site.path + "current_version.php?version=0.74b HTTP/1.0\r\n" +
                             "User-Agent: Vantreo/0.74\r\n" + "Host: " + site.host + "\r\n" + "\r\n");
  EXPECT_TRUE(f.versionPanel.waiting);
}

TEST_F(StartUpWindow, StoredSiteAddressOverridesTheBuiltInOne) {
  settings.values["SiteBaseUrl"] = "http://127.0.0.1:8123";
  Start();
  EXPECT_EQ(controller.siteBaseUrl(), "http://127.0.0.1:8123/");
  ASSERT_EQ(socket.connects.size(), 1u);
  EXPECT_EQ(socket.connects[0], std::make_pair(std::string("127.0.0.1"), 8123));
  controller.versionCheck().Connected();
  EXPECT_EQ(socket.sent,
            "GET /current_version.php?version=0.74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0.74\r\n"
            "Host: 127.0.0.1:8123\r\n"
            "\r\n");
  EXPECT_TRUE(settings.writes.empty());
}

// The version goes out as the user's locale writes it.
TEST_F(StartUpWindow, DecimalCommaLocaleSendsTheVersionWithAComma) {
  settings.values["SiteBaseUrl"] = "http://vantreo.example.org/";
  // The separator must be set before the start. It changes the version in both places, the query
  // and the User-Agent line, while the points in the host name and in "HTTP/1.0" stay.
  system.decimalSeparator = ',';
  Start();
  controller.versionCheck().Connected();
  EXPECT_EQ(socket.sent,
            "GET /current_version.php?version=0,74b HTTP/1.0\r\n"
            "User-Agent: Vantreo/0,74\r\n"
            "Host: vantreo.example.org\r\n"
            "\r\n");
}

TEST_F(StartUpWindow, FullStoreIsRestoredAndNothingIsWritten) {
  settings.values = {{"Top", "1500"},         {"left", "3000"},           {"Destination", "/srv/films/"},
                     {"optOverwrite", "0"},   {"optShowVuzuDevod", "0"}, {"Language", "Italiano"}};
  const auto before = settings.values;
  Start();
  EXPECT_EQ(state().destination, "/srv/films/");
  EXPECT_FALSE(Checked(state().options, WindowOption::Overwrite));
  EXPECT_FALSE(Checked(state().options, WindowOption::ShowHowTo));
  EXPECT_EQ(LanguageShown(state()), "Italiano");
  EXPECT_EQ(controller.texts().Language(), "Italiano");
  EXPECT_EQ(state().place.top, 1500);
  EXPECT_EQ(state().place.left, 3000);
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_EQ(settings.values, before);
}

TEST(StartUpStore, DestinationNeedsBothTopAndLeft) {
  ProgramFolder folder;
  const std::map<std::string, std::string> stores[] = {
      {{"Top", "1500"}, {"Destination", "/srv/films/"}},
      {{"Left", "1500"}, {"Destination", "/srv/films/"}},
      {{"Top", "1500"}, {"Left", ""}, {"Destination", "/srv/films/"}},
      {{"Top", ""}, {"left", "1500"}, {"Destination", "/srv/films/"}},
  };
  for (const auto& store : stores) {
    StartedSession s(folder, store);
    s.Start();
    const MainWindowState& f = s.fake.controller.state();
    EXPECT_EQ(f.destination, DefaultDestination());
    EXPECT_EQ(f.place.top, 0);
    EXPECT_EQ(f.place.left, 0);
    EXPECT_TRUE(s.fake.settings.writes.empty());
  }
}

TEST(StartUpStore, KeyNamesAreReadWhateverTheirLetterCase) {
  ProgramFolder folder;
  StartedSession s(folder, {{"TOP", "1500"}, {"Left", "3000"}, {"destination", "/srv/films/"},
                            {"OPTOVERWRITE", "0"}, {"language", "Dutch"}});
  s.Start();
  const MainWindowState& f = s.fake.controller.state();
  EXPECT_EQ(f.destination, "/srv/films/");
  EXPECT_EQ(f.place.top, 1500);
  EXPECT_EQ(f.place.left, 3000);
  EXPECT_FALSE(Checked(f.options, WindowOption::Overwrite));
  EXPECT_EQ(s.fake.controller.texts().Language(), "Dutch");
}

// The stored position is moved as little as needed for the whole window to
// lie on the screen at the font DPI of now: a position saved at 96 DPI never
// puts the window half off the screen at 144.
TEST(StartUpStore, PositionIsRestoredInsideTheScreenAtAnyDpi) {
  struct Case {
    const char* name;
    const char* top;
    const char* left;
    int screenWidth, screenHeight;  // pixels
    double top2, left2;             // where the window goes, twips
    double fontDpi = 96;
  };
  // The small window is 10935 x 4695 twips; 1920 x 1080 pixels are 28800 x
  // 16200 twips at 96 DPI, 19200 x 10800 at 144.
  const Case cases[] = {
      {"inside", "1500", "3000", 1920, 1080, 1500, 3000},
      {"fractional", "1500.5", "3000.25", 1920, 1080, 1500.5, 3000.25},
      {"at the bottom edge", "11505", "3000", 1920, 1080, 11505, 3000},
      {"below the screen", "20000", "3000", 1920, 1080, 11505, 3000},
      {"past the right edge", "1500", "27800", 1920, 1080, 1500, 17865},
      {"above the screen", "-600", "3000", 1920, 1080, 0, 3000},
      {"left of the screen", "1500", "-600", 1920, 1080, 1500, 0},
      {"saved at 96 DPI, shown at 144", "11505", "17865", 1920, 1080, 6105, 8265, 144},
      {"no screen", "10", "10", 0, 0, 0, 0},
  };
  ProgramFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedSession s(folder, {{"Top", c.top}, {"Left", c.left}, {"Destination", "/d/"}});
    s.fake.system.screenWidth = c.screenWidth;
    s.fake.system.screenHeight = c.screenHeight;
    s.fake.system.fontDpi = c.fontDpi;
    s.Start();
    const MainWindowState& f = s.fake.controller.state();
    EXPECT_EQ(f.destination, "/d/");
    EXPECT_EQ(f.place.top, c.top2);
    EXPECT_EQ(f.place.left, c.left2);
  }
}

TEST_F(StartUpWindow, StoredFrenchShowsFrenchEverywhere) {
  settings.values["Language"] = "Français";
  system.languageDisplayName = "English (United States)";
  Start();
  const MainWindowState& f = state();
  EXPECT_EQ(LanguageShown(f), "Français");
  EXPECT_EQ(WindowTitle(f), "Vantreo - convertisseur vidéo pour iPhone");
  using T = MainWindowTexts;
  const std::pair<const char*, std::string T::*> captions[] = {
      {"cmdConvert", &T::convert},
      {"cmdSourceFile", &T::addSources},
      {"cmdDestination", &T::chooseDestination},
      {"chkSubtitles", &T::subtitles},
      {"lblLanguage", &T::language},
      {"cmdDonate", &T::donate},
      {"cmdCancel", &T::cancel},
      {"lblTimeElapsed", &T::timeElapsed},
      {"lblTimeRemaining", &T::timeRemaining},
      {"cmdGetNewVersion", &T::getNewVersion},
  };
  for (const auto& [key, caption] : captions) {
    SCOPED_TRACE(key);
    EXPECT_EQ(f.texts.*caption, French(key));
    EXPECT_NE(French(key), English(key));
  }
  EXPECT_EQ(f.texts.options[OptionIndex(WindowOption::Overwrite)], French("chkOverwrite"));
  EXPECT_EQ(f.texts.options[OptionIndex(WindowOption::ShowHowTo)], French("chkShowVuzuDevod"));
  // The About text, whose last line is the contact link's, describes the profile in French.
  EXPECT_NE(f.texts.about[0].find(French("profile_iphone_desc")), std::string::npos) << f.texts.about[0];
  EXPECT_EQ(f.texts.contact, French("txtAbout").substr(French("txtAbout").rfind('\n') + 1));
  EXPECT_NE(French("txtAbout"), English("txtAbout"));
  EXPECT_EQ(f.texts.pages, (std::array<std::string, kPageCount>{French("tabMain_Convert"), French("tabMain_Options"),
                                                                French("tabMain_About")}));
}

TEST_F(StartUpWindow, UnknownStoredLanguageKeepsItsNameAndShowsKeys) {
  settings.values["Language"] = "Deutsch";
  Start();
  EXPECT_EQ(controller.texts().Language(), "Deutsch");
  EXPECT_EQ(LanguageShown(state()), "Roman");
  EXPECT_EQ(state().options.language, 8);
  EXPECT_EQ(WindowTitle(state()), "frmCaption");
  EXPECT_EQ(state().texts.convert, "cmdConvert");
  EXPECT_TRUE(settings.writes.empty());
}

// The selector lists Russian: a Russian user who ticks an option keeps Russian
// (it used to show "Roman", which the next save stored).
TEST_F(StartUpWindow, RussianSystemGivesRussianCaptionsAndTheSelectorShowsRussian) {
  system.languageDisplayName = "Russian (Russia)";
  Start();
  EXPECT_EQ(controller.texts().Language(), "Russian");
  EXPECT_EQ(LanguageShown(state()), "Russian");
  controller.SetOption(WindowOption::Overwrite, false);
  EXPECT_EQ(settings.values.at("Language"), "Russian");
  EXPECT_EQ(controller.texts().Language(), "Russian");
  settings.writes.clear();
  EXPECT_EQ(state().texts.convert, controller.texts().GetText("cmdConvert", "Russian"));
  EXPECT_NE(state().texts.convert, English("cmdConvert"));
  EXPECT_TRUE(settings.writes.empty());
}

TEST_F(StartUpWindow, FrenchSystemGivesFrench) {
  system.languageDisplayName = "Français (France)";
  Start();
  EXPECT_EQ(controller.texts().Language(), "Français");
  EXPECT_EQ(LanguageShown(state()), "Français");
  EXPECT_EQ(state().texts.convert, "Convertir");
}

TEST_F(StartUpWindow, LanguageSelectionIsCaseSensitive) {
  settings.values["Language"] = "français";
  Start();
  EXPECT_EQ(controller.texts().Language(), "français");
  EXPECT_EQ(LanguageShown(state()), "Roman");
}

TEST(StartUpStore, EachListedLanguageSelectsItself) {
  ProgramFolder folder;
  const std::vector<std::string> items(kSelectorLanguages.begin(), kSelectorLanguages.end());
  ASSERT_EQ(items, (std::vector<std::string>{"English", "Dutch", "Español", "Français", "Italiano", "Polski",
                                             "Português", "Russian", "Roman"}));
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    SCOPED_TRACE(items[i]);
    StartedSession s(folder, {{"Language", items[i]}});
    s.Start();
    EXPECT_EQ(s.fake.controller.state().options.language, i);
    EXPECT_EQ(LanguageShown(s.fake.controller.state()), items[i]);
    EXPECT_EQ(s.fake.controller.texts().Language(), items[i]);
  }
}

TEST(StartUpStore, StoredOptionsThatAreNotZeroOrOneCheckTheBoxes) {
  ProgramFolder folder;
  const std::pair<const char*, bool> cases[] = {{"2", true}, {"word", true}, {"", true},
                                                {"-1", true}, {"0", false}, {"1", true}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    StartedSession s(folder, {{"optOverwrite", stored}, {"optShowVuzuDevod", stored}});
    s.Start();
    EXPECT_EQ(Checked(s.fake.controller.state().options, WindowOption::Overwrite), expected);
    EXPECT_EQ(Checked(s.fake.controller.state().options, WindowOption::ShowHowTo), expected);
    EXPECT_TRUE(s.fake.settings.writes.empty());
  }
}

TEST(StartUpWithoutLanguageFile, SaysSoOnceInEnglishAndGoesOn) {
  ProgramFolder folder(false);
  StartedSession s(folder);
  s.fake.system.languageDisplayName = "Français (France)";
  s.Start();
  const FakeDesktop& desktop = s.fake.desktop;
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_NE(desktop.messages[0].text.find(folder.path() + "/Languages"), std::string::npos);
  EXPECT_NE(desktop.messages[0].text.find("could not be read"), std::string::npos);
  EXPECT_EQ(desktop.messages[0].buttons, MessageButtons::Ok);
  // The rest of the start-up still runs.
  const MainWindowState& f = s.fake.controller.state();
  EXPECT_EQ(OuterHeight(f), 4695);
  EXPECT_EQ(s.fake.controller.TakeChanges(), WindowParts::All());
  EXPECT_EQ(s.fake.system.registerCalls.size(), 1u);
  EXPECT_EQ(s.fake.socket.connects.size(), 1u);
  EXPECT_FALSE(s.fake.controller.siteBaseUrl().empty());
  EXPECT_TRUE(f.versionPanel.waiting) << "the version check runs";
  EXPECT_EQ(f.destination, DefaultDestination());
  EXPECT_EQ(LanguageShown(f), "Français");
}

TEST(StartUpTimerLibrary, AFailureIsReportedInTheCurrentLanguageAndTheStartGoesOn) {
  ProgramFolder folder;
  const struct {
    const char* name;
    std::optional<int32_t> result;
    const char* key;
  } cases[] = {
      {"library or entry point missing", std::nullopt, "error_TLdll_find"},
      {"registration refused", 5, "error_TLdll_register"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartedSession s(folder, {{"Language", "Français"}});
    s.fake.system.registerResult = c.result;
    s.Start();
    const TextLookup& texts = s.fake.controller.texts();
    ASSERT_EQ(s.fake.desktop.messages.size(), 1u);
    EXPECT_EQ(s.fake.desktop.messages[0].text, texts.GetText(c.key, "Français"));
    EXPECT_NE(s.fake.desktop.messages[0].text, texts.GetText(c.key, "English"));
    EXPECT_EQ(s.fake.desktop.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(s.fake.socket.connects.size(), 1u);
    EXPECT_EQ(WindowTitle(s.fake.controller.state()), texts.GetText("frmCaption", "Français"));
  }
}

}  // namespace
}  // namespace vantreo::test
