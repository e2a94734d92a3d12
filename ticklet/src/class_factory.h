#pragma once
// The class factory of clsTicklet: one static object whose references keep
// the library in use.

#include "ticklet/ticklet.h"

namespace ticklet {

TickletClassFactory* TimerClassFactory() noexcept;

}  // namespace ticklet
