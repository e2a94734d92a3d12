#ifndef TICKLET_RUNTIME_H
#define TICKLET_RUNTIME_H
/*
 * libTickletRuntime.so: what component libraries and their hosts share.
 *
 * 1. Per-thread timers and their message pump. A timer belongs to the thread
 *    that set it; its callback runs only inside that thread's
 *    TickletPumpTimerMessages, never asynchronously. A host with its own event
 *    loop watches TickletTimerMessageFd and calls TickletPumpTimerMessages(0)
 *    when it becomes readable.
 * 2. The per-user component registry, a text file at
 *    $XDG_DATA_HOME/ticklet/registry.ini (default ~/.local/share/...), and the
 *    creation of registered classes from it.
 *
 * Every name the library exports starts with "Ticklet", so it cannot clash
 * with a host's own functions.
 */

#include <stddef.h>
#include <stdint.h>

#include "ticklet/ticklet.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TICKLET_RUNTIME_API __attribute__((visibility("default")))

/* The message number handed to timer callbacks. */
#define TICKLET_WM_TIMER 275u

/* How many timers one thread may have at once; TickletSetTimer refuses more. */
#define TICKLET_MAX_TIMERS_PER_THREAD 4096u

/* A timer callback: window is always null, message TICKLET_WM_TIMER, timerId
   the id TickletSetTimer returned, time the monotonic clock in milliseconds (mod 2^32). */
typedef void (*TickletTimerProc)(void* window, uint32_t message, uint32_t timerId, uint32_t time);

/* Starts a timer of the calling thread that calls proc every intervalMs
   milliseconds (at least 1). Returns its id, unique in the process and never
   0, or 0 when refused: proc is null, or the thread already has
   TICKLET_MAX_TIMERS_PER_THREAD timers. Expiries that the pump misses are
   dropped, not queued: a late pump sees one call and the timer keeps its phase. */
TICKLET_RUNTIME_API uint32_t TickletSetTimer(uint32_t intervalMs, TickletTimerProc proc);

/* Ends a timer of the calling thread. Returns 1, or 0 when the calling thread
   has no timer with this id (never set, already ended, or another thread's). */
TICKLET_RUNTIME_API int32_t TickletKillTimer(uint32_t timerId);

/* Waits until a timer of the calling thread is due, but no longer than
   timeoutMs (0: do not wait), then calls the callback of every due timer once,
   earliest first. Returns the number of callbacks made, or -1 on failure. A
   callback may set or kill any timer and may pump again. */
TICKLET_RUNTIME_API int32_t TickletPumpTimerMessages(int32_t timeoutMs);

/* A file descriptor that is readable while a timer of the calling thread is
   due, for a host's poll loop; owned by the runtime and closed when the thread
   ends. -1 on failure. */
TICKLET_RUNTIME_API int TickletTimerMessageFd(void);

/* How many timers the calling thread has. */
TICKLET_RUNTIME_API uint32_t TickletTimerCount(void);

/* One interface of a class, as registered: its id and name. */
typedef struct TickletInterfaceInfo {
  TickletGuid iid;
  const char* name;
} TickletInterfaceInfo;

/* What a component library registers about its class. */
typedef struct TickletServerInfo {
  TickletGuid classId;
  const char* className;
  const char* progId;
  /* Absolute path of the library that implements the class. */
  const char* libraryPath;
  TickletGuid typeLibId;
  const char* typeLibName;
  uint16_t typeLibMajor;
  uint16_t typeLibMinor;
  uint32_t typeLibLocale;
  const TickletInterfaceInfo* interfaces;
  size_t interfaceCount;
} TickletServerInfo;

/* Writes the entries of info into the registry file, replacing earlier entries
   of the same class, ProgID, type library and interfaces and keeping all
   others (comment lines and keys it does not know included), except the
   entries of libraries that are gone: a class or type library whose Library
   path no longer exists is taken out, with its ProgID and interfaces. The file is
   replaced atomically. An existing file that cannot be read even so is kept
   beside it under a name with the local time, registry.broken-YYYYMMDD-HHMMSS.ini
   (with -2, -3, ... before .ini when that name is taken), and a fresh file is
   written. TICKLET_E_REGISTRY_WRITE when the file cannot be written or set
   aside; TICKLET_E_REGISTRY_BUSY when another process holds the registry's
   lock for more than three seconds. */
TICKLET_RUNTIME_API TickletResult TickletRegisterServer(const TickletServerInfo* info);

/* Removes exactly the entries TickletRegisterServer writes for info; an
   unreadable file is set aside as by TickletRegisterServer. */
TICKLET_RUNTIME_API TickletResult TickletUnregisterServer(const TickletServerInfo* info);

/* Writes the path of the registry file, as TickletRegisterServer would use it
   now, into buffer (size bytes, always terminated with a NUL when size > 0,
   cut short when it does not fit) and returns the length of the whole path
   without its NUL, as snprintf does: a result >= size means the buffer was too
   small. 0 when no home folder is known. buffer may be null when size is 0.
   For messages that name the file. */
TICKLET_RUNTIME_API size_t TickletRegistryPath(char* buffer, size_t size);

/* Looks up the class id registered under progId. TICKLET_E_REGISTRY_READ
   when the registry file cannot be read; it is then left as it is until the
   next registration sets it aside. */
TICKLET_RUNTIME_API TickletResult TickletClassIdFromProgId(const char* progId, TickletGuid* classId);

/* Creates an object of a registered class: loads its library, asks its
   DllGetClassObject for the factory and stores the new object's interface iid
   in *object. The library stays loaded for the rest of the process. */
TICKLET_RUNTIME_API TickletResult TickletCreateInstance(const TickletGuid* classId, const TickletGuid* iid,
                                                        void** object);

#ifdef __cplusplus
}
#endif

#endif /* TICKLET_RUNTIME_H */
