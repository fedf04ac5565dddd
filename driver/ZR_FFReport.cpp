// From two magnitudes to the bytes that the pad receives.
#include "driver/ZR_FFReport.h"

#include "driver/OutputReport.h"
#include "driver/ZR_FF.h"

#include <algorithm>

namespace {

// The raw bytes of a per-user value. What it does not deliver is zero, and one that is too long delivers nothing.
template <typename Value>
Value ReadUserValue(const char* szKey, const char* szName)
{
    UniqueKey key;
    Value value = {};
    DWORD dwRetByte = sizeof value;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, szKey, 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS ||
        RegQueryValueExA(key.get(), szName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &dwRetByte) !=
            ERROR_SUCCESS)
        return {};
    return value;
}

// At the neutral strength, a sixth of the limit already gives the full level.
BYTE LevelOf(DWORD dwMagnitude, BYTE bStrength)
{
    const ULONGLONG level = ULONGLONG{dwMagnitude} * 255 * 6 / FF_FORCE_LIMIT;
    return static_cast<BYTE>(std::min<ULONGLONG>(level * bStrength / FF_STRENGTH_SCALE, 255));
}

} // namespace

DWORD ReadSetting()
{
    return ReadUserValue<DWORD>("SOFTWARE\\5F3A_C004", "Setting");
}

void FFServer::RefreshCurrentValue()
{
    char szKey[MAX_PATH];
    wsprintfA(szKey, "SOFTWARE\\VedIzuZuzuzed\\%d", 0); // every device shares the first pad's value

    // Whatever the registry says, the seven types that can be rendered are on and the conditions are off.
    m_CurrentValue = {.abEnable = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
                      .bStrength = ReadUserValue<HidJoyCurrentValue>(szKey, "CurrentValue").bStrength};
}

void FFServer::WriteReport(DWORD dwLeft, DWORD dwRight) const
{
    OutputReport report;
    if (dwLeft != 0 || dwRight != 0) { // only the tick asks for force, so only it reads the strength
        report.bLeftLevel = LevelOf(dwLeft, m_CurrentValue.bStrength);
        report.bRightLevel = LevelOf(dwRight, m_CurrentValue.bStrength);
    }

    const UniqueHandle device = OpenHidPath(m_szDevicePath);
    HIDD_ATTRIBUTES attributes;
    if (device && GetHidAttributes(device.get(), attributes) && HasPadIds(attributes))
        WriteBytes(device.get(), &report, sizeof report);
}

// The flag goes up only after the write: a tick that sees it then writes later than this report, whichever of the
// two threads reached the pad first.
void FFServer::Silence()
{
    WriteReport(0, 0);
    m_bSilenced = true;
}

bool FFServer::OnStop()
{
    Silence();
    return true;
}
