// A stand-in for the timer library whose registration always fails.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer() { return 1; }
