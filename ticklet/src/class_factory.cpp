#include "class_factory.h"

#include "cls_ticklet.h"
#include "runtime/guid_text.h"
#include "server_lock.h"

namespace ticklet {
namespace {

// The static factory is never destroyed; its reference count is the server lock.
constexpr uint32_t kStaticReferences = 1;

TickletResult FactoryQueryInterface(TickletClassFactory* self, const TickletGuid* iid, void** object) {
  if (!iid || !object) return TICKLET_E_POINTER;
  if (!SameGuid(*iid, IID_TickletClassFactory) && !SameGuid(*iid, IID_TickletUnknown)) {
    *object = nullptr;
    return TICKLET_E_NOINTERFACE;
  }
  self->vtbl->AddRef(self);
  *object = self;
  return TICKLET_S_OK;
}

uint32_t FactoryAddRef(TickletClassFactory*) {
  LockServer();
  return kStaticReferences + 1;
}

uint32_t FactoryRelease(TickletClassFactory*) {
  UnlockServer();
  return kStaticReferences;
}

TickletResult FactoryCreateInstance(TickletClassFactory*, TickletUnknown* outer, const TickletGuid* iid,
                                    void** object) {
  if (!iid || !object) return TICKLET_E_POINTER;
  *object = nullptr;
  if (outer) return TICKLET_E_NOAGGREGATION;
  clsTicklet* created = clsTicklet::Create();
  if (!created) return TICKLET_E_FAIL;
  // The new object's own reference goes once the caller holds the interface
  // (or at once, destroying the object, when the interface is unknown).
  const TickletResult result = created->QueryInterface(iid, object);
  created->Release();
  return result;
}

constexpr TickletClassFactoryVtbl kFactoryVtbl = {FactoryQueryInterface, FactoryAddRef, FactoryRelease,
                                                  FactoryCreateInstance};

TickletClassFactory g_factory{&kFactoryVtbl};

}  // namespace

TickletClassFactory* TimerClassFactory() noexcept { return &g_factory; }

}  // namespace ticklet
