#pragma once
// The colour a status text is shown in.

namespace vantreo {

// The desktop's text colour, or blue while a batch runs, green for success,
// red for a failure.
enum class Tone { Normal, Busy, Success, Failure };

}  // namespace vantreo
