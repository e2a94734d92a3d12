#pragma once
// A control's box in twips (1/1440 inch), relative to its container.

namespace vantreo {

struct TwipBox {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipBox&) const = default;
};

}  // namespace vantreo
