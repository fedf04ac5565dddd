#include "tests/rig/Game.h"

#include <stdexcept>

namespace {

void SetUserValue(const char* key, const char* name, const std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        RegDeleteKeyA(HKEY_CURRENT_USER, key);
    else if (RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_BINARY, bytes.data(), bytes.size()) != ERROR_SUCCESS)
        throw std::runtime_error(std::string("the registry refused the value ") + name);
}

} // namespace

DIEFFECT Effect::Params() const
{
    static DWORD axes[] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY, DIJOFS_RZ};

    DIEFFECT params = {};
    params.dwSize = sizeof params;
    params.dwFlags = coordinates | DIEFF_OBJECTOFFSETS;
    params.dwDuration = duration;
    params.dwGain = gain;
    params.cAxes = direction.size();
    params.rgdwAxes = axes;
    params.rglDirection = const_cast<LONG*>(direction.data());
    params.lpEnvelope = envelope ? const_cast<DIENVELOPE*>(&*envelope) : nullptr;
    params.cbTypeSpecificParams = block.size() * sizeof(LONG);
    params.lpvTypeSpecificParams = const_cast<LONG*>(block.data());
    params.dwStartDelay = delay;
    return params;
}

HRESULT Announce(IDirectInputEffectDriver* driver, DWORD id, std::wstring path)
{
    DIHIDFFINITINFO info = {sizeof info, path.data(), {}};
    const HRESULT result = driver->DeviceID(DIRECTINPUT_VERSION, id, TRUE, 0, &info);
    return FAILED(result) ? result : driver->SetGain(id, DI_FFNOMINALMAX);
}

DWORD Download(IDirectInputEffectDriver* driver, DWORD id, const Effect& effect, DWORD flags)
{
    DWORD handle = 0;
    const DIEFFECT params = effect.Params();
    driver->DownloadEffect(id, effect.type, &handle, &params, flags);
    return handle;
}

void SetCurrentValue(const std::vector<BYTE>& bytes)
{
    SetUserValue("SOFTWARE\\VedIzuZuzuzed\\0", "CurrentValue", bytes);
}

void SetSetting(const std::vector<BYTE>& bytes)
{
    SetUserValue("SOFTWARE\\5F3A_C004", "Setting", bytes);
}

void InstallSettings(BYTE strength, DWORD setting)
{
    SetCurrentValue({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, strength});
    SetSetting({BYTE(setting), BYTE(setting >> 8), BYTE(setting >> 16), BYTE(setting >> 24)});
}
