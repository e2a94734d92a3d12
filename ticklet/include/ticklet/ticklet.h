#ifndef TICKLET_TICKLET_H
#define TICKLET_TICKLET_H
/*
 * The binary interface of the Ticklet timer library (libTicklet.so).
 *
 * Objects are reached only through interface pointers: a pointer to a struct
 * whose first member points to a table of functions. Every table starts with
 * QueryInterface, AddRef and Release; an object lives until its last reference
 * is released. Functions return a TickletResult: 0 for success, a negative
 * value for an error. Plain C, so that any language with a C binding can use it.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A 128-bit identifier of a class, an interface or a type library. */
typedef struct TickletGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} TickletGuid;

/* The outcome of a call: 0 or 1 for success, negative for an error. */
typedef int32_t TickletResult;

/* Success. */
#define TICKLET_S_OK ((TickletResult)0)
/* Success with a "no" answer (DllCanUnloadNow: objects are still alive). */
#define TICKLET_S_FALSE ((TickletResult)1)
/* The object does not offer the interface asked for. */
#define TICKLET_E_NOINTERFACE ((TickletResult)0x80004002)
/* A required pointer argument was null. */
#define TICKLET_E_POINTER ((TickletResult)0x80004003)
/* Any other failure inside the call. */
#define TICKLET_E_FAIL ((TickletResult)0x80004005)
/* The factory does not support aggregation (the outer object must be null). */
#define TICKLET_E_NOAGGREGATION ((TickletResult)0x80040110)
/* The library does not implement the class asked for. */
#define TICKLET_E_CLASSNOTAVAILABLE ((TickletResult)0x80040111)
/* The object's timer runs on another thread, and only that thread may change
   the object now; nothing was changed. */
#define TICKLET_E_WRONG_THREAD ((TickletResult)0x8001010E)
/* The component registry file cannot be read or is malformed. */
#define TICKLET_E_REGISTRY_READ ((TickletResult)0x80040150)
/* The component registry file cannot be written. */
#define TICKLET_E_REGISTRY_WRITE ((TickletResult)0x80040151)
/* Another process held the component registry's lock for longer than
   registration waits (a few seconds); nothing was written. */
#define TICKLET_E_REGISTRY_BUSY ((TickletResult)0x800700AA)
/* No class is registered under the identifier or name asked for. */
#define TICKLET_E_CLASSNOTREG ((TickletResult)0x80040154)
/* The registered library cannot be loaded or lacks DllGetClassObject. */
#define TICKLET_E_DLLNOTFOUND ((TickletResult)0x800401F8)

/* The type library "Ticklet", version 2.0, locale 0x409. */
static const TickletGuid LIBID_Ticklet = {
    0x89C61B72, 0x3F29, 0x4849, {0xA6, 0xC7, 0xF5, 0xB0, 0x17, 0x58, 0x4A, 0xED}};
/* The creatable timer class clsTicklet. */
static const TickletGuid CLSID_clsTicklet = {
    0x818A1752, 0x319D, 0x4C5C, {0xB6, 0xE5, 0xD6, 0xAE, 0x7B, 0x38, 0x7C, 0x67}};
/* _clsTicklet, the default interface of clsTicklet (TickletTimer below). */
static const TickletGuid IID_TickletTimer = {
    0x3B1569CA, 0x8F17, 0x4694, {0xB3, 0x09, 0x66, 0xC3, 0xA2, 0xA0, 0x07, 0x36}};
/* __clsTicklet, the event interface of clsTicklet (TickletTimerEvents below). */
static const TickletGuid IID_TickletTimerEvents = {
    0xBBCC0C2C, 0x4E39, 0x456F, {0x97, 0x85, 0x53, 0x4D, 0x48, 0x1F, 0x96, 0x20}};
/* The base interface that every object answers to. */
static const TickletGuid IID_TickletUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
/* The class factory that DllGetClassObject hands out. */
static const TickletGuid IID_TickletClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* The ProgID under which clsTicklet is registered. */
#define TICKLET_PROGID "Ticklet.clsTicklet"

/* The base interface. */
typedef struct TickletUnknown TickletUnknown;
typedef struct TickletUnknownVtbl {
  /* Stores in *object a new reference to the interface iid, or null and
     TICKLET_E_NOINTERFACE when the object does not offer it. */
  TickletResult (*QueryInterface)(TickletUnknown* self, const TickletGuid* iid, void** object);
  /* Adds a reference; returns the new count (for diagnostics only). */
  uint32_t (*AddRef)(TickletUnknown* self);
  /* Drops a reference; the object is destroyed when the count reaches 0. */
  uint32_t (*Release)(TickletUnknown* self);
} TickletUnknownVtbl;
struct TickletUnknown {
  const TickletUnknownVtbl* vtbl;
};

