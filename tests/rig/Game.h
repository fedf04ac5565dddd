// The side of a game and its DirectInput. Wine's DirectInput loads no effect driver, so the rig makes its calls.
#pragma once

#include "driver/ZR_FFEffect.h"
#include "platform/Scoped.h"

#include <dinputd.h>

#include <optional>
#include <string>
#include <vector>

// An effect's parameters with their arrays. By default, a full constant force on the left output, for ever.
struct Effect {
    DWORD type = FFE_CONSTANT;
    std::vector<LONG> block = {10000}; // {magnitude}, {start, end} or {magnitude, offset, phase, period}
    DWORD duration = INFINITE;         // microseconds, like all times here
    DWORD delay = 0;
    DWORD gain = DI_FFNOMINALMAX;
    DWORD coordinates = DIEFF_POLAR;
    std::vector<LONG> direction = {0, 0};
    std::optional<DIENVELOPE> envelope = {};

    // Points into this object.
    DIEFFECT Params() const;
};

constexpr DWORD operator""_ms(unsigned long long milliseconds)
{
    return static_cast<DWORD>(milliseconds * 1000);
}

constexpr DIENVELOPE Attack(DWORD level, DWORD time)
{
    return {sizeof(DIENVELOPE), level, time, 0, 0};
}

// Announces a pad and sets its gain to the full.
HRESULT Announce(IDirectInputEffectDriver* driver, DWORD id, std::wstring path);

// Answers the new effect's handle, or 0.
DWORD Download(IDirectInputEffectDriver* driver, DWORD id, const Effect& effect, DWORD flags = DIEP_START);

// The registry values that the pad's installation provides. No bytes remove the value.
void SetCurrentValue(const std::vector<BYTE>& bytes);
void SetSetting(const std::vector<BYTE>& bytes);

// With the defaults a force of 200 gives the level 153, and 334 or more the level 255.
void InstallSettings(BYTE strength = 237, DWORD setting = 80);
