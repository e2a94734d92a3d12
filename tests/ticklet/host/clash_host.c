/*
 * A host program with functions of its own under names that libTicklet.so
 * must never be bound to: the runtime's former unprefixed timer functions and,
 * built with HOST_DEFINES_RUNTIME_NAMES, the runtime's own TickletSetTimer,
 * TickletKillTimer and TickletRegisterServer as well. The program is linked
 * with its symbols exported, so its definitions come first in the process's
 * symbol lookup, as they would in any host that exports its symbols.
 *
 * It registers libTicklet.so (the first argument) in a private registry,
 * creates two timers by ProgID, pumps until each has raised three events
 * (at most 60 s) and releases them. Exit status 0 when the timers ran on the
 * runtime and none of the host's functions was called.
 */

#define _POSIX_C_SOURCE 200809L

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "ticklet/runtime.h"

/* Calls that reached the host's own functions instead of the runtime. */
static int g_hostCalls = 0;

/* The host's own timer functions: a different timer system that happens to
   use these names. They refuse everything. */
uint32_t SetTimer(uint32_t intervalMs, void (*proc)(void));
int32_t KillTimer(uint32_t timerId);
uint32_t TimerCount(void);
int32_t PumpTimerMessages(int32_t timeoutMs);
int TimerMessageFd(void);

uint32_t SetTimer(uint32_t intervalMs, void (*proc)(void)) {
  (void)intervalMs;
  (void)proc;
  ++g_hostCalls;
  return 0;
}
int32_t KillTimer(uint32_t timerId) {
  (void)timerId;
  ++g_hostCalls;
  return 0;
}
uint32_t TimerCount(void) {
  ++g_hostCalls;
  return 0;
}
int32_t PumpTimerMessages(int32_t timeoutMs) {
  (void)timeoutMs;
  ++g_hostCalls;
  return -1;
}
int TimerMessageFd(void) {
  ++g_hostCalls;
  return -1;
}

#ifdef HOST_DEFINES_RUNTIME_NAMES
uint32_t TickletSetTimer(uint32_t intervalMs, TickletTimerProc proc) {
  (void)intervalMs;
  (void)proc;
  ++g_hostCalls;
  return 0;
}
int32_t TickletKillTimer(uint32_t timerId) {
  (void)timerId;
  ++g_hostCalls;
  return 0;
}
TickletResult TickletRegisterServer(const TickletServerInfo* info) {
  (void)info;
  ++g_hostCalls;
  return TICKLET_E_FAIL;
}
#endif

enum { kTimers = 2, kEventsWanted = 3 };
static const long kCeilingMs = 60000;

/* A receiver of the Timer event that counts. */
typedef struct CountingSink {
  TickletTimerEvents events;
  long references;
  long count;
} CountingSink;

static int SameGuid(const TickletGuid* a, const TickletGuid* b) { return memcmp(a, b, sizeof *a) == 0; }

static TickletResult SinkQueryInterface(TickletTimerEvents* self, const TickletGuid* iid, void** object) {
  if (!iid || !object) return TICKLET_E_POINTER;
  if (!SameGuid(iid, &IID_TickletTimerEvents) && !SameGuid(iid, &IID_TickletUnknown)) {
    *object = NULL;
    return TICKLET_E_NOINTERFACE;
  }
  ++((CountingSink*)self)->references;
  *object = self;
  return TICKLET_S_OK;
}
static uint32_t SinkAddRef(TickletTimerEvents* self) { return (uint32_t)++((CountingSink*)self)->references; }
static uint32_t SinkRelease(TickletTimerEvents* self) { return (uint32_t)--((CountingSink*)self)->references; }
static void SinkTimer(TickletTimerEvents* self) { ++((CountingSink*)self)->count; }

static const TickletTimerEventsVtbl kSinkVtbl = {SinkQueryInterface, SinkAddRef, SinkRelease, SinkTimer};

static long NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int Fail(const char* what) {
  fprintf(stderr, "clash host: %s\n", what);
  return 1;
}

/* The registry lives in a folder of its own, removed at the end. */
static char g_dataHome[] = "/tmp/ticklet_clash_host.XXXXXX";

