// The device object and its effect store.
#include "driver/ZR_FF.h"

#include "driver/base/ZR_DayLog.h"
#include "platform/Assert.h"

#include <mmsystem.h>

#include <algorithm>
#include <functional>

namespace {

DWORD ProductIdOf(DWORD dwID)
{
    JOYCAPSA caps = {};
    return joyGetDevCapsA(dwID, &caps, sizeof caps) == JOYERR_NOERROR ? caps.wPid : 0;
}

} // namespace

FFServer::FFServer(DWORD dwID)
    : CZR_SrvClient(0, 0, g_pLog, g_pErrLog), m_dwID(dwID), m_dwPid(ProductIdOf(dwID)), m_dwSetting(ReadSetting())
{
    QueueInit(&m_effects);
}

FFServer::~FFServer()
{
    StopAndWait();
    FreeEffects();
    WriteReport(0, 0);
}

void FFServer::SetDevicePath(const char (&szPath)[MAX_PATH])
{
    lstrcpynA(m_szDevicePath, szPath, MAX_PATH);
    m_bReady = true;
}

void FFServer::SetGain(DWORD dwGain)
{
    m_dwGain = std::min<DWORD>(dwGain, DI_FFNOMINALMAX);
}

template <typename Action>
bool FFServer::ForEachEffect(Action action)
{
    if (!m_bReady)
        return false;

    const Locked lock(*this);
    VisitEffects([&](auto& pRecord) { std::invoke(action, pRecord); });
    return true;
}

template <typename Action>
bool FFServer::ForEffect(DWORD dwEffectID, Action action)
{
    return ForEachEffect([&](auto& pRecord) {
        if (pRecord->dwEffectID == dwEffectID)
            std::invoke(action, pRecord);
    });
}

void FFServer::FreeEffects()
{
    ForEachEffect([](auto& pRecord) { pRecord.reset(); });
}

// Turns the ring only as far as the handle's holder, so that the search for the next handle mostly ends at its
// first step.
bool FFServer::IsHandleTaken(DWORD dwEffectID)
{
    for (DWORD n = m_effects.dwCount; n != 0; --n) {
        if (static_cast<FFEffectRecord*>(QueuePush(&m_effects, QueuePop(&m_effects)))->dwEffectID == dwEffectID)
            return true;
    }
    return false;
}

bool FFServer::AddEffect(DWORD dwType, DWORD* pdwEffect, const DIEFFECT* peff, DWORD dwDownloadFlags)
{
    if (!m_bReady)
        return false;

    ASSERT(peff->cAxes <= 4);
    auto pRecord = TryNew<FFEffectRecord>();
    if (!pRecord || !pRecord->SetParameters(*peff, DIEP_ALLPARAMS))
        return false;
    pRecord->dwType = dwType;
    pRecord->dwFlags = peff->dwFlags;
    pRecord->dwDownloadFlags = dwDownloadFlags;

    const Locked lock(*this);
    DWORD dwEffectID = 1;
    while (IsHandleTaken(dwEffectID))
        ++dwEffectID;
    *pdwEffect = pRecord->dwEffectID = dwEffectID;
    QueuePush(&m_effects, pRecord.release());
    return true;
}

bool FFServer::UpdateEffect(DWORD dwType, DWORD dwEffectID, const DIEFFECT* peff, DWORD dwFlags)
{
    bool bStored = true;
    const auto update = [&](auto& pRecord) {
        bStored = pRecord->SetParameters(*peff, dwFlags);
        if (!bStored)
            return;
        pRecord->dwType = dwType;
        if ((dwFlags & DIEP_START) && pRecord->dwState != FFES_STOPPED)
            pRecord->Rewind();
    };
    return ForEffect(dwEffectID, update) && bStored;
}

bool FFServer::RemoveEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, [](auto& pRecord) { pRecord.reset(); });
}

bool FFServer::StartEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, &FFEffectRecord::Start);
}

bool FFServer::RestartEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, &FFEffectRecord::Restart);
}

bool FFServer::StopEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, &FFEffectRecord::Stop);
}

bool FFServer::PauseEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, &FFEffectRecord::Pause);
}

bool FFServer::ContinueEffect(DWORD dwEffectID)
{
    return ForEffect(dwEffectID, &FFEffectRecord::Continue);
}

bool FFServer::StopAll()
{
    if (!ForEachEffect(&FFEffectRecord::Stop))
        return false;
    Silence();
    return true;
}

bool FFServer::PauseAll()
{
    if (!ForEachEffect(&FFEffectRecord::Pause))
        return false;
    Silence();
    return true;
}

bool FFServer::ContinueAll()
{
    return ForEachEffect(&FFEffectRecord::Continue);
}

bool FFServer::ResetAll()
{
    if (!StopAll())
        return false;
    FreeEffects();
    Silence();
    return true;
}

FFEffectState FFServer::GetEffectState(DWORD dwEffectID)
{
    FFEffectState dwState = FFES_STOPPED;
    ForEffect(dwEffectID, [&](auto& pRecord) { dwState = pRecord->dwState; });
    return dwState;
}
