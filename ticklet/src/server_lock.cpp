/*
 * One process-wide atomic count: each LockServer needs its own UnlockServer, since any nonzero
 * value reads as locked.
 */
#include "server_lock.h"

#include <atomic>

namespace ticklet {
namespace {

std::atomic<long> g_locks{0};

}  // namespace

void LockServer() noexcept { g_locks.fetch_add(1); }

void UnlockServer() noexcept { g_locks.fetch_sub(1); }

bool ServerLocked() noexcept { return g_locks.load() != 0; }

}  // namespace ticklet
