// The library's entry points, export table and class factory.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>

#include "test_support.h"

// Checks the library from two sides: as a file, by running nm over its dynamic symbols, and as
// loaded code, by calling its entry points and the vtables of the objects they hand out. The
// symbol tests compare sets of names built by DynamicSymbols from what OutputOf reads from the
// child process. The lifetime tests share one state, the library's answer to canUnloadNow, which
// is TICKLET_S_FALSE while a timer or factory is alive. A reference taken in a test must therefore
// be released before TICKLET_S_OK can be expected again, there or in a later test.
extern char** environ;

namespace ticklet_test {
namespace {

// Runs a program with an argument list and returns its standard output.
std::string OutputOf(std::vector<std::string> arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  // The argument vector points into the strings of the by-value parameter, so they must stay alive
  // and unmoved until the spawn call has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its own write end before reading. While it stays open, read would
  // never report end of file and the loop below would hang.
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  // The pipe is drained before waitpid. A child that writes more than the pipe holds blocks until
  // someone reads, so waiting first could deadlock.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  close(pipeEnds[0]);
  // The child's id is meaningful only when the spawn succeeded; a failed spawn just yields empty
  // output.
  if (spawned == 0) waitpid(child, nullptr, 0);
  return output;
}

// The dynamic symbols of a library as nm -D prints them ("[address] type name"
// per line): the defined ones, or the undefined ones that it imports.
std::set<std::string> DynamicSymbols(const std::string& library, bool defined) {
  std::istringstream lines(OutputOf({"nm", "-D", defined ? "--defined-only" : "--undefined-only", library}));
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    // Taking the text after the last space works for both line shapes: "00001139 T
    // DllCanUnloadNow" and "         U malloc", which has no address, give "DllCanUnloadNow" and
    // "malloc".
    const std::size_t space = line.find_last_of(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  return names;
}

const std::set<std::string> kEntryPoints = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                            "DllUnregisterServer"};
// Compared for equality with what nm reports, so a function added to or removed from the runtime's
// exports has to be changed here as well.
const std::set<std::string> kRuntimeExports = {
    "TickletSetTimer",          "TickletKillTimer",      "TickletPumpTimerMessages", "TickletTimerMessageFd",
    "TickletTimerCount",        "TickletRegisterServer", "TickletUnregisterServer",  "TickletRegistryPath",
    "TickletClassIdFromProgId", "TickletCreateInstance"};
// The names the runtime once exported without its prefix; a host may define them.
const std::set<std::string> kUnprefixedNames = {"SetTimer", "KillTimer", "TimerCount", "PumpTimerMessages",
                                                "TimerMessageFd"};

TEST(TickletLibrary, ExportsOnlyTheFourEntryPoints) {
  EXPECT_EQ(DynamicSymbols(LibraryPath(), true), kEntryPoints);
}

TEST(TickletLibrary, RuntimeExportsOnlyNamesWithTheLibrarysPrefix) {
  const std::set<std::string> names = DynamicSymbols(TICKLET_RUNTIME_PATH, true);
  EXPECT_EQ(names, kRuntimeExports);
  // Searching backwards from position 0 can match only at the start, so 0 means that the name has
  // the prefix, and "TimerCount" gives npos.
  for (const std::string& name : names) EXPECT_EQ(name.rfind("Ticklet", 0), 0u) << name;
}

TEST(TickletLibrary, ImportsNoRuntimeFunctionByName) {
  // The library looks its runtime's functions up in the runtime itself, so a
  // host's function of the same name can never be bound in their place.
  for (const std::string& name : DynamicSymbols(LibraryPath(), false)) {
    EXPECT_NE(name.rfind("Ticklet", 0), 0u) << name;
    EXPECT_FALSE(kUnprefixedNames.contains(name)) << name;
  }
}

TEST(TickletLibrary, CanUnloadOnlyWhenNoObjectOrFactoryIsAlive) {
  const TickletLibrary& library = Library();
  EXPECT_EQ(library.canUnloadNow(), TICKLET_S_OK);
  {
    TestTimer timer;
    EXPECT_EQ(library.canUnloadNow(), TICKLET_S_FALSE);
    TickletUnknown* second = nullptr;
    ASSERT_EQ(timer.get()->vtbl->QueryInterface(timer.get(), &IID_TickletUnknown, reinterpret_cast<void**>(&second)),
              TICKLET_S_OK);
    // The helper's reference goes first, so the object now lives through the QueryInterface
    // reference alone and must still block unloading.
    timer.Release();
    EXPECT_EQ(library.canUnloadNow(), TICKLET_S_FALSE);
    second->vtbl->Release(second);
  }
  EXPECT_EQ(library.canUnloadNow(), TICKLET_S_OK);

  // A factory without any timer must hold the library in memory too.
  TickletClassFactory* factory = nullptr;
  ASSERT_EQ(library.getClassObject(&CLSID_clsTicklet, &IID_TickletClassFactory, reinterpret_cast<void**>(&factory)),
            TICKLET_S_OK);
  EXPECT_EQ(library.canUnloadNow(), TICKLET_S_FALSE);
  factory->vtbl->Release(factory);
  EXPECT_EQ(library.canUnloadNow(), TICKLET_S_OK);
}

TEST(TickletLibrary, GetClassObjectAnswersOnlyItsClassAndKnownInterfaces) {
  const TickletGuid otherClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  struct Case {
    const char* name;
    const TickletGuid* clsid;
    const TickletGuid* iid;
    TickletResult expected;
  };
  const Case cases[] = {
      {"factory", &CLSID_clsTicklet, &IID_TickletClassFactory, TICKLET_S_OK},
      {"unknown of the factory", &CLSID_clsTicklet, &IID_TickletUnknown, TICKLET_S_OK},
      {"another class", &otherClass, &IID_TickletClassFactory, TICKLET_E_CLASSNOTAVAILABLE},
      {"an interface the factory lacks", &CLSID_clsTicklet, &IID_TickletTimer, TICKLET_E_NOINTERFACE},
      {"no class id", nullptr, &IID_TickletClassFactory, TICKLET_E_POINTER},
  };
  for (const Case& c : cases) {
    // A non-null start value makes the null check below meaningful: a refusal has to clear the
    // pointer itself.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(Library().getClassObject(c.clsid, c.iid, &object), c.expected) << c.name;
    if (c.expected == TICKLET_S_OK) {
      ASSERT_NE(object, nullptr) << c.name;
      static_cast<TickletUnknown*>(object)->vtbl->Release(static_cast<TickletUnknown*>(object));
    } else if (c.clsid) {
      // Without a class id only the result code is checked, not the out pointer.
      EXPECT_EQ(object, nullptr) << c.name;
    }
  }
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TickletLibrary, FactoryRefusesAggregationAndUnknownInterfacesWithoutLeaking) {
  TickletClassFactory* factory = nullptr;
  ASSERT_EQ(Library().getClassObject(&CLSID_clsTicklet, &IID_TickletClassFactory, reinterpret_cast<void**>(&factory)),
            TICKLET_S_OK);
  // A live timer serves as the outer object, so the refusal is about aggregation and not about an
  // unusable pointer.
  TestTimer outer;
  void* object = nullptr;
  EXPECT_EQ(factory->vtbl->CreateInstance(factory, reinterpret_cast<TickletUnknown*>(outer.get()), &IID_TickletTimer,
                                          &object),
            TICKLET_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  // With no outer object the call gets past the aggregation check, and the refusal comes from the
  // interface id.
  EXPECT_EQ(factory->vtbl->CreateInstance(factory, nullptr, &IID_TickletTimerEvents, &object), TICKLET_E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  factory->vtbl->Release(factory);
  outer.Release();
  // A timer left over from either refused CreateInstance call would still count as alive and show
  // up here.
  EXPECT_EQ(Library().canUnloadNow(), TICKLET_S_OK);
}

TEST(TickletLibrary, TimerObjectAnswersItsInterfacesAndSinksMustAnswerTheEventInterface) {
  TestTimer timer;
  TickletTimer* t = timer.get();
  void* object = nullptr;
  EXPECT_EQ(t->vtbl->QueryInterface(t, &IID_TickletTimerEvents, &object), TICKLET_E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(t->vtbl->QueryInterface(t, &IID_TickletTimer, &object), TICKLET_S_OK);
  EXPECT_EQ(object, t);
  // The successful query added a reference to the same pointer, which has to be given back
  // separately from the one the helper holds.
  t->vtbl->Release(t);
  EXPECT_EQ(t->vtbl->get_Enabled(t, nullptr), TICKLET_E_POINTER);
  EXPECT_EQ(t->vtbl->get_Interval(t, nullptr), TICKLET_E_POINTER);

  // A "sink" that is really a timer object does not answer the event interface.
  TestTimer notASink;
  uint32_t cookie = 0;
  EXPECT_EQ(t->vtbl->Advise(t, reinterpret_cast<TickletTimerEvents*>(notASink.get()), &cookie),
            TICKLET_E_NOINTERFACE);
  EXPECT_EQ(t->vtbl->Unadvise(t, 12345), TICKLET_E_FAIL);
}

TEST(TickletLibrary, UnadviseStopsEventsAndReleasesTheSink) {
  TestTimer timer;
  // Declared before the sink, whose callback refers to it, so that it outlives the sink.
  int extraEvents = 0;
  ticklet::TimerSink extra([&extraEvents] { ++extraEvents; });
  uint32_t cookie = 0;
  ASSERT_EQ(timer.get()->vtbl->Advise(timer.get(), extra.Events(), &cookie), TICKLET_S_OK);
  EXPECT_EQ(extra.References(), 1u);
  timer.SetInterval(20);
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return extraEvents >= 1; }));
  EXPECT_EQ(extraEvents, 1);
  // Both subscriptions saw the same single expiry, so one firing reaches each sink once.
  EXPECT_EQ(timer.EventCount(), 1u);

  ASSERT_EQ(timer.get()->vtbl->Unadvise(timer.get(), cookie), TICKLET_S_OK);
  EXPECT_EQ(extra.References(), 0u);
  // The remaining subscription shows that the timer went on.
  ASSERT_TRUE(PumpUntil([&] { return timer.EventCount() >= 3; }));
  EXPECT_EQ(extraEvents, 1);
}

}  // namespace
}  // namespace ticklet_test
