#pragma once
// The keys the handlers tell apart, from Qt's key codes.

#include <Qt>

#include "ui/events.h"

namespace vantreo {

inline Key KeyOf(int qtKey) { return qtKey == Qt::Key_Delete ? Key::Delete : Key::Other; }

}  // namespace vantreo
