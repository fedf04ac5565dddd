// The engine tick: render each effect, scale it, split it into left and right, sum, and report what has changed.
#include "driver/ZR_FF.h"
#include "driver/ZR_FFAngle.h"
#include "platform/Saturate.h"

namespace {

// The all-zero report is the one that must not get lost, so it is repeated. All devices share the count, and any
// report of a change begins it again.
constexpr DWORD FF_ZERO_REPEAT_MAX = 5;
std::atomic<DWORD> g_dwZeroRepeat;

bool ClaimZeroRepeat()
{
    DWORD dwCount = g_dwZeroRepeat;
    while (dwCount < FF_ZERO_REPEAT_MAX) {
        if (g_dwZeroRepeat.compare_exchange_weak(dwCount, dwCount + 1))
            return true;
    }
    return false;
}

LONG ApplyGain(LONG lForce, DWORD dwGain)
{
    return Saturate(LONGLONG{lForce} * static_cast<LONG>(dwGain) / DI_FFNOMINALMAX);
}

// "Setting" scales in fifths: 0 to 19 give one fifth, 80 to 99 the whole.
LONG ApplySetting(LONG lForce, DWORD dwSetting)
{
    const LONGLONG fifths = LONGLONG{static_cast<LONG>(dwSetting)} * 5 / 100 + 1;
    return Saturate(lForce * fifths / 5);
}

LONG LimitForce(LONGLONG total)
{
    return std::clamp(Saturate(total), -FF_FORCE_LIMIT, FF_FORCE_LIMIT);
}

// North and south drive the left output, east and west the right one.
void SplitPolar(LONG& lLForce, LONG& lRForce, LONG lForce, LONG lAngle)
{
    const LONG lDegrees = lAngle / DI_DEGREES % 360;
    if (lDegrees < 0)
        return;

    const QuadrantAngle angle(lDegrees);
    const double dSin = lForce * angle.Sin();
    const double dCos = lForce * angle.Cos();
    const double parts[4][2] = {{dCos, dSin}, {dSin, -dCos}, {-dCos, -dSin}, {-dSin, dCos}};
    lLForce = Truncate(parts[angle.uQuadrant][0]);
    lRForce = Truncate(parts[angle.uQuadrant][1]);
}

// Y drives the left output, x the right one. Doubles hold every 32-bit product exactly, and cannot overflow.
void SplitCartesian(LONG& lLForce, LONG& lRForce, LONG lForce, double x, double y)
{
    const double dLength = std::sqrt(x * x + y * y);
    lLForce = Truncate(lForce * y / dLength);
    lRForce = Truncate(lForce * x / dLength);
}

} // namespace

bool FFServer::OnRun()
{
    const Locked lock(*this);
    const DWORD dwNow = GetTickCount();
    LONGLONG lTotalLForce = 0;
    LONGLONG lTotalRForce = 0;
    FFEffectState dwSummary = FFES_STOPPED;

    VisitEffects([&](auto& pRecord) {
        dwSummary = std::max(dwSummary, pRecord->dwState);
        MixEffect(*pRecord, dwNow, lTotalLForce, lTotalRForce);
    });

    m_dwDeviceState = dwSummary;
    ReportForces(LimitForce(lTotalLForce), LimitForce(lTotalRForce));
    return true;
}

void FFServer::MixEffect(FFEffectRecord& record, DWORD dwNow, LONGLONG& lTotalLForce, LONGLONG& lTotalRForce)
{
    const DWORD dwElapsed = dwNow - record.dwStartTick;
    if (dwElapsed < record.dwStartDelay)
        return;

    RefreshCurrentValue();
    LONG lForce = 0;
    if (record.dwState != FFES_PLAYING || !RenderEffect(record, dwElapsed, lForce))
        return;

    lForce = ApplyGain(ApplyGain(lForce, record.dwGain), m_dwGain);
    LONG lLForce = 0;
    LONG lRForce = 0;
    ResolveDirection(&lLForce, &lRForce, lForce, record.dwFlags, record.rglDirection, record.cAxes);
    lTotalLForce += ApplySetting(lLForce, m_dwSetting);
    lTotalRForce += ApplySetting(lRForce, m_dwSetting);
}

void FFServer::ReportForces(LONG lLForce, LONG lRForce)
{
    const bool bSilenced = m_bSilenced.exchange(false);
    const bool bAnyForce = lLForce != 0 || lRForce != 0;

    if (lLForce != m_lLastLForce || lRForce != m_lLastRForce || (bSilenced && bAnyForce)) {
        m_lLastLForce = lLForce;
        m_lLastRForce = lRForce;
        WriteReport(std::abs(lLForce), std::abs(lRForce));
        g_dwZeroRepeat = 0;
    } else if (!bAnyForce && ClaimZeroRepeat()) {
        WriteReport(0, 0);
    }
}

// A negative polar angle leaves both parts as they are.
bool FFServer::ResolveDirection(LONG* plLForce, LONG* plRForce, LONG lForce, DWORD dwFlags, const LONG* rglDirection,
                                DWORD cAxes)
{
    if (dwFlags & DIEFF_POLAR)
        SplitPolar(*plLForce, *plRForce, lForce, rglDirection[0]);
    else if ((dwFlags & DIEFF_CARTESIAN) && cAxes != 1 && (rglDirection[0] != 0 || rglDirection[1] != 0))
        SplitCartesian(*plLForce, *plRForce, lForce, rglDirection[0], rglDirection[1]);
    else
        *plLForce = *plRForce = lForce;
    return true;
}
