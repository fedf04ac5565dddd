#pragma once

#include "driver/base/ZR_Object.h"
#include "driver/base/ZR_Queue.h"
#include "platform/Lock.h"

#include <atomic>

class CZR_DayLog;
class CZR_SrvClient;

enum SrvThreadState : LONG {
    SRVTS_IDLE,         // no worker yet, or the last start failed
    SRVTS_STARTING,     // the worker exists but has not begun its loop
    SRVTS_RUNNING,      // every pass calls OnRun
    SRVTS_STOPPING,     // a stop has been requested
    SRVTS_STOPPED,      // can be started again
    SRVTS_PAUSING,      // a pause has been requested
    SRVTS_PAUSED,       // no class pauses yet, so the loop never sets this
    SRVTS_RESUMING,     // a resume has been requested
    SRVTS_ERROR,        // a pass or an operation failed
    SRVTS_ERRORSTOPPED, // the worker ended after an error; cannot be started again
};

// An object with one worker thread and one lock. The worker calls OnRun back to back and only yields in between.
// Start, Stop, Pause and Resume are requests: they change the state, and the loop notices.
//
// A derived class whose hooks use its own members must call StopAndWait first thing in its destructor.
// An object must not be deleted by its own worker.
class CZR_SrvThread : public CZR_Object {
public:
    CZR_SrvThread(CZR_DayLog* pLog, CZR_DayLog* pErrLog);
    ~CZR_SrvThread() override;

    virtual bool Start();
    virtual bool Stop();
    virtual bool Pause();
    virtual bool Resume();
    virtual DWORD GetThreadId() const { return m_dwThreadId; }
    virtual SrvThreadState GetState() const { return m_nState; }
    virtual bool CanPause() const = 0;
    virtual QueueNode* GetQueuedItem() { return PopQueuedItem(); }
    virtual DWORD GetReserved() const { return 0; }
    virtual DWORD GetClientCount() { return 0; }
    virtual CZR_SrvClient* GetClientAt(DWORD /*dwIndex*/) { return nullptr; }

    // The lock is re-entrant, and while there is a worker, threads get it in the order in which they asked.
    // Derived classes guard their own data with it.
    virtual void Lock();
    virtual void Unlock() { m_cs.Unlock(); }

    // Start calls OnBeforeStart under the lock. The worker calls OnRun and OnError without it; an OnRun that
    // answers false ends the worker.
    virtual bool OnBeforeStart() { return true; }
    virtual bool OnRun() { return true; }
    virtual bool OnStop() { return true; }
    virtual bool OnPause() { return true; }
    virtual bool OnResume() { return true; }
    virtual bool OnError() { return true; }

    virtual void PurgeFinished() {}

    void StopAndWait();

    // Each of these yields the processor before it looks.
    bool IsStopping() const { return YieldAndTest(SRVTS_STOPPING); }
    bool IsPausing() const { return YieldAndTest(SRVTS_PAUSING); }
    bool IsResuming() const { return YieldAndTest(SRVTS_RESUMING); }
    bool IsError() const { return YieldAndTest(SRVTS_ERROR); }

    // No thread object takes work items or events from outside: these accept them and do nothing.
    void PostItem(void* /*pItem*/) {}
    bool PostEvent(int /*nEvent*/, void* /*pData*/, bool /*bUrgent*/) { return true; }

protected:
    void SetState(SrvThreadState nState);

    CZR_DayLog* const m_pErrLog;
    CZR_DayLog* const m_pLog;
    UINT_PTR m_uParam = 0;

private:
    static constexpr DWORD kNoThread = 0xFFFFFFFF;

    static DWORD WINAPI ThreadProc(void* pvThis);
    SrvThreadState Work();
    bool CreateWorker();
    void JoinWorker();
    bool HasWorker() const;
    void WaitSettled();
    bool Request(SrvThreadState nFrom, SrvThreadState nVia, SrvThreadState nTo);
    bool YieldAndTest(SrvThreadState nState) const;
    QueueNode* PopQueuedItem() { return nullptr; }
    void Cleanup();

    NodeQueue m_queue;
    std::atomic<HANDLE> m_hThread = nullptr; // stays open after the worker has ended
    CriticalSection m_cs;
    std::atomic<ULONGLONG> m_nNextTicket = 0;
    std::atomic<ULONGLONG> m_nTurn = 0; // the ticket whose holder may go up to m_cs; written under m_cs
    DWORD m_dwThreadId = kNoThread;
    std::atomic<SrvThreadState> m_nState = SRVTS_IDLE;
};
