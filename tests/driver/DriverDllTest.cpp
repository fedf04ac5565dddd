// The driver DLL itself, registered by regsvr32 and created through COM.
#include "driver/ZR_FFModule.h"
#include "tests/Registration.h"
#include "tests/rig/Game.h"
#include "tests/rig/Probes.h"
#include "tests/rig/VirtualPad.h"

#include <filesystem>

namespace {

// The DLL has the bitness of the test program that loads it, so the size of a pointer picks the
// name.
constexpr const char* kModule = sizeof(void*) == 8 ? "ffeffect64.dll" : "ffeffect32.dll";

HRESULT Create(ComPtr<IDirectInputEffectDriver>& driver)
{
    // May run again on the same thread: COM then just reports that it is initialised already, so
    // the result is not needed.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return CoCreateInstance(CLSID_FFEffectDriver, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectInputEffectDriver,
                            driver.put_void());
}

TEST(Installed, PlaysEveryTypeEndsSilentAndUnloads)
{
    VirtualPad pad;
    InstallSettings();
    std::filesystem::remove_all("c:\\FF");

    ComPtr<IDirectInputEffectDriver> driver;
    ASSERT_EQ(Create(driver), S_OK);
    // is_empty throws if the folder does not exist. As the tree was removed above, this shows that
    // the folder has been created since, and that no error was logged.
    EXPECT_TRUE(std::filesystem::is_empty("c:\\FF\\Log\\Err"));

    // Levels 10 ms after the start. The ramp has reached 300 * 10 / 100 = 30, level 22. The square
    // wave gives 300 + 20 = 320, level 244. The sine is at 36 degrees, 176 + 20 = 196, level 149.
    const std::pair<Effect, PadReport> cases[] = {
        {{.type = FFE_CONSTANT, .block = {300}, .direction = {3000, 0}}, Levels(198, 113)},
        {{.type = FFE_RAMP, .block = {0, 300}, .duration = 100_ms}, Levels(22, 0)},
        {{.type = FFE_SQUARE, .block = {300, 20, 0, 100_ms}}, Levels(244, 0)},
        {{.type = FFE_SINE, .block = {300, 20, 0, 100_ms}}, Levels(149, 0)},
        {{.type = FFE_TRIANGLE, .block = {300, 20, 0, 100_ms}}, Levels(58, 0)},
        {{.type = FFE_SAWTOOTHUP, .block = {300, 20, 0, 50_ms}}, Levels(100, 0)},
        {{.type = FFE_SAWTOOTHDOWN, .block = {300, 20, 0, 100_ms}}, Levels(186, 0)},
    };
    {
        const HMODULE module = GetModuleHandleA(kModule);
        // Atomic, because the driver reads it on its own thread while the test moves it on.
        std::atomic<DWORD> now = 0;
        const auto clock = REDIRECT_IN(module, GetTickCount, [&](auto) { return now.load(); });
        const HeapCount heap(module);
        const HandleCount handles(module);

        EXPECT_EQ(Announce(driver.get(), 0, pad.WidePath()), S_OK);
        for (const auto& [effect, levelsAfter10ms] : cases) {
            // Frees handle 1, so that each download is given 1 again. In the first round there is
            // nothing to destroy, and the result is not checked.
            driver->DestroyEffect(0, 1);
            EXPECT_EQ(Download(driver.get(), 0, effect), 1u);
            now += 10;
            EXPECT_TRUE(pad.WaitForReport(levelsAfter10ms)) << effect.type;
        }
        // Asks COM to unload without delay. The DLL must refuse as long as its driver object
        // lives.
        CoFreeUnusedLibrariesEx(0, 0);
        EXPECT_EQ(GetModuleHandleA(kModule), module);

        driver.reset();
        EXPECT_EQ(pad.TakeReports(), PadReports{kSilence});
        EXPECT_EQ(heap.Live(), -1); // the driver object, which is older than the count
        EXPECT_EQ(handles.Live(), 0);
    }
    // Comes after the block, so that the redirection and the counts in the module are gone before
    // the module is.
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(GetModuleHandleA(kModule), nullptr);
}

TEST(Installed, WithoutMemoryItRefusesWhatIsNewAndPlaysOn)
{
    VirtualPad pad;
    InstallSettings();
    ComPtr<IDirectInputEffectDriver> driver;
    ASSERT_EQ(Create(driver), S_OK);
    const HMODULE module = GetModuleHandleA(kModule);
    // The object goes but the DLL stays loaded, so the refusal below comes from creating the
    // object, not from loading the DLL.
    driver.reset();
    {
        const auto exhausted = ExhaustMemory(module);
        EXPECT_EQ(Create(driver), E_OUTOFMEMORY);
    }
    ASSERT_EQ(Create(driver), S_OK);
    ASSERT_EQ(Announce(driver.get(), 0, pad.WidePath()), S_OK);
    const DWORD playing = Download(driver.get(), 0, {.block = {200}});
    ASSERT_TRUE(pad.WaitForReport(Levels(153, 0)));

    const Effect right = {.direction = {9000, 0}};
    {
        const auto exhausted = ExhaustMemory(module);
        const DIEFFECT params = right.Params();
        // Zero asks for a new effect, the other handle for an update of the one that plays. Both
        // must fail and leave that effect as it was.
        for (DWORD handle : {DWORD{0}, playing})
            EXPECT_EQ(driver->DownloadEffect(0, right.type, &handle, &params, DIEP_ALLPARAMS), E_OUTOFMEMORY);
        EXPECT_EQ(Announce(driver.get(), 1, pad.WidePath()), E_FAIL);
        EXPECT_EQ(driver->SetGain(0, 5000), S_OK);
        // Half the gain turns 200 into 100, level 76. The driver thus still ticks and writes
        // without any new memory.
        EXPECT_TRUE(pad.WaitForReport(Levels(76, 0)));
    }
    Download(driver.get(), 0, right);
    EXPECT_TRUE(pad.WaitForReport(Levels(76, 255)));
}

// The last case of its process, which exits as a careless game does.
TEST(Installed, IsLeftPlaying)
{
    VirtualPad pad;
    InstallSettings();
    ComPtr<IDirectInputEffectDriver> driver;
    ASSERT_EQ(Create(driver), S_OK);
    ASSERT_EQ(Announce(driver.get(), 7, pad.WidePath()), S_OK);
    // release() gives up the pointer without releasing the object, so the effect is still playing
    // when the process ends.
    Download(driver.release(), 7, {});
    EXPECT_TRUE(pad.WaitForReport(Levels(255, 0)));
}

// Needs a process of its own, after the one that ran IsLeftPlaying has ended. The single silent
// report is what that exit wrote.
TEST(Afterwards, TheExitHasSilencedThePad)
{
    EXPECT_EQ(VirtualPad().TakeReports(), PadReports{kSilence});
}

// Holds only once the DLL has been unregistered. The key is checked as well, since creation could
// also fail with the key still there.
TEST(Afterwards, TheClassIsGone)
{
    ComPtr<IDirectInputEffectDriver> driver;
    EXPECT_EQ(Create(driver), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(HasClassKey("CLSID\\{6B1D3E52-9A47-4C0F-8E25-D3A9F41B7C60}"));
}

} // namespace
