#pragma once

#include "driver/base/ZR_SrvThread.h"

// The client form of the thread object: one worker that serves one peer and cannot be paused.
class CZR_SrvClient : public CZR_SrvThread {
public:
    CZR_SrvClient(UINT_PTR uParam, int nParam, CZR_DayLog* pLog, CZR_DayLog* pErrLog)
        : CZR_SrvThread(pLog, pErrLog), m_nParam(nParam)
    {
        m_uParam = uParam;
    }

    ~CZR_SrvClient() override { Close(); }

    bool CanPause() const override { return false; }

    // This class has no channel to its peer: there is nothing to close, and no transfer succeeds.
    void Close() {}
    bool Send(const void* /*pData*/, int /*cbData*/) { return false; }
    bool Receive(void* /*pData*/, int /*cbData*/) { return false; }

protected:
    const int m_nParam;
};
