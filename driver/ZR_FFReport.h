// The two registry settings that shape the output. Other software writes them; the driver only reads.
#pragma once

#include "driver/ZR_FFEffect.h"

// The largest magnitude that is reported.
constexpr LONG FF_FORCE_LIMIT = 2000;

// The strength that leaves a level as it is.
constexpr DWORD FF_STRENGTH_SCALE = 237;

// The registry value "CurrentValue".
struct HidJoyCurrentValue {
    BYTE abEnable[FFE_CONDITION4 - FFE_CONSTANT + 1]; // by effect type, from FFE_CONSTANT up
    BYTE bStrength;
};
static_assert(sizeof(HidJoyCurrentValue) == 12);

// The registry value "Setting", or 0.
DWORD ReadSetting();
