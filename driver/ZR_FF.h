#pragma once

#include "driver/ZR_FFEffect.h"
#include "driver/ZR_FFReport.h"
#include "driver/base/ZR_SrvClient.h"

// One pad: the effects that were downloaded to it, and the worker that plays them.
// The object's lock guards the effects, and the worker holds it for the whole of each tick.
class FFServer final : public CZR_SrvClient {
public:
    explicit FFServer(DWORD dwID);
    ~FFServer() override;

    // To be called once, before the worker starts.
    void SetDevicePath(const char (&szPath)[MAX_PATH]);

    // These two take no lock.
    void SetGain(DWORD dwGain);
    FFEffectState GetDeviceState() const { return m_dwDeviceState; }

    // The effect store (ZR_FF.cpp). Until the path is set, these do nothing and answer false. After that, false
    // means that memory ran out and nothing has changed; a handle that no effect has is no failure.
    bool AddEffect(DWORD dwType, DWORD* pdwEffect, const DIEFFECT* peff, DWORD dwDownloadFlags);
    bool UpdateEffect(DWORD dwType, DWORD dwEffectID, const DIEFFECT* peff, DWORD dwFlags);
    bool RemoveEffect(DWORD dwEffectID);
    bool StartEffect(DWORD dwEffectID);
    bool RestartEffect(DWORD dwEffectID);
    bool StopEffect(DWORD dwEffectID);
    bool PauseEffect(DWORD dwEffectID);
    bool ContinueEffect(DWORD dwEffectID);
    bool StopAll();
    bool PauseAll();
    bool ContinueAll();
    bool ResetAll();
    FFEffectState GetEffectState(DWORD dwEffectID);

    // The tick (ZR_FFTick.cpp).
    bool OnRun() override;
    static bool ResolveDirection(LONG* plLForce, LONG* plRForce, LONG lForce, DWORD dwFlags, const LONG* rglDirection,
                                 DWORD cAxes);

    // Magnitudes (ZR_FFRender.cpp). RenderEffect takes a playing record that is past its start delay, and answers
    // whether it has a magnitude; it stops a record that has ended or cannot be rendered.
    bool RenderEffect(FFEffectRecord& record, DWORD dwElapsed, LONG& lForce) const;
    static bool Interpolate(LONG* plOut, LONG lFrom, LONG lTo, LONG lSpan, LONG lPos);

    // The output (ZR_FFReport.cpp). WriteReport takes no lock, and a report that cannot be delivered is lost.
    void WriteReport(DWORD dwLeft, DWORD dwRight) const;
    void RefreshCurrentValue();
    bool OnStop() override;

private:
    template <typename Visit>
    void VisitEffects(Visit visit);
    template <typename Action>
    bool ForEachEffect(Action action);
    template <typename Action>
    bool ForEffect(DWORD dwEffectID, Action action);
    void FreeEffects();
    bool IsHandleTaken(DWORD dwEffectID);

    void MixEffect(FFEffectRecord& record, DWORD dwNow, LONGLONG& lTotalLForce, LONGLONG& lTotalRForce);
    void ReportForces(LONG lLForce, LONG lRForce);
    void Silence();

    char m_szDevicePath[MAX_PATH] = "";
    const DWORD m_dwID;
    const DWORD m_dwPid;
    bool m_bReady = false;
    LONG m_lLastLForce = 0; // the sums that the tick last reported
    LONG m_lLastRForce = 0;
    std::atomic<bool> m_bSilenced = false; // an all-zero report has gone out since, behind the tick's back
    std::atomic<DWORD> m_dwGain = 0;       // so there is no force until DirectInput has set the gain
    NodeQueue m_effects;                   // owns its FFEffectRecord nodes
    std::atomic<FFEffectState> m_dwDeviceState = FFES_STOPPED;
    const DWORD m_dwSetting;
    HidJoyCurrentValue m_CurrentValue = {};
};

// One pass over the effects, oldest first, under the caller's lock. Each is taken out and put back as the newest,
// which leaves their order as it was. A visitor that resets the pointer removes the effect.
template <typename Visit>
void FFServer::VisitEffects(Visit visit)
{
    for (DWORD n = m_effects.dwCount; n != 0; --n) {
        std::unique_ptr<FFEffectRecord> pRecord(static_cast<FFEffectRecord*>(QueuePop(&m_effects)));
        visit(pRecord);
        if (pRecord)
            QueuePush(&m_effects, pRecord.release());
    }
}
