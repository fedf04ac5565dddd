// One downloaded effect: the driver's own copy of its parameters, and its state.
#pragma once

#include "driver/base/ZR_Queue.h"

#include <dinput.h>

#include <memory>

// The numbers by which the pad's installation tells DirectInput to name the effect types.
enum FFEffectType : DWORD {
    FFE_CONSTANT = 0x101,
    FFE_RAMP,
    FFE_SQUARE,
    FFE_SINE,
    FFE_TRIANGLE,
    FFE_SAWTOOTHUP,
    FFE_SAWTOOTHDOWN,
    FFE_CONDITION1,
    FFE_CONDITION2,
    FFE_CONDITION3,
    FFE_CONDITION4,
};

// In rising order of activity: a device is in the state of its most active effect.
enum FFEffectState : DWORD {
    FFES_STOPPED,
    FFES_PAUSED,
    FFES_PLAYING,
};

constexpr DWORD FF_MAX_AXES = 4;

// DirectInput counts in microseconds, the engine in milliseconds.
constexpr DWORD ToMilliseconds(DWORD dwMicroseconds)
{
    return dwMicroseconds / 1000;
}

// Whether the caller has given every array that a download with these DIEP_ flags reads.
bool HasArrays(const DIEFFECT& eff, DWORD dwParams);

struct FFEffectRecord : QueueNode {
    // Takes the parameters that the DIEP_ flags name. False, with nothing changed, when memory runs out.
    bool SetParameters(const DIEFFECT& eff, DWORD dwParams);

    // Each of these leaves a record alone that is in no state for it.
    void Start();
    void Restart();
    void Stop();
    void Pause();
    void Continue();

    // Begins the timing again from now, whatever the state.
    void Rewind();

    // The type-specific block, or null when it is too short for a Block.
    template <typename Block>
    Block* TypeSpecific()
    {
        return cbTypeSpecificParams >= sizeof(Block) ? reinterpret_cast<Block*>(lpvTypeSpecificParams.get()) : nullptr;
    }

    DWORD dwType;     // an FFEffectType, or any other number that was downloaded
    DWORD dwFlags;    // DIEFF_ flags, for the coordinate system of rglDirection
    DWORD dwDuration; // milliseconds from the start, the delay included, or INFINITE
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD cAxes;
    DWORD rgdwAxes[FF_MAX_AXES];
    LONG rglDirection[FF_MAX_AXES];
    DIENVELOPE diEnvelope; // all zero when the effect has none; times in microseconds
    DWORD dwStartDelay;    // milliseconds
    DWORD cbTypeSpecificParams;
    std::unique_ptr<BYTE[]> lpvTypeSpecificParams;
    DWORD dwEffectID;  // the handle, from 1 up
    DWORD dwStartTick; // moved on by the length of every pause
    DWORD dwPauseTick;
    DWORD dwDownloadFlags;
    FFEffectState dwState;
};
