// The two counts that decide whether the library may be unloaded: objects alive (created by the
// class factory and not yet destroyed) and LockServer locks.
#pragma once

#include "platform/oleauto.h"

namespace com {

void ObjectCreated();
void ObjectDestroyed();
void ServerLocked();
void ServerUnlocked();
long LiveObjects();
long ServerLocks();
// S_OK when no object lives and no lock is held, else S_FALSE.
HRESULT CanUnloadNow();

}  // namespace com
