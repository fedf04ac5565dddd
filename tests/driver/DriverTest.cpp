// The driver's COM surface, with its workers running.
#include "driver/Registry.h"
#include "driver/ZR_FFModule.h"
#include "tests/Registration.h"
#include "tests/rig/Game.h"
#include "tests/rig/Probes.h"
#include "tests/rig/VirtualPad.h"
#include "tests/rig/Wait.h"

#include <algorithm>
#include <bit>
#include <thread>

namespace {

const std::string kClassKey = "CLSID\\{6B1D3E52-9A47-4C0F-8E25-D3A9F41B7C60}";
const Effect kLeft = {.block = {200}};
constexpr PadReport kLeftReport = Levels(153, 0);

ComPtr<IClassFactory> Factory()
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(GUID_NULL, IID_IClassFactory, factory.put_void()), S_OK); // any class id will do
    return factory;
}

ComPtr<IDirectInputEffectDriver> CreateDriver()
{
    ComPtr<IDirectInputEffectDriver> driver;
    EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_IDirectInputEffectDriver, driver.put_void()), S_OK);
    return driver;
}

TEST(Server, StaysLoadedForAFactoryALockOrTheDriver)
{
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    auto factory = Factory();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->LockServer(TRUE);
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    Factory()->LockServer(FALSE);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    auto first = CreateDriver();
    auto second = CreateDriver();
    EXPECT_EQ(first.get(), second.get());
    first.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    second.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Server, RefusesWhatItDoesNotOfferAndKeepsNothingOfIt)
{
    void* object = nullptr;
    const auto expectRefusal = [&](HRESULT result, HRESULT expected) {
        EXPECT_EQ(result, expected);
        EXPECT_EQ(std::exchange(object, &object), nullptr);
    };
    expectRefusal(DllGetClassObject(CLSID_FFEffectDriver, IID_IDirectInputEffectDriver, &object), E_NOINTERFACE);
    EXPECT_EQ(DllGetClassObject(CLSID_FFEffectDriver, IID_IClassFactory, nullptr), E_POINTER);

    IClassFactory* factory = Factory().release();
    expectRefusal(factory->CreateInstance(factory, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    expectRefusal(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    expectRefusal(WithoutMemory([&] { return factory->CreateInstance(nullptr, IID_IUnknown, &object); }),
                  E_OUTOFMEMORY);
    EXPECT_EQ(factory->Release(), 0u);

    EXPECT_EQ(factory->Release(), 0u); // one too many, which deletes it
    const auto getFactory = [&] { return DllGetClassObject(CLSID_FFEffectDriver, IID_IClassFactory, &object); };
    expectRefusal(WithoutMemory(getFactory), E_OUTOFMEMORY);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Server, HandsNobodyADyingDriver)
{
    VirtualPad pad;
    ComPtr<IDirectInputEffectDriver> late;
    std::thread rival;

    // Amid the last release another thread asks for the driver, and gets as far as it can.
    bool armed = false;
    const auto ambush = REDIRECT(Sleep, [&, releaser = GetCurrentThreadId()](auto real, DWORD ms) {
        if (GetCurrentThreadId() == releaser && std::exchange(armed, false)) {
            rival = std::thread([&] { late = CreateDriver(); });
            EXPECT_TRUE(WaitUntil([] { return g_lLockCount > 1; }));
        }
        real(ms);
    });
    auto driver = CreateDriver();
    ASSERT_EQ(Announce(driver.get(), 0, pad.WidePath()), S_OK);
    armed = true;
    driver.reset();
    rival.join();

    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(CreateDriver().get(), late.get());
    EXPECT_EQ(Download(late.get(), 0, kLeft), 0u); // a new object, with no devices
    late.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Registration, WritesTheClassAndRemovesItAgain)
{
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    ExpectRegistrationToReportRefusals(kClassKey, 3, 2);

    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(ClassValue(kClassKey), "(absent)");
    EXPECT_EQ(ClassValue(kClassKey + "\\InProcServer32"), ProgramPath());
    EXPECT_EQ(ClassValue(kClassKey + "\\InProcServer32", "ThreadingModel"), "Both");
    {
        const auto refusal = REDIRECT(RegDeleteKeyA, ANSWER(ERROR_ACCESS_DENIED));
        EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    }

    DebugOutput output;
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(output.Take(), (Texts{"kestrovane: ", kClassKey, "\n"}));
    EXPECT_FALSE(HasClassKey(kClassKey));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
}

TEST(Registration, TakesAPathOf255CharactersAndNoMore)
{
    const std::string subkey(255 - sizeof "DriverTest", 'k');
    EXPECT_FALSE(SetKeyAndValue("DriverTest", (subkey + "k").c_str()));
    EXPECT_TRUE(SetKeyAndValue("DriverTest", subkey.c_str(), "name", "text"));
    EXPECT_EQ(ClassValue("DriverTest\\" + subkey, "name"), "text");
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "DriverTest"), ERROR_SUCCESS);
}

TEST(Registration, GuidToTextWritesTheRegistrysForm)
{
    char text[39];
    EXPECT_EQ(GuidToText(text, IID_IDirectInputEffectDriver), 38);
    EXPECT_STREQ(text, "{02538130-898F-11D0-9AD0-00A0C9A06E35}");
}

class Driver : public testing::Test {
protected:
    Driver()
    {
        InstallSettings();
        pad.TakeReports();
    }

    DWORD StatusOf(DWORD id, DWORD handle)
    {
        DWORD status = 99;
        EXPECT_EQ(driver->GetEffectStatus(id, handle, &status), S_OK);
        return status;
    }

    [[nodiscard]] bool ReachesState(DWORD id, DWORD flags)
    {
        DIDEVICESTATE state = {sizeof state, 99, 99};
        return WaitUntil([&] { return driver->GetForceFeedbackState(id, &state) == S_OK && state.dwState == flags; });
    }

    VirtualPad pad;
    ComPtr<IDirectInputEffectDriver> driver = CreateDriver();
};

TEST_F(Driver, FailsForAnIdOutOfRangeAndIgnoresOneNeverAnnounced)
{
    for (const auto& [id, result] : {std::pair{16u, E_FAIL}, {0xFFFFFFFFu, E_FAIL}, {15u, S_OK}}) {
        DWORD handle = 0;
        DWORD status = 99;
        DIDEVICESTATE state = {sizeof state, 99, 99};
        const DIEFFECT params = kLeft.Params();
        const HRESULT results[] = {
            driver->DeviceID(0, id, FALSE, 0, nullptr),
            driver->SetGain(id, 1),
            driver->SendForceFeedbackCommand(id, DISFFC_RESET),
            driver->GetForceFeedbackState(id, &state),
            driver->DownloadEffect(id, kLeft.type, &handle, &params, DIEP_START),
            driver->DestroyEffect(id, 1),
            driver->StartEffect(id, 1, 0, 1),
            driver->StopEffect(id, 1),
            driver->GetEffectStatus(id, 1, &status),
            driver->GetEffectStatus(id, 1, nullptr),
        };
        EXPECT_EQ(std::vector(results, std::end(results)), std::vector(std::size(results), result));
        EXPECT_EQ(std::tuple(handle, status, state.dwState, state.dwLoad),
                  std::tuple(0u, 0u, 99u, id == 15 ? 0u : 99u));
        EXPECT_EQ(driver->Escape(id, 0, nullptr), S_OK);
    }
    EXPECT_EQ(pad.TakeReports(), PadReports{});
}

TEST_F(Driver, ChecksTheRecordsThatItFills)
{
    DIDRIVERVERSIONS versions = {15, 0, 0, 0};
    EXPECT_EQ(driver->GetVersions(&versions), E_INVALIDARG);
    EXPECT_EQ(versions.dwFirmwareRevision, 0u);
    versions.dwSize = 20;
    EXPECT_EQ(driver->GetVersions(&versions), S_OK);
    EXPECT_EQ((std::bit_cast<std::array<DWORD, 4>>(versions)), (std::array<DWORD, 4>{16, 3, 5, 0xF1F}));
    EXPECT_EQ(driver->GetVersions(nullptr), E_POINTER);

    DIDEVICESTATE state = {11, 99, 99};
    EXPECT_EQ(driver->GetForceFeedbackState(0, &state), E_INVALIDARG);
    EXPECT_EQ(state.dwLoad, 99u);
    EXPECT_EQ(driver->GetForceFeedbackState(0, nullptr), E_POINTER);
}

TEST_F(Driver, AFailedAnnouncementLeavesTheSlotEmpty)
{
    DIHIDFFINITINFO pathless = {sizeof pathless, nullptr, {}};
    EXPECT_EQ(driver->DeviceID(0, 0, TRUE, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(driver->DeviceID(0, 0, TRUE, 0, &pathless), E_INVALIDARG);
    EXPECT_EQ(Announce(driver.get(), 0, L""), E_INVALIDARG);
    EXPECT_EQ(Announce(driver.get(), 0, std::wstring(260, 'x')), E_INVALIDARG);
    std::wstring path = pad.WidePath();
    EXPECT_EQ(WithoutMemory([&] { return Announce(driver.get(), 0, std::move(path)); }), E_FAIL);
    {
        const auto failure = REDIRECT(CreateThread, ANSWER(nullptr));
        EXPECT_EQ(Announce(driver.get(), 0, pad.WidePath()), E_FAIL);
    }
    EXPECT_EQ(Download(driver.get(), 0, kLeft), 0u);

    EXPECT_EQ(Announce(driver.get(), 1, std::wstring(259, 'x')), S_OK);
    EXPECT_EQ(Announce(driver.get(), 0, pad.WidePath()), S_OK);
    Download(driver.get(), 0, kLeft);
    EXPECT_TRUE(pad.WaitForReport(kLeftReport));
}

TEST_F(Driver, ADeviceBeginsSilentKeepsItsFirstPathAndOutlivesBeingLetGo)
{
    std::wstring path = pad.WidePath();
    DIHIDFFINITINFO info = {sizeof info, path.data(), {}};
    ASSERT_EQ(driver->DeviceID(0, 3, TRUE, 0, &info), S_OK);
    EXPECT_EQ(pad.TakeReports().at(0), kSilence);

    const DWORD handle = Download(driver.get(), 3, kLeft);
    ASSERT_TRUE(ReachesState(3, 0));
    EXPECT_EQ(driver->DeviceID(0, 3, FALSE, 0, nullptr), S_OK);
    EXPECT_EQ(std::ranges::count(pad.TakeReports(), kLeftReport), 0); // no gain has been set

    EXPECT_EQ(Announce(driver.get(), 3, L"elsewhere"), S_OK);
    EXPECT_TRUE(pad.WaitForReport(kLeftReport));
    EXPECT_EQ(StatusOf(3, handle), DIEGES_PLAYING);
}

TEST_F(Driver, MayBeEnteredAgainWhileADeviceIsBeingMade)
{
    bool entered = false;
    const auto reenter = REDIRECT(joyGetDevCapsA, [&](auto real, auto... args) {
        if (!std::exchange(entered, true)) {
            EXPECT_EQ(Announce(CreateDriver().get(), 0, pad.WidePath()), S_OK);
        }
        return real(args...);
    });
    EXPECT_EQ(Announce(driver.get(), 0, L"elsewhere"), S_OK);
    Download(driver.get(), 0, kLeft);
    EXPECT_TRUE(pad.WaitForReport(kLeftReport));
}

TEST_F(Driver, CallsAndCommandsReachTheEffectsOfTheirDevice)
{
    ASSERT_EQ(Announce(driver.get(), 0, L"elsewhere"), S_OK);
    ASSERT_EQ(Announce(driver.get(), 15, pad.WidePath()), S_OK);
    const DWORD other = Download(driver.get(), 0, kLeft);
    DWORD handle = Download(driver.get(), 15, kLeft, 0);
    const DIEFFECT params = kLeft.Params();
    const auto expectState = [&](HRESULT result, DWORD status, DWORD flags) {
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(StatusOf(15, handle), status);
        EXPECT_TRUE(ReachesState(15, flags));
    };

    expectState(driver->StartEffect(15, handle + 1, 0, 1), 0, DIGFFS_STOPPED);
    expectState(driver->StartEffect(15, handle, 0, 1), DIEGES_PLAYING, 0);
    expectState(driver->SendForceFeedbackCommand(15, DISFFC_RESET | DISFFC_STOPALL), DIEGES_PLAYING, 0);
    expectState(driver->SendForceFeedbackCommand(15, DISFFC_PAUSE), DIEGES_PLAYING, DIGFFS_PAUSED);
    expectState(driver->SendForceFeedbackCommand(15, DISFFC_CONTINUE), DIEGES_PLAYING, 0);
    expectState(driver->SendForceFeedbackCommand(15, DISFFC_STOPALL), 0, DIGFFS_STOPPED);
    expectState(driver->DownloadEffect(15, kLeft.type, &handle, &params, DIEP_START), DIEGES_PLAYING, 0);
    expectState(driver->StopEffect(15, handle), 0, DIGFFS_STOPPED);

    EXPECT_EQ(driver->DestroyEffect(15, handle), S_OK);
    EXPECT_EQ(Download(driver.get(), 15, kLeft), handle);
    EXPECT_EQ(driver->SendForceFeedbackCommand(15, DISFFC_RESET), S_OK);
    expectState(driver->StartEffect(15, handle, 0, 1), 0, DIGFFS_STOPPED);
    EXPECT_EQ(StatusOf(0, other), DIEGES_PLAYING);
}

TEST_F(Driver, AFailedDownloadChangesAndStartsNothing)
{
    ASSERT_EQ(Announce(driver.get(), 0, pad.WidePath()), S_OK);
    const DWORD existing = Download(driver.get(), 0, kLeft, 0);
    const Effect other = {.type = FFE_SQUARE, .block = {50, 0, 0, 0}, .gain = 5000, .direction = {9000, 0}};
    const DIEFFECT whole = other.Params();
    const auto download = [&](DWORD handle, const DIEFFECT* params, DWORD flags = DIEP_ALLPARAMS) {
        DWORD after = handle;
        const HRESULT result = driver->DownloadEffect(0, other.type, &after, params, flags | DIEP_START);
        EXPECT_EQ(after, handle);
        return result;
    };

    DIEFFECT holes[] = {whole, whole, whole};
    holes[0].rgdwAxes = nullptr;
    holes[1].rglDirection = nullptr;
    holes[2].lpvTypeSpecificParams = nullptr;
    for (const DIEFFECT& params : holes) {
        EXPECT_EQ(download(0, &params, 0), E_INVALIDARG);
        EXPECT_EQ(download(existing, &params), E_INVALIDARG);
        EXPECT_EQ(download(99, &params, DIEP_GAIN), S_OK); // which reads no array
    }
    EXPECT_EQ(download(0, nullptr), E_POINTER);
    EXPECT_EQ(driver->DownloadEffect(0, other.type, nullptr, &whole, 0), E_POINTER);

    // The record, a new effect's block, and an update's block.
    for (const auto& [handle, after] : {std::pair<DWORD, int>{0, 0}, {0, 1}, {existing, 0}})
        EXPECT_EQ(WithoutMemory([&] { return download(handle, &whole); }, after), E_OUTOFMEMORY);

    EXPECT_EQ(StatusOf(0, existing), 0u);
    EXPECT_EQ(Download(driver.get(), 0, other, 0), existing + 1);
    driver->StartEffect(0, existing, 0, 1);
    EXPECT_TRUE(pad.WaitForReport(kLeftReport));
}

} // namespace
