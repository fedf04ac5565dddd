// The driver DLL under load and bad input: random calls from several threads on two devices, while other threads
// create and release the driver object.
#include "tests/rig/Game.h"
#include "tests/rig/Probes.h"
#include "tests/rig/VirtualPad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace {

constexpr int kRounds = 25;
constexpr int kCallers = 4;
constexpr int kCallsPerRound = 60;
constexpr int kChurners = 2;

class Caller {
public:
    explicit Caller(unsigned seed) : m_random(seed) {}

    HRESULT Call(IDirectInputEffectDriver* driver)
    {
        const DWORD id = OneOf({0, 0, 0, 1, 1, 1, 2, 16});
        DWORD status;
        DIDEVICESTATE state = {Extreme(), 0, 0};
        switch (m_random() % 12) {
        case 0:
            return driver->SetGain(id, Extreme());
        case 1:
            return driver->SendForceFeedbackCommand(id, m_random() % 16);
        case 2:
            return driver->GetForceFeedbackState(id, Mostly(&state));
        case 3:
            return driver->GetEffectStatus(id, Handle(), Mostly(&status));
        case 4:
            return driver->DestroyEffect(id, Handle());
        case 5:
            return driver->StartEffect(id, Handle(), Extreme(), Extreme());
        case 6:
            return driver->StopEffect(id, Handle());
        default:
            return Download(driver, id);
        }
    }

private:
    DWORD OneOf(std::initializer_list<DWORD> values) { return values.begin()[m_random() % values.size()]; }
    DWORD Handle() { return OneOf({1, 1, 2, 3, 4, 5, 0xFFFFFFFF}); }

    DWORD Extreme()
    {
        return OneOf({0, 1, 999, 1000, 1999, 10000, 10001, 36000, 50_ms, 0x7FFFFFFF, 0x80000000, DWORD(-10000),
                      0xFFFFFFFE, 0xFFFFFFFF, m_random()});
    }

    std::vector<LONG> Extremes(size_t count)
    {
        std::vector<LONG> values(count);
        std::ranges::generate(values, [this] { return Extreme(); });
        return values;
    }

    template <typename T>
    T* Mostly(T* pointer)
    {
        return m_random() % 20 != 0 ? pointer : nullptr;
    }

    HRESULT Download(IDirectInputEffectDriver* driver, DWORD id)
    {
        const Effect effect = {.type = FFE_CONSTANT - 1 + m_random() % 10,
                               .block = Extremes(OneOf({0, 1, 2, 4, 4, 4, 4, 12})),
                               .duration = Extreme(),
                               .delay = OneOf({0, 0, Extreme()}),
                               .gain = Extreme(),
                               .coordinates = m_random(),
                               .direction = Extremes(4),
                               .envelope = Attack(Extreme(), OneOf({0, Extreme()}))};
        DIEFFECT params = effect.Params();
        params.dwSize = OneOf({sizeof params, sizeof(DIEFFECT_DX5)});
        params.cAxes = OneOf({2, Extreme()});
        params.rgdwAxes = Mostly(params.rgdwAxes);
        params.rglDirection = Mostly(params.rglDirection);
        params.lpEnvelope = Mostly(params.lpEnvelope);
        params.lpvTypeSpecificParams = Mostly(params.lpvTypeSpecificParams);

        DWORD handle = OneOf({0, Handle()});
        const DWORD flags = m_random();
        return driver->DownloadEffect(id, effect.type, Mostly(&handle), Mostly(&params), flags);
    }

    std::mt19937 m_random;
};

class Stress : public testing::Test {
protected:
    ~Stress() override { FreeLibrary(module); }

    template <typename Function>
    Function Export(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    ComPtr<IDirectInputEffectDriver> Create()
    {
        ComPtr<IClassFactory> factory;
        ComPtr<IDirectInputEffectDriver> driver;
        Export<LPFNGETCLASSOBJECT>("DllGetClassObject")(GUID_NULL, IID_IClassFactory, factory.put_void());
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDirectInputEffectDriver, driver.put_void()), S_OK);
        return driver;
    }

    void Play(unsigned seed)
    {
        Caller caller(seed);
        const auto driver = Create();
        for (const DWORD id : {0, 1})
            EXPECT_EQ(Announce(driver.get(), id, pad.WidePath()), S_OK);
        for (int call = 0; call < kCallsPerRound; ++call) {
            const HRESULT result = caller.Call(driver.get());
            EXPECT_TRUE(result == S_OK || result == E_FAIL || result == E_INVALIDARG || result == E_POINTER)
                << "seed " << seed << ", call " << call << ": " << result;
        }
    }

    // The churners outlast the callers, so that they race with the last release too.
    void PlayRound(int round)
    {
        std::vector<std::jthread> churners;
        std::vector<std::jthread> callers;
        for (int n = 0; n < kChurners; ++n) {
            churners.emplace_back([this](std::stop_token stop) {
                for (; !stop.stop_requested(); SwitchToThread())
                    Create();
            });
        }
        for (int n = 0; n < kCallers; ++n)
            callers.emplace_back([=, this] { Play(round * kCallers + n); });
    }

    VirtualPad pad;
    const HMODULE module = LoadLibraryA(DRIVER_PATH);
};

TEST_F(Stress, NothingCrashesHangsOrLeaksAndThePadEndsSilent)
{
    ASSERT_NE(module, nullptr);
    const auto mute = REDIRECT_IN(module, OutputDebugStringA, [](auto...) {});
    const HeapCount heap(module);
    const HandleCount handles(module);

    bool rumbled = false;
    for (int round = 0; round < kRounds; ++round) {
        InstallSettings(237, std::array<DWORD, 4>{80, 0, 0x7FFFFFFF, 0x80000000}[round % 4]);
        PlayRound(round);

        const PadReports reports = pad.TakeReports();
        ASSERT_FALSE(reports.empty());
        ASSERT_EQ(reports.back(), kSilence) << "round " << round;
        rumbled |= reports != PadReports(reports.size(), kSilence);
    }
    EXPECT_TRUE(rumbled);
    EXPECT_EQ(Export<LPFNCANUNLOADNOW>("DllCanUnloadNow")(), S_OK);
    EXPECT_EQ(heap.Live(), 1); // the class factory, which stays until the DLL goes
    EXPECT_EQ(handles.Live(), 0);
}

} // namespace