static void RemoveDataHome(void) {
  char path[sizeof g_dataHome + 64];
  const char* files[] = {"/ticklet/registry.ini", "/ticklet/registry.lock", "/ticklet", ""};
  size_t i;
  for (i = 0; i < sizeof files / sizeof files[0]; ++i) {
    snprintf(path, sizeof path, "%s%s", g_dataHome, files[i]);
    (void)remove(path);
  }
}

/* Looks up an entry point; ISO C has no cast from an object pointer to a
   function pointer, so the address is copied. */
static int EntryPoint(void* library, const char* name, void* function, size_t size) {
  void* address = dlsym(library, name);
  if (!address || size != sizeof address) return 0;
  memcpy(function, &address, size);
  return 1;
}

static int Run(const char* libraryPath) {
  TickletDllRegisterServer registerServer;
  TickletDllUnregisterServer unregisterServer;
  TickletDllCanUnloadNow canUnloadNow;
  TickletGuid classId;
  TickletTimer* timers[kTimers] = {NULL, NULL};
  CountingSink sinks[kTimers];
  uint32_t cookies[kTimers] = {0, 0};
  const int32_t intervals[kTimers] = {20, 35};
  long deadline;
  int i;
  void* library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail(dlerror());
  if (!EntryPoint(library, "DllRegisterServer", &registerServer, sizeof registerServer) ||
      !EntryPoint(library, "DllUnregisterServer", &unregisterServer, sizeof unregisterServer) ||
      !EntryPoint(library, "DllCanUnloadNow", &canUnloadNow, sizeof canUnloadNow)) {
    return Fail("an entry point is missing");
  }
  if (registerServer() != TICKLET_S_OK) return Fail("DllRegisterServer failed");
  if (TickletClassIdFromProgId(TICKLET_PROGID, &classId) != TICKLET_S_OK) return Fail("the ProgID is not registered");

  for (i = 0; i < kTimers; ++i) {
    int32_t enabled = 0;
    sinks[i].events.vtbl = &kSinkVtbl;
    sinks[i].references = 0;
    sinks[i].count = 0;
    if (TickletCreateInstance(&classId, &IID_TickletTimer, (void**)&timers[i]) != TICKLET_S_OK) {
      return Fail("TickletCreateInstance failed");
    }
    if (timers[i]->vtbl->Advise(timers[i], &sinks[i].events, &cookies[i]) != TICKLET_S_OK) return Fail("Advise failed");
    timers[i]->vtbl->put_Interval(timers[i], intervals[i]);
    timers[i]->vtbl->put_Enabled(timers[i], 1);
    timers[i]->vtbl->get_Enabled(timers[i], &enabled);
    if (enabled != 1) return Fail("Enabled reads 0 after it was set: the timer did not start");
  }
  if (TickletTimerCount() != kTimers) return Fail("the runtime does not hold the two timers");

  deadline = NowMs() + kCeilingMs;
  while ((sinks[0].count < kEventsWanted || sinks[1].count < kEventsWanted) && NowMs() < deadline) {
    TickletPumpTimerMessages(100);
  }
  if (sinks[0].count < kEventsWanted || sinks[1].count < kEventsWanted) return Fail("the timers did not run");

  for (i = 0; i < kTimers; ++i) {
    timers[i]->vtbl->Unadvise(timers[i], cookies[i]);
    timers[i]->vtbl->Release(timers[i]);
    if (sinks[i].references != 0) return Fail("a sink is still referenced");
  }
  if (TickletTimerCount() != 0) return Fail("a timer outlived its object");
  if (canUnloadNow() != TICKLET_S_OK) return Fail("the library is still in use");
  if (unregisterServer() != TICKLET_S_OK) return Fail("DllUnregisterServer failed");
  if (g_hostCalls != 0) return Fail("the library called the host's own functions");
  printf("timer events: %ld and %ld, host functions called: %d\n", sinks[0].count, sinks[1].count, g_hostCalls);
  return 0;
}

int main(int argc, char** argv) {
  int status;
  if (argc != 2) return Fail("usage: clash_host LIBTICKLET_PATH");
  if (!mkdtemp(g_dataHome)) return Fail("cannot make a temporary folder");
  setenv("XDG_DATA_HOME", g_dataHome, 1);
  status = Run(argv[1]);
  RemoveDataHome();
  return status;
}
