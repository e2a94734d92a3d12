#pragma once
// Times read from the encoder's text and shown to the user.

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>

namespace vantreo {

// Seconds of "H:M:S" (fields after the third ignored) or, without any colon, of
// the leading number. Empty when the text holds a colon but fewer than three
// fields, or when one of the first three fields is not a whole number text.
std::optional<double> TimeToSeconds(std::string_view text);

// "HH:MM:SS"; "00:00:00" for a negative input, ">24 hours" from 90000 on.
std::string FormatDuration(int32_t seconds);

}  // namespace vantreo
