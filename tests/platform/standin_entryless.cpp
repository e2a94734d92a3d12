// A stand-in for the timer library that lacks the registration entry point.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer() { return 0; }
