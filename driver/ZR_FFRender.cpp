// The magnitude of one effect at one moment, before any gain. Times are in milliseconds.
#include "driver/ZR_FF.h"
#include "driver/ZR_FFAngle.h"
#include "platform/Saturate.h"

namespace {

LONG Line(LONG lFrom, LONG lTo, DWORD dwSpan, DWORD dwPos)
{
    LONG lValue;
    FFServer::Interpolate(&lValue, lFrom, lTo, static_cast<LONG>(dwSpan), static_cast<LONG>(dwPos));
    return lValue;
}

// A ramp runs between 0 and the distance of its ends, in their direction. The block keeps that form.
void NormalizeRamp(DIRAMPFORCE& ramp)
{
    const LONGLONG rise = LONGLONG{ramp.lEnd} - ramp.lStart;
    const LONG lHeight = std::min<LONG>(Saturate(std::abs(rise)), DI_FFNOMINALMAX);
    ramp = rise > 0 ? DIRAMPFORCE{0, lHeight} : DIRAMPFORCE{lHeight, 0};
}

LONG Sine(const DIPERIODIC& wave, DWORD dwPeriod, DWORD t)
{
    const QuadrantAngle angle((t % dwPeriod * 360 / dwPeriod + wave.dwPhase / DI_DEGREES) % 360);
    const double dHeight = wave.dwMagnitude * (angle.uQuadrant % 2 == 0 ? angle.Sin() : angle.Cos());
    return Truncate((angle.uQuadrant < 2 ? dHeight : -dHeight) + wave.lOffset);
}

// Triangle and sawtooth are a straight line in each half of the period, between the offset and the magnitude.
LONG Slopes(const DIPERIODIC& wave, DWORD dwPeriod, ULONGLONG t, bool bFirstRises, bool bSecondRises)
{
    const DWORD dwHalf = dwPeriod / 2;
    const auto s = static_cast<DWORD>(t % dwPeriod);
    const DWORD dwPos = s < dwHalf ? s : s - dwHalf;
    const auto lMagnitude = static_cast<LONG>(wave.dwMagnitude);
    return (s < dwHalf ? bFirstRises : bSecondRises) ? Line(wave.lOffset, lMagnitude, dwHalf, dwPos)
                                                     : Line(lMagnitude, wave.lOffset, dwHalf, dwPos);
}

LONG Wave(DWORD dwType, const DIPERIODIC& wave, DWORD t)
{
    const LONG lPeak = Saturate(LONGLONG{static_cast<LONG>(wave.dwMagnitude)} + wave.lOffset);
    const DWORD dwPeriod = ToMilliseconds(wave.dwPeriod);
    if (dwPeriod == 0)
        return lPeak;
    if (dwType == FFE_SQUARE)
        return t % dwPeriod < dwPeriod / 2 ? lPeak : wave.lOffset;
    if (dwType == FFE_SINE)
        return Sine(wave, dwPeriod, t);
    if (dwPeriod == 1) // has no halves to slope in
        return lPeak;
    if (dwType == FFE_TRIANGLE)
        return Slopes(wave, dwPeriod, t + ULONGLONG{wave.dwPhase / 360} * dwPeriod / 100, true, false);
    return Slopes(wave, dwPeriod, t, dwType == FFE_SAWTOOTHUP, dwType == FFE_SAWTOOTHUP);
}

bool HasWholeBlock(FFEffectRecord& record)
{
    switch (record.dwType) {
    case FFE_CONSTANT:
        return record.TypeSpecific<DICONSTANTFORCE>() != nullptr;
    case FFE_RAMP:
        return record.TypeSpecific<DIRAMPFORCE>() != nullptr;
    default:
        return record.TypeSpecific<DIPERIODIC>() != nullptr;
    }
}

// The level to which the attack leads.
LONG AttackTarget(FFEffectRecord& record)
{
    switch (record.dwType) {
    case FFE_CONSTANT:
        return record.TypeSpecific<DICONSTANTFORCE>()->lMagnitude;
    case FFE_RAMP:
        return record.TypeSpecific<DIRAMPFORCE>()->lStart;
    default:
        return static_cast<LONG>(record.TypeSpecific<DIPERIODIC>()->dwMagnitude);
    }
}

// The level at the time t after the attack. It lasts to the end: there is no fade.
LONG Sustain(FFEffectRecord& record, DWORD t)
{
    switch (record.dwType) {
    case FFE_CONSTANT: {
        const auto* pConstantForce = record.TypeSpecific<DICONSTANTFORCE>();
        return pConstantForce->lMagnitude;
    }
    case FFE_RAMP: {
        DIRAMPFORCE& ramp = *record.TypeSpecific<DIRAMPFORCE>();
        NormalizeRamp(ramp);
        return Line(ramp.lStart, ramp.lEnd, record.dwDuration - record.dwStartDelay, t);
    }
    default:
        return Wave(record.dwType, *record.TypeSpecific<DIPERIODIC>(), t);
    }
}

void TraceWave(DWORD dwType)
{
    switch (dwType) {
    case FFE_SQUARE:
        return OutputDebugStringA("EffectType=DIEFT_PERIODIC Square Wave\n");
    case FFE_TRIANGLE:
        return OutputDebugStringA("EffectType=DIEFT_PERIODIC Triangle Wave\n");
    case FFE_SAWTOOTHUP:
        return OutputDebugStringA("EffectType=DIEFT_PERIODIC Sawtooth Up Wave\n");
    case FFE_SAWTOOTHDOWN:
        return OutputDebugStringA("EffectType=DIEFT_PERIODIC Sawtooth Down Wave\n");
    }
}

bool IsEnabled(const HidJoyCurrentValue& value, DWORD dwType)
{
    return dwType >= FFE_CONSTANT && dwType <= FFE_CONDITION4 && value.abEnable[dwType - FFE_CONSTANT] != 0;
}

} // namespace

bool FFServer::RenderEffect(FFEffectRecord& record, DWORD dwElapsed, LONG& lForce) const
{
    TraceWave(record.dwType);
    if (!IsEnabled(m_CurrentValue, record.dwType) || !HasWholeBlock(record)) {
        record.dwState = FFES_STOPPED;
        return false;
    }

    if (record.dwDuration == INFINITE) {
        if (record.dwType == FFE_RAMP) // has no slope
            return false;
    } else if (dwElapsed > record.dwDuration) {
        if (record.dwType == FFE_CONSTANT)
            OutputDebugStringA("EffectType=DIEFT_CONSTANTFORCE 0\n");
        record.dwState = FFES_STOPPED;
        return false;
    }

    const DWORD dwPlayed = dwElapsed - record.dwStartDelay;
    const DWORD dwAttack = ToMilliseconds(record.diEnvelope.dwAttackTime);
    if (dwPlayed < dwAttack) {
        if (record.dwType == FFE_CONSTANT)
            OutputDebugStringA("EffectType=DIEFT_CONSTANTFORCE 1\n");
        lForce = Line(static_cast<LONG>(record.diEnvelope.dwAttackLevel), AttackTarget(record), dwAttack, dwPlayed);
    } else {
        lForce = Sustain(record, dwPlayed - dwAttack);
    }
    return true;
}

// Spans and positions come from 32-bit counts of microseconds, so the sum stays far within 64 bits.
bool FFServer::Interpolate(LONG* plOut, LONG lFrom, LONG lTo, LONG lSpan, LONG lPos)
{
    *plOut = lSpan == 0 ? lTo : Saturate((lFrom * (LONGLONG{lSpan} - lPos) + LONGLONG{lTo} * lPos) / lSpan);
    return true;
}