/* Creates objects of one class. */
typedef struct TickletClassFactory TickletClassFactory;
typedef struct TickletClassFactoryVtbl {
  /* As TickletUnknownVtbl. */
  TickletResult (*QueryInterface)(TickletClassFactory* self, const TickletGuid* iid, void** object);
  /* As TickletUnknownVtbl. */
  uint32_t (*AddRef)(TickletClassFactory* self);
  /* As TickletUnknownVtbl. */
  uint32_t (*Release)(TickletClassFactory* self);
  /* Creates a new object and stores in *object its interface iid. outer must
     be null: aggregation is not supported. */
  TickletResult (*CreateInstance)(TickletClassFactory* self, TickletUnknown* outer,
                                  const TickletGuid* iid, void** object);
} TickletClassFactoryVtbl;
struct TickletClassFactory {
  const TickletClassFactoryVtbl* vtbl;
};

/* __clsTicklet: the event interface, implemented by whoever wants the Timer
   events of a timer object and handed to TickletTimer's Advise. */
typedef struct TickletTimerEvents TickletTimerEvents;
typedef struct TickletTimerEventsVtbl {
  /* Must answer IID_TickletTimerEvents and IID_TickletUnknown. */
  TickletResult (*QueryInterface)(TickletTimerEvents* self, const TickletGuid* iid, void** object);
  /* As TickletUnknownVtbl. */
  uint32_t (*AddRef)(TickletTimerEvents* self);
  /* As TickletUnknownVtbl. */
  uint32_t (*Release)(TickletTimerEvents* self);
  /* The Timer event: raised once per expiry of the object's timer, on the
     thread that started the timer, while that thread pumps its timer messages.
     The handler may change or release any timer object, its own included. */
  void (*Timer)(TickletTimerEvents* self);
} TickletTimerEventsVtbl;
struct TickletTimerEvents {
  const TickletTimerEventsVtbl* vtbl;
};

/* _clsTicklet: the default interface of clsTicklet, a window-less timer.
   Booleans are int32_t: 0 is false, anything else true; getters give 0 or 1.
   Threads: the timer runs on the thread that enabled it, and its events come
   there, while that thread pumps its timer messages. While it runs, only that
   thread may call put_Enabled, put_Interval, Advise and Unadvise; on any other
   thread they return TICKLET_E_WRONG_THREAD and change nothing. While it is
   stopped, any thread may, one at a time. The getters answer on any thread.
   The last Release may come on any thread: on another than the timer's, the
   timer stops at its next expiry, without an event, or when its thread ends;
   a thread that ends stops its timers, and their objects read as stopped. */
typedef struct TickletTimer TickletTimer;
typedef struct TickletTimerVtbl {
  /* Answers IID_TickletTimer and IID_TickletUnknown. */
  TickletResult (*QueryInterface)(TickletTimer* self, const TickletGuid* iid, void** object);
  /* As TickletUnknownVtbl. */
  uint32_t (*AddRef)(TickletTimer* self);
  /* As TickletUnknownVtbl; releasing the last reference stops the timer. */
  uint32_t (*Release)(TickletTimer* self);
  /* Enabled = true starts the timer unless it already runs (an interval of 0
     leaves it stopped); false stops it. */
  TickletResult (*put_Enabled)(TickletTimer* self, int32_t enabled);
  /* Enabled: 1 while the timer runs, 0 otherwise. */
  TickletResult (*get_Enabled)(TickletTimer* self, int32_t* enabled);
  /* Interval in milliseconds. 0 or less stops the timer and stores 0; a
     positive value is stored and restarts a running timer from now. */
  TickletResult (*put_Interval)(TickletTimer* self, int32_t interval);
  /* Interval: the stored interval, 1000 for a new object. */
  TickletResult (*get_Interval)(TickletTimer* self, int32_t* interval);
  /* Subscribes sink (which must answer IID_TickletTimerEvents) to the Timer
     event and stores in *cookie the number that Unadvise takes. The object
     holds a reference to the sink until Unadvise or its own destruction. */
  TickletResult (*Advise)(TickletTimer* self, TickletTimerEvents* sink, uint32_t* cookie);
  /* Ends the subscription of Advise's cookie; it hears no further event. */
  TickletResult (*Unadvise)(TickletTimer* self, uint32_t cookie);
} TickletTimerVtbl;
struct TickletTimer {
  const TickletTimerVtbl* vtbl;
};

/* The entry points of libTicklet.so, found by name with dlsym. */

/* Hands out the class factory of clsid as interface iid. */
typedef TickletResult (*TickletDllGetClassObject)(const TickletGuid* clsid, const TickletGuid* iid,
                                                  void** object);
/* TICKLET_S_OK when no object or factory reference of the library is alive,
   so the library may be unloaded; TICKLET_S_FALSE otherwise. */
typedef TickletResult (*TickletDllCanUnloadNow)(void);
/* Records clsTicklet, its ProgID, the library's absolute path, the type
   library and the interfaces in the per-user component registry. */
typedef TickletResult (*TickletDllRegisterServer)(void);
/* Removes exactly the entries that DllRegisterServer writes. */
typedef TickletResult (*TickletDllUnregisterServer)(void);

#ifdef __cplusplus
}
#endif

#endif /* TICKLET_TICKLET_H */
