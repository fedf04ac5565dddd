// Locks, and the scope that holds one.
#pragma once

#include "platform/Scoped.h"

class CriticalSection : Immovable {
public:
    CriticalSection() { InitializeCriticalSection(&m_cs); }
    ~CriticalSection() { DeleteCriticalSection(&m_cs); }

    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }
    bool IsHeldBy(DWORD dwThreadId) const { return HandleToULong(m_cs.OwningThread) == dwThreadId; }

    // A thread that was killed inside the section never leaves it. Nobody may be waiting for the section.
    void ReclaimFrom(DWORD dwDeadThreadId)
    {
        if (IsHeldBy(dwDeadThreadId)) {
            DeleteCriticalSection(&m_cs);
            InitializeCriticalSection(&m_cs);
        }
    }

private:
    CRITICAL_SECTION m_cs;
};

// The lock for a module's globals: it needs no construction or destruction, so it works before and after DllMain.
// It is not re-entrant.
class SlimLock : Immovable {
public:
    void Lock() { AcquireSRWLockExclusive(&m_lock); }
    void Unlock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

// Holds anything that has Lock and Unlock.
template <typename Lockable>
class Locked : Immovable {
public:
    explicit Locked(Lockable& lockable) : m_lockable(lockable) { m_lockable.Lock(); }
    ~Locked() { m_lockable.Unlock(); }

private:
    Lockable& m_lockable;
};
