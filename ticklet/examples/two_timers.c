/*
 * Ticklet from C99: creates two clsTicklet timers through the per-user
 * component registry, prints their Timer events until the fast one has fired
 * four times and the slow one twice, and releases them.
 *
 *   two_timers [LIBTICKLET]
 *
 * The class must be registered; Vantreo registers it at every start. Given the
 * path of libTicklet.so, the example registers it first itself.
 *
 * Build:  cc -std=c99 two_timers.c $(pkg-config --cflags --libs ticklet)
 */

#define _POSIX_C_SOURCE 200809L

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "ticklet/runtime.h"

enum { kFastEvents = 4, kSlowEvents = 2 };
/* The example gives up when the events have not come by then. */
static const long kCeilingMs = 60000;

/* A receiver of the Timer event. Timer objects hold references to it; it lives
   on main's stack, so the count only serves to check that all were given back. */
typedef struct ExampleSink {
  TickletTimerEvents events; /* first, so that a TickletTimerEvents* is an ExampleSink* */
  const char* name;
  int32_t interval;
  long references;
  long count;
} ExampleSink;

static long g_startMs;

static long NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static ExampleSink* SinkOf(TickletTimerEvents* events) { return (ExampleSink*)events; }

static TickletResult SinkQueryInterface(TickletTimerEvents* self, const TickletGuid* iid, void** object) {
  if (!iid || !object) return TICKLET_E_POINTER;
  if (memcmp(iid, &IID_TickletTimerEvents, sizeof *iid) != 0 && memcmp(iid, &IID_TickletUnknown, sizeof *iid) != 0) {
    *object = NULL;
    return TICKLET_E_NOINTERFACE;
  }
  ++SinkOf(self)->references;
  *object = self;
  return TICKLET_S_OK;
}

static uint32_t SinkAddRef(TickletTimerEvents* self) { return (uint32_t)++SinkOf(self)->references; }

static uint32_t SinkRelease(TickletTimerEvents* self) { return (uint32_t)--SinkOf(self)->references; }

static void SinkTimer(TickletTimerEvents* self) {
  ExampleSink* sink = SinkOf(self);
  ++sink->count;
  printf("%6ld ms  Timer of \"%s\" (every %ld ms)\n", NowMs() - g_startMs, sink->name, (long)sink->interval);
}

static const TickletTimerEventsVtbl kSinkVtbl = {SinkQueryInterface, SinkAddRef, SinkRelease, SinkTimer};

/* Messages about the registry name its file. */
static void ReportRegistryError(const char* what, TickletResult result) {
  char path[4096];
  if (TickletRegistryPath(path, sizeof path) == 0) strcpy(path, "(no home folder)");
  fprintf(stderr, "%s:\n%s (error 0x%08lX)\n", path, what, (unsigned long)(uint32_t)result);
}

/* Registers the library at path, as Vantreo does at every start. */
static int RegisterLibrary(const char* path) {
  TickletDllRegisterServer registerServer;
  TickletResult result;
  void* address;
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s:\ncannot be loaded: %s\n", path, dlerror());
    return 0;
  }
  address = dlsym(library, "DllRegisterServer");
  if (!address) {
    fprintf(stderr, "%s:\nhas no DllRegisterServer\n", path);
    return 0;
  }
  /* ISO C has no cast from an object pointer to a function pointer. */
  memcpy(&registerServer, &address, sizeof registerServer);
  result = registerServer();
  if (result != TICKLET_S_OK) {
    ReportRegistryError("Ticklet could not register itself", result);
    return 0;
  }
  /* The library stays loaded: the objects created below come from it. */
  return 1;
}

int main(int argc, char** argv) {
  ExampleSink sinks[2];
  TickletTimer* timers[2] = {NULL, NULL};
  uint32_t cookies[2] = {0, 0};
  TickletGuid classId;
  TickletResult result;
  long deadline;
  int i;

  if (argc > 2) {
    fprintf(stderr, "usage: %s [LIBTICKLET]\n", argv[0]);
    return 2;
  }
  if (argc == 2 && !RegisterLibrary(argv[1])) return 1;
  result = TickletClassIdFromProgId(TICKLET_PROGID, &classId);
  if (result != TICKLET_S_OK) {
    ReportRegistryError(TICKLET_PROGID " is not registered; start Vantreo once, or name libTicklet.so", result);
    return 1;
  }

  g_startMs = NowMs();
  sinks[0].name = "fast";
  sinks[0].interval = 150;
  sinks[1].name = "slow";
  sinks[1].interval = 400;
  for (i = 0; i < 2; ++i) {
    sinks[i].events.vtbl = &kSinkVtbl;
    sinks[i].references = 0;
    sinks[i].count = 0;
    result = TickletCreateInstance(&classId, &IID_TickletTimer, (void**)&timers[i]);
    if (result != TICKLET_S_OK) {
      ReportRegistryError("cannot create " TICKLET_PROGID, result);
      return 1;
    }
    timers[i]->vtbl->Advise(timers[i], &sinks[i].events, &cookies[i]);
    timers[i]->vtbl->put_Interval(timers[i], sinks[i].interval);
    timers[i]->vtbl->put_Enabled(timers[i], 1);
  }

  /* The message loop: Timer events come only from in here, on this thread. A
     program with its own poll loop watches TickletTimerMessageFd() instead. */
  deadline = NowMs() + kCeilingMs;
  while ((sinks[0].count < kFastEvents || sinks[1].count < kSlowEvents) && NowMs() < deadline) {
    TickletPumpTimerMessages(100);
  }
  fflush(stdout);

  for (i = 0; i < 2; ++i) {
    timers[i]->vtbl->Unadvise(timers[i], cookies[i]);
    timers[i]->vtbl->Release(timers[i]);
  }
  if (sinks[0].count < kFastEvents || sinks[1].count < kSlowEvents) {
    fprintf(stderr, "the timers did not fire in time\n");
    return 1;
  }
  if (TickletTimerCount() != 0 || sinks[0].references != 0 || sinks[1].references != 0) {
    fprintf(stderr, "a timer or a reference outlived its release\n");
    return 1;
  }
  printf("released both timers\n");
  return 0;
}
