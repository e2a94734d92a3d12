#pragma once
// MLiteTimer: owns the system timers of the timer objects, keeps each thread's
// TimerRegistry and receives the timer callbacks. Every function catches its
// own failures.

#include <cstdint>

namespace ticklet {

class clsTicklet;
class TimerRegistry;

namespace MLiteTimer {

// Starts a system timer for object and registers it; returns the id the object
// must store. A current id that is not 0, or an interval of 0 or less, comes
// back unchanged; 0 when the system refuses a timer.
uint32_t StartTimer(clsTicklet* object, int32_t interval, uint32_t currentId) noexcept;

// Stops and unregisters the timer and sets timerId to 0. When the system
// refuses to kill the timer, the id and the entry stay as they are.
void StopTimer(uint32_t& timerId) noexcept;

// Removes the registry entry of timerId without asking the system and sets it
// to 0; for an object that is being destroyed after StopTimer was refused, so
// that no later expiry reaches it.
void ForgetTimer(uint32_t& timerId) noexcept;

bool TimerRunning(uint32_t timerId) noexcept;

// The system's callback on each expiry: hands the id to every registered
// object in insertion order; only the owner of the timer raises its event.
void TimerProc(void* window, uint32_t message, uint32_t timerId, uint32_t time) noexcept;

// The calling thread's registry; nullptr while no timer of this thread runs.
TimerRegistry* CurrentRegistry() noexcept;

}  // namespace MLiteTimer
}  // namespace ticklet
