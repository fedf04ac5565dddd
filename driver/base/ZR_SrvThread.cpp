#include "driver/base/ZR_SrvThread.h"

#include <algorithm>

namespace {

constexpr DWORD kStopPollMs = 10;

bool IsAtRest(SrvThreadState nState)
{
    return nState == SRVTS_IDLE || nState == SRVTS_STOPPED || nState == SRVTS_ERRORSTOPPED;
}

// The states that last only until the worker has noticed them.
bool IsTransition(SrvThreadState nState)
{
    return !IsAtRest(nState) && nState != SRVTS_RUNNING && nState != SRVTS_PAUSED;
}

} // namespace

CZR_SrvThread::CZR_SrvThread(CZR_DayLog* pLog, CZR_DayLog* pErrLog) : m_pErrLog(pErrLog), m_pLog(pLog)
{
    QueueInit(&m_queue);
}

CZR_SrvThread::~CZR_SrvThread()
{
    Cleanup();
}

bool CZR_SrvThread::Start()
{
    WaitSettled();
    if (!CreateWorker())
        return false;
    if (ResumeThread(m_hThread) != static_cast<DWORD>(-1))
        return true;

    // The thread has run no instruction and owns nothing, so it is safe to kill; nothing else would ever end it.
    const Locked lock(*this);
    TerminateThread(m_hThread, 0);
    JoinWorker();
    m_nState = SRVTS_IDLE;
    return false;
}

bool CZR_SrvThread::Stop()
{
    WaitSettled();
    const Locked lock(*this);
    if (m_nState == SRVTS_IDLE)
        m_nState = SRVTS_STOPPED;
    else if (!IsAtRest(m_nState))
        m_nState = SRVTS_STOPPING;
    return true;
}

bool CZR_SrvThread::Pause()
{
    return CanPause() && Request(SRVTS_RUNNING, SRVTS_PAUSING, SRVTS_PAUSED);
}

bool CZR_SrvThread::Resume()
{
    return CanPause() && Request(SRVTS_PAUSED, SRVTS_RESUMING, SRVTS_RUNNING);
}

// A critical section is not handed over: the worker, which is back within microseconds, would take it again and again
// before a waiter has woken, and a caller that never pauses would do the same to the worker. So threads stand in
// line, and only the first of them waits at the section.
void CZR_SrvThread::Lock()
{
    if (m_cs.IsHeldBy(GetCurrentThreadId()))
        return m_cs.Lock();

    // Once the worker is gone, those ahead may be dead too: a process that exits kills its threads where they stand.
    const ULONGLONG nTicket = m_nNextTicket++;
    while (m_nTurn < nTicket && HasWorker())
        SwitchToThread();

    m_cs.Lock();
    m_nTurn = std::max(m_nTurn.load(), nTicket + 1);
}

void CZR_SrvThread::StopAndWait()
{
    // A process that exits kills its threads wherever they are, and a worker is mostly inside the lock.
    if (!HasWorker())
        m_cs.ReclaimFrom(m_dwThreadId);

    for (;;) {
        WaitSettled();
        if (const Locked lock(*this); IsAtRest(m_nState))
            return;
        Stop();
        Sleep(kStopPollMs);
    }
}

void CZR_SrvThread::SetState(SrvThreadState nState)
{
    const Locked lock(*this);
    m_nState = nState;
}

DWORD WINAPI CZR_SrvThread::ThreadProc(void* pvThis)
{
    if (auto* pThis = static_cast<CZR_SrvThread*>(pvThis))
        pThis->SetState(pThis->Work());
    return 0;
}

// The worker's life. Answers the state that it leaves behind.
SrvThreadState CZR_SrvThread::Work()
{
    if (const SrvThreadState nState = GetState(); nState != SRVTS_STARTING)
        return nState == SRVTS_STOPPING ? SRVTS_ERRORSTOPPED : SRVTS_STOPPED;

    SetState(SRVTS_RUNNING);
    while (!IsStopping()) {
        if (IsError()) {
            OnError();
            return SRVTS_ERRORSTOPPED;
        }
        if (m_nState == SRVTS_RUNNING && !OnRun())
            m_nState = SRVTS_ERROR;
        Sleep(0);
    }
    return SRVTS_STOPPED;
}

// Creates the worker suspended, so that it finds its handle and its state in place when it begins.
bool CZR_SrvThread::CreateWorker()
{
    const Locked lock(*this);
    if (m_nState != SRVTS_IDLE && m_nState != SRVTS_STOPPED)
        return false;

    JoinWorker(); // of an earlier run
    if (OnBeforeStart())
        m_hThread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_dwThreadId);
    m_nState = m_hThread ? SRVTS_STARTING : SRVTS_IDLE;
    return m_hThread != nullptr;
}

// May be called under the lock: a worker that has written its final state takes the lock no more.
void CZR_SrvThread::JoinWorker()
{
    if (const UniqueHandle thread{m_hThread.exchange(nullptr)})
        WaitForSingleObject(thread.get(), INFINITE);
    m_dwThreadId = kNoThread;
}

bool CZR_SrvThread::HasWorker() const
{
    const HANDLE hThread = m_hThread;
    return hThread && WaitForSingleObject(hThread, 0) != WAIT_OBJECT_0;
}

// Spins through the short moments in which a worker begins or leaves its loop.
void CZR_SrvThread::WaitSettled()
{
    for (SrvThreadState nState = m_nState; IsTransition(nState); nState = m_nState) {
        // Nobody is left to finish the transition, unless the worker did so just before it ended.
        if (!HasWorker())
            m_nState.compare_exchange_strong(nState, SRVTS_STOPPED);
    }
}

// Answers whether the object is now in the state nTo or on its way there.
bool CZR_SrvThread::Request(SrvThreadState nFrom, SrvThreadState nVia, SrvThreadState nTo)
{
    WaitSettled();
    const Locked lock(*this);
    return m_nState == nTo || m_nState.compare_exchange_strong(nFrom, nVia);
}

bool CZR_SrvThread::YieldAndTest(SrvThreadState nState) const
{
    Sleep(0);
    return m_nState == nState;
}

void CZR_SrvThread::Cleanup()
{
    StopAndWait();
    const Locked lock(*this);
    for (DWORD n = m_queue.dwCount; n != 0; --n)
        delete PopQueuedItem();
    JoinWorker();
}
