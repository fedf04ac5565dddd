// Measures the release DLLs. Each figure stands beside the bare platform calls that the same work needs, measured
// in turns with it. Every wait is on an event: a spinning thread starves Wine's server and inflates the figures.
#include "platform/Hid.h"
#include "tests/rig/Probes.h"
#include "tools/Tool.h"

#include <psapi.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace {

constexpr int kTurns = 200;
constexpr double kPagePeriod = 20'000;

using Samples = std::vector<double>;

double Microseconds()
{
    static const double frequency = [] {
        LARGE_INTEGER value;
        return QueryPerformanceFrequency(&value), static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart * 1e6 / frequency;
}

template <typename Work>
double Time(Work work)
{
    const double start = Microseconds();
    work();
    return Microseconds() - start;
}

double Percentile(Samples samples, int percent = 50)
{
    std::ranges::sort(samples);
    return samples[samples.size() * percent / 100];
}

int g_missed;

const char* Verdict(bool met)
{
    g_missed += !met;
    return met ? "met" : "MISSED";
}

// Begins a row of the table and answers its ratio.
double PrintMedians(const std::string& name, const Samples& measured, const Samples& bare)
{
    const double ratio = Percentile(measured) / Percentile(bare);
    std::printf("%-38s %9.0f %9.0f %7.2f   ", name.c_str(), Percentile(measured), Percentile(bare), ratio);
    return ratio;
}

class Event {
public:
    void Set() { SetEvent(m_event.get()); }
    void Wait() { Require(WaitForSingleObject(m_event.get(), 60'000) == WAIT_OBJECT_0, "a wait never ended"); }

private:
    UniqueHandle m_event{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
};

void BareRegistryRead()
{
    UniqueKey key;
    BYTE value[12];
    DWORD size = sizeof value;
    RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\VedIzuZuzuzed\\0", 0, KEY_ALL_ACCESS, key.put());
    RegQueryValueExA(key.get(), "CurrentValue", nullptr, nullptr, value, &size);
}

// The caller closes the device, which comes after the report.
UniqueHandle BareReport(const VirtualPad& pad, bool identify)
{
    UniqueHandle device = OpenHidPath(pad.Path().c_str());
    HIDD_ATTRIBUTES attributes;
    if (identify)
        GetHidAttributes(device.get(), attributes);
    WriteBytes(device.get(), &kSilence, sizeof kSilence);
    return device;
}

// A driver whose worker is watched, and can be held between two ticks so that it does not disturb the bare calls.
class Engine {
public:
    Engine(const VirtualPad& pad, HMODULE module)
        : m_clock(REDIRECT_IN(module, GetTickCount,
                              [this](auto real) {
                                  if (GetCurrentThreadId() != m_mainThread) {
                                      m_tickStart = Microseconds();
                                      ++m_ticksBegun;
                                  }
                                  return real();
                              })),
          m_sleep(REDIRECT_IN(module, Sleep,
                              [this](auto real, DWORD ms) {
                                  if (GetCurrentThreadId() != m_mainThread)
                                      BetweenTicks();
                                  real(ms);
                              })),
          m_write(REDIRECT_IN(module, WriteFile,
                              [this](auto real, HANDLE device, const void* report, auto... rest) {
                                  const BOOL result = real(device, report, rest...);
                                  if (*static_cast<const PadReport*>(report) != kSilence) {
                                      m_writtenAt = Microseconds();
                                      m_written.Set();
                                  }
                                  return result;
                              })),
          m_driver(CreateDriver(pad))
    {
    }

    IDirectInputEffectDriver* Driver() const { return m_driver.get(); }

    // Lets that many ticks end, then does the work while the worker is held, and waits until it runs again.
    // Answers the length of the last tick.
    template <typename Work>
    double AfterTicks(int ticks, Work work)
    {
        m_ticksToGo = ticks;
        m_held.Wait();
        const double length = m_tickLength;
        work();
        m_released.Set();
        m_resumed.Wait();
        return length;
    }

    // The worker is held meanwhile, so that no download waits for a tick.
    void Play(int copies, const Effect& effect)
    {
        AfterTicks(1, [&] {
            for (int n = 0; n < copies; ++n)
                Download(Driver(), 0, effect);
        });
    }

    // Answers how many ticks both began and ended during the work.
    template <typename Work>
    int WholeTicksOf(Work work)
    {
        const int begun = m_ticksBegun;
        work();
        return std::max(m_ticksEnded - begun, 0);
    }

    double WaitForForce()
    {
        m_written.Wait();
        return m_writtenAt;
    }

private:
    void BetweenTicks()
    {
        if (m_tickStart == 0)
            return;
        m_tickLength = Microseconds() - std::exchange(m_tickStart, 0);
        ++m_ticksEnded;
        if (m_ticksToGo > 0 && --m_ticksToGo == 0) {
            m_held.Set();
            m_released.Wait();
            m_resumed.Set();
        }
    }

    const DWORD m_mainThread = GetCurrentThreadId();
    double m_tickStart = 0;
    double m_tickLength = 0;
    double m_writtenAt = 0;
    std::atomic<int> m_ticksBegun = 0, m_ticksEnded = 0, m_ticksToGo = 0;
    Event m_held, m_released, m_resumed, m_written;
    Redirection m_clock, m_sleep, m_write;
    ComPtr<IDirectInputEffectDriver> m_driver;
};

void MeasureStart(const VirtualPad& pad, HMODULE module)
{
    Engine engine(pad, module);
    const DWORD handle = Download(engine.Driver(), 0, {}, 0);
    Samples measured, bare;
    for (int turn = 0; turn < kTurns; ++turn) {
        engine.AfterTicks(10, [&] { // by when the all-zero reports are over
            BareReport(pad, true);  // so that the bare calls do not pay for waking the system up
            UniqueHandle device;
            bare.push_back(Time([&] { BareRegistryRead(), device = BareReport(pad, true); }));
        });
        Sleep(1); // so that the call meets a worker in full flight, anywhere in its tick
        const double start = Microseconds();
        engine.Driver()->StartEffect(0, handle, 0, 1);
        measured.push_back(engine.WaitForForce() - start);
        engine.Driver()->StopEffect(0, handle);
    }
    const double ratio = PrintMedians("StartEffect to the written report", measured, bare);
    std::printf("ratio at most 1.25: %s\n", Verdict(ratio <= 1.25));
}

// Answers the ratio. A square wave also sends the debugger a text on each tick, and then so do the bare calls.
double MeasureTick(const VirtualPad& pad, HMODULE module, int effects, bool square = false)
{
    Engine engine(pad, module);
    const Effect effect = square ? Effect{.type = FFE_SQUARE, .block = {1, 0, 0, 1'000'000_ms}} : Effect{};
    engine.Play(effects, effect);

    const auto bareTick = [=] {
        for (int n = 0; n < effects; ++n) {
            BareRegistryRead();
            if (square)
                OutputDebugStringA("EffectType=DIEFT_PERIODIC Square Wave\n");
        }
    };
    Samples measured, bare;
    for (int turn = 0; turn < kTurns; ++turn) {
        // The second tick of each side, so that neither pays for waking up.
        measured.push_back(engine.AfterTicks(2, [&] { bareTick(), bare.push_back(Time(bareTick)); }));
    }
    return PrintMedians("Tick, " + std::to_string(effects) + (square ? " square waves" : " playing"), measured, bare);
}

void MeasureTicks(const VirtualPad& pad, HMODULE module)
{
    for (const int effects : {1, 4, 16, 64, 256}) {
        const double ratio = MeasureTick(pad, module, effects);
        std::printf("ratio at most 1.15: %s\n", Verdict(ratio <= 1.15));
    }
    MeasureTick(pad, module, 64, true);
    std::printf("beside reads and debugger texts\n");
}

// On every tick both sticks and the hat move, and some lamps change. The bare calls are the poll, the tick's
// debugger texts and the Effect page's report: what is left is the painting. Answers the median.
double MeasurePage(const VirtualPad& pad, const char* name, bool effectPage, int lamps)
{
    const DirectInputBridge bridge;
    IDirectInputDevice2A* device = nullptr;
    int turn = 0;
    const auto move = RedirectMethod(
        bridge.Device(), &IDirectInputDevice2A::GetDeviceState, [&](auto real, auto* self, DWORD size, void* data) {
            const HRESULT result = real(device = self, size, data);
            auto& state = *static_cast<DIJOYSTATE*>(data);
            state.lX = state.lY = state.lZ = state.lRz = (effectPage ? 100 : 10) + turn % 50;
            state.rgdwPOV[0] = turn % 8 * 4500;
            std::fill_n(state.rgbButtons, lamps, turn % 2 * 0x80);
            return result;
        });
    ControlPanel panel(CreateSheet());
    panel.Show(effectPage);

    int texts = 0;
    const auto count = REDIRECT_IN(GetModuleHandleA("ctlsheet1.dll"), OutputDebugStringA,
                                   [&](auto real, const char* text) { ++texts, real(text); });
    Samples measured, bare;
    for (; turn < kTurns; ++turn) {
        texts = 0;
        measured.push_back(Time([&] {
            SendMessageA(panel.Page(), WM_TIMER, 0, 0);
            for (MSG paint; PeekMessageA(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);)
                DispatchMessageA(&paint);
        }));
        bare.push_back(Time([&] {
            DIJOYSTATE state;
            device->Poll();
            device->GetDeviceState(sizeof state, &state);
            for (int n = 0; n < texts; ++n)
                OutputDebugStringA("Entry: DisplayAxes()");
            if (effectPage)
                BareReport(pad, false);
        }));
    }
    PrintMedians(name, measured, bare);
    return Percentile(measured);
}

void MeasurePages(const VirtualPad& pad)
{
    const auto judge = [](double tick) { std::printf("within its 20 ms: %s\n", Verdict(tick < kPagePeriod)); };
    judge(MeasurePage(pad, "Test page's tick, 2 lamps changing", false, 2));
    MeasurePage(pad, "Test page's tick, all 12 changing", false, 12);
    std::printf("none: the worst case\n");
    judge(MeasurePage(pad, "Effect page's tick", true, 0));
}

void MeasureMemory(const VirtualPad& pad, HMODULE module)
{
    const HeapCount heap(module);
    const auto driver = CreateDriver(pad);
    const auto cycle = [&](int count) {
        while (count-- > 0)
            driver->DestroyEffect(0, Download(driver.get(), 0, {}, 0));
        PROCESS_MEMORY_COUNTERS counters = {};
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return std::pair(heap.Live(), static_cast<int>(counters.WorkingSetSize / 1024));
    };
    const auto [blocksBefore, sizeBefore] = cycle(20'000); // a new heap touches fresh pages for a while
    const auto [blocks, size] = cycle(100'000);
    std::printf("\nOver 100,000 downloads and destroys: %+d heap blocks, working set %+d KiB from %d KiB; flat: %s\n",
                blocks - blocksBefore, size - sizeBefore, sizeBefore,
                Verdict(blocks == blocksBefore && size - sizeBefore < 256));
}

// Caller and worker get a processor each: on a shared one, the worker's yields would let the caller in anyway.
void MeasureWaits(const VirtualPad& pad, HMODULE module)
{
    DWORD_PTR processors, ofSystem;
    GetProcessAffinityMask(GetCurrentProcess(), &processors, &ofSystem);
    const DWORD_PTR callers = std::bit_floor(processors), workers = std::bit_floor(processors - callers);
    Require(SetThreadAffinityMask(GetCurrentThread(), callers) && workers, "this takes two processors");
    const auto pin = REDIRECT_IN(module, CreateThread, [=](auto real, auto... arguments) {
        const HANDLE thread = real(arguments...);
        return SetThreadAffinityMask(thread, workers), thread;
    });

    for (const int effects : {1, 64}) {
        Engine engine(pad, module);
        engine.Play(effects, {});
        DWORD status;
        const auto call = [&] { engine.Driver()->GetEffectStatus(0, 1, &status); };
        Samples waits, ticks;
        for (int turn = 0; turn < 1000; ++turn) {
            Sleep(1);
            waits.push_back(Time([&] { ticks.push_back(engine.WholeTicksOf(call)); }));
        }
        std::printf(
            "A caller's wait, %2d playing: median %.0f us and %.0f whole ticks, 99th percentile %.0f us and %.0f; "
            "at most 1: %s\n",
            effects, Percentile(waits), Percentile(ticks), Percentile(waits, 99), Percentile(ticks, 99),
            Verdict(Percentile(ticks, 99) <= 1));
    }
    SetThreadAffinityMask(GetCurrentThread(), processors);
}

// Only a tick ends an effect, so this shows whether the worker gets its turns.
void MeasureCrowd(const VirtualPad& pad)
{
    const auto driver = CreateDriver(pad);
    const DWORD handle = Download(driver.get(), 0, {.duration = 100_ms}, 0);
    const auto askUntilOver = [&] {
        for (DWORD status = DIEGES_PLAYING; status == DIEGES_PLAYING;)
            driver->GetEffectStatus(0, handle, &status);
    };
    Samples lengths;
    for (int turn = 0; turn < 20; ++turn) {
        lengths.push_back(Time([&] {
            driver->StartEffect(0, handle, 0, 1);
            const std::jthread a(askUntilOver), b(askUntilOver), c(askUntilOver), d(askUntilOver);
        }));
    }
    std::printf("An effect of 100 ms beside four callers that never pause: median %.0f ms, longest %.0f ms\n",
                Percentile(lengths) / 1000, std::ranges::max(lengths) / 1000);
}

void MeasureIdle(const VirtualPad& pad)
{
    const auto processorTime = [] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        return (std::bit_cast<ULONGLONG>(kernel) + std::bit_cast<ULONGLONG>(user)) / 10.0;
    };
    const auto driver = CreateDriver(pad);
    const double before = processorTime();
    const double elapsed = Time([] { Sleep(2000); });
    std::printf("An idle device takes %.0f%% of one processor\n", 100 * (processorTime() - before) / elapsed);
}

} // namespace

int main()
{
    return RunTool("bench", [] {
        const VirtualPad pad;
        CreateDriver(pad); // loads the DLL, which then stays
        const HMODULE module = GetModuleHandleA("ffeffect64.dll");

        std::printf("%-38s %9s %9s %7s   %s\n", "Medians, in microseconds", "measured", "bare", "ratio", "target");
        MeasureStart(pad, module);
        MeasureTicks(pad, module);
        MeasurePages(pad);
        MeasureMemory(pad, module);
        MeasureWaits(pad, module);
        MeasureCrowd(pad);
        MeasureIdle(pad);
        Require(g_missed == 0, "a target was missed");
    });
}
