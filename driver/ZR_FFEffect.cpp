#include "driver/ZR_FFEffect.h"

#include "platform/Scoped.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr DWORD kCoordinateFlags = DIEFF_CARTESIAN | DIEFF_POLAR | DIEFF_SPHERICAL;

// The record of DirectInput 5 ends before the start delay.
DWORD StartDelayOf(const DIEFFECT& eff)
{
    return eff.dwSize >= offsetof(DIEFFECT, dwStartDelay) + sizeof eff.dwStartDelay ? eff.dwStartDelay : 0;
}

bool SetTypeSpecific(FFEffectRecord& record, const DIEFFECT& eff)
{
    std::unique_ptr<BYTE[]> block;
    if (eff.cbTypeSpecificParams != 0) {
        block = TryNewBytes(eff.cbTypeSpecificParams);
        if (!block)
            return false;
        CopyMemory(block.get(), eff.lpvTypeSpecificParams, eff.cbTypeSpecificParams);
    }
    record.cbTypeSpecificParams = eff.cbTypeSpecificParams;
    record.lpvTypeSpecificParams = std::move(block);
    return true;
}

} // namespace

bool HasArrays(const DIEFFECT& eff, DWORD dwParams)
{
    const auto has = [=](DWORD dwParam, DWORD cItems, const void* pItems) {
        return !(dwParams & dwParam) || cItems == 0 || pItems;
    };
    return has(DIEP_AXES, eff.cAxes, eff.rgdwAxes) && has(DIEP_DIRECTION, eff.cAxes, eff.rglDirection) &&
           has(DIEP_TYPESPECIFICPARAMS, eff.cbTypeSpecificParams, eff.lpvTypeSpecificParams);
}

bool FFEffectRecord::SetParameters(const DIEFFECT& eff, DWORD dwParams)
{
    // First, because it is the one step that can fail.
    if ((dwParams & DIEP_TYPESPECIFICPARAMS) && !SetTypeSpecific(*this, eff))
        return false;

    if (dwParams & DIEP_DURATION)
        dwDuration = eff.dwDuration == INFINITE ? INFINITE : ToMilliseconds(eff.dwDuration);
    if (dwParams & DIEP_STARTDELAY)
        dwStartDelay = ToMilliseconds(StartDelayOf(eff));
    if (dwParams & DIEP_SAMPLEPERIOD)
        dwSamplePeriod = eff.dwSamplePeriod;
    if (dwParams & DIEP_GAIN)
        dwGain = eff.dwGain;
    if (dwParams & (DIEP_AXES | DIEP_DIRECTION))
        cAxes = std::min(eff.cAxes, FF_MAX_AXES);
    if (dwParams & DIEP_AXES)
        std::copy_n(eff.rgdwAxes, cAxes, rgdwAxes);
    if (dwParams & DIEP_DIRECTION) {
        std::copy_n(eff.rglDirection, cAxes, rglDirection);
        dwFlags = (dwFlags & ~kCoordinateFlags) | (eff.dwFlags & kCoordinateFlags);
    }
    if ((dwParams & DIEP_ENVELOPE) && eff.lpEnvelope)
        diEnvelope = *eff.lpEnvelope;
    return true;
}

void FFEffectRecord::Start()
{
    if (dwState != FFES_PLAYING)
        Restart();
}

void FFEffectRecord::Restart()
{
    dwState = FFES_PLAYING;
    Rewind();
}

void FFEffectRecord::Stop()
{
    if (dwState != FFES_STOPPED) {
        dwState = FFES_STOPPED;
        dwStartTick = dwPauseTick = 0;
    }
}

void FFEffectRecord::Pause()
{
    if (dwState == FFES_PLAYING) {
        dwState = FFES_PAUSED;
        dwPauseTick = GetTickCount();
    }
}

void FFEffectRecord::Continue()
{
    if (dwState == FFES_PAUSED) {
        const DWORD dwPlayed = dwPauseTick - dwStartTick;
        dwState = FFES_PLAYING;
        dwStartTick = dwPauseTick = GetTickCount() - dwPlayed;
    }
}

void FFEffectRecord::Rewind()
{
    dwStartTick = dwPauseTick = GetTickCount();
}
