// Live-object and lock counts of the server, atomic because COM may release objects of other
// apartments on their own threads.
#include "com/server_counts.h"

#include <atomic>

namespace com {
namespace {
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};
}  // namespace

void ObjectCreated() { ++liveObjects; }
void ObjectDestroyed() { --liveObjects; }
void ServerLocked() { ++serverLocks; }
void ServerUnlocked() { --serverLocks; }
long LiveObjects() { return liveObjects; }
long ServerLocks() { return serverLocks; }

HRESULT CanUnloadNow() { return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

}  // namespace com
