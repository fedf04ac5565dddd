// Creating, polling and asking about the device, on Wine's DirectInput.
#include "sheet/Dicputil.h"
#include "sheet/PAGES.h"
#include "tests/sheet/SheetFixture.h"

namespace {

using Device = IDirectInputDevice2A;

// Runs InitDInput on a real sheet object and an unshown window, then checks the result code, the
// trace text and what the sheet holds afterwards. Tests replace single DirectInput calls by
// Redirection objects, and a replacement lasts as long as its object, so the scope of such an
// object decides which calls see it. Init starts the work, Holdings reads the outcome back and
// also fills the device member that the poll test uses.
class DirectInput : public SheetModule {
protected:
    // Joystick 0 is the default; a test that needs another id sets it before calling Init.
    DirectInput() { sheet->SetID(0); }
    // This body runs before the members are destroyed, so the window goes first and the sheet with
    // its device after it.
    ~DirectInput() override { DestroyWindow(window); }

    HRESULT Init()
    {
        // Dropping the older trace first means that a later Take returns what this call has
        // written.
        output.Take();
        return InitDInput(window, sheet.get());
    }

    // Whether the sheet object has its configuration object and its device.
    std::pair<bool, bool> Holdings()
    {
        // Starts as null, so a getter that leaves it alone reads as "no configuration object".
        IDirectInputJoyConfig* config = nullptr;
        sheet->GetJoyConfig(&config);
        sheet->GetDevice(&device);
        return {config != nullptr, device != nullptr};
    }

    DirectInputBridge bridge;
    ComPtr<CDIGameCntrlPropSheet_X> sheet = NewSheet<CDIGameCntrlPropSheet_X>();
    Device* device = nullptr;
    // DirectInput wants a top-level window for SetCooperativeLevel, which WS_POPUP without a
    // parent gives. It is never made visible.
    const HWND window = CreateWindowA("static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(DirectInput, TheFirstPageCreatesWhatTheOthersShare)
{
    // Both replacements append to this one list, so the comparison at the end checks the order of
    // the two calls as well as their values, and that neither was repeated.
    std::vector<DWORD> asked;
    const auto create = REDIRECT(DirectInputCreateA, [&](auto real, HINSTANCE module, DWORD version, auto... args) {
        asked.push_back(version);
        return real(module, version, args...);
    });
    const auto cooperate = RedirectMethod(bridge.Device(), &Device::SetCooperativeLevel,
                                          [&](auto real, Device* self, HWND owner, DWORD flags) {
                                              EXPECT_EQ(owner, window);
                                              asked.push_back(flags);
                                              return real(self, owner, flags);
                                          });
    EXPECT_EQ(Init(), S_OK);
    // The second page finds the objects already there and gets S_FALSE. Were anything created
    // again, the list would have more than its two entries.
    EXPECT_EQ(Init(), S_FALSE);
    EXPECT_EQ(Holdings(), std::pair(true, true));
    // Exclusive access is what DirectInput asks for before force feedback can be used, and
    // background access keeps the device readable while another window has the focus.
    EXPECT_EQ(asked, (std::vector<DWORD>{0x050A, DISCL_EXCLUSIVE | DISCL_BACKGROUND}));

    output.Take();
    // A null sheet is refused between the entry and exit traces, so the early return still writes
    // the exit line.
    EXPECT_EQ(InitDInput(window, nullptr), E_POINTER);
    EXPECT_EQ(output.Take(), (Texts{"Entry: InitDInput() ", "InitDInput() - bogus pointer!\n", "Exit: InitDInput() "}));
}

TEST_F(DirectInput, AFailedStepLeavesNoDeviceAndTheNextPageTriesAgain)
{
    // A reference of the test's own shows whether a device that was made has been let go.
    ComPtr<IDirectInputDeviceA> made;
    // Stays in force for the whole test, beneath the replacements that the separate cases add.
    const auto watch = RedirectMethod(bridge.Input(), &IDirectInputA::CreateDevice,
                                      [&](auto real, auto* self, REFGUID guid, auto** created, auto outer) {
                                          const HRESULT result = real(self, guid, created, outer);
                                          (*created)->AddRef();
                                          // Takes over the reference added one line above, so the
                                          // caller's own reference is untouched and its release
                                          // can be observed later.
                                          made.reset(*created);
                                          return result;
                                      });
    // The replacement is passed by value and unnamed: it has to live just as long as this call.
    // The next case then meets the real function again, apart from its own failing step. Since the
    // sheet is the same throughout, each case is also a retry after the one before.
    const auto expectFailure = [&](Redirection, const std::string& trace, bool keepsConfig) {
        EXPECT_EQ(Init(), E_ABORT) << trace;
        EXPECT_THAT(output.Take(), Contains(trace));
        EXPECT_EQ(Holdings(), std::pair(keepsConfig, false)) << trace;
        // Release returns the references that remain, so 0 means the test's was the last one and
        // the failed call had let go of its own. If no device was made, the 0 is supplied here.
        // Calling made.release() also empties the holder for the next case.
        EXPECT_EQ(made ? made.release()->Release() : 0, 0u) << trace;
    };
    const std::string in = "DIUtilCreateDeviceFromJoyConfig() - ";
    // The cases go from the earliest step to the latest. The first two fail before there is a
    // configuration object to keep; in the other four it stays with the sheet although the device
    // does not.
    expectFailure(REDIRECT(DirectInputCreateA, ANSWER(E_ABORT)), "DirectInputCreate() failed!\n", false);
    expectFailure(RedirectMethod(bridge.Input(), &IDirectInputA::QueryInterface, ANSWER(E_ABORT)),
                  "Unable to create joyconfig!\n", false);
    expectFailure(RedirectMethod(bridge.JoyConfig(), &IDirectInputJoyConfig::GetConfig, ANSWER(E_ABORT)),
                  in + "GetConfig() failed\n", true);
    expectFailure(RedirectMethod(bridge.Device(), &Device::QueryInterface, ANSWER(E_ABORT)),
                  in + "QueryInterface(IDirectInputDevice2) failed\n", true);
    expectFailure(RedirectMethod(bridge.Device(), &Device::SetDataFormat, ANSWER(E_ABORT)),
                  in + "SetDataFormat(Joystick) failed\n", true);
    expectFailure(RedirectMethod(bridge.Device(), &Device::SetCooperativeLevel, ANSWER(E_ABORT)),
                  in + "SetCooperativeLevel() failed\n", true);

    // With no step failing any more, the same sheet succeeds, so the earlier failures have left
    // nothing behind that blocks it.
    EXPECT_EQ(Init(), S_OK);
    // The sheet must go before the count is read, because until then it still holds the device.
    sheet.reset();
    EXPECT_EQ(made.release()->Release(), 0u);
}

TEST_F(DirectInput, FallsBackOnTheFirstJoysticksGuidWithTheIdInIt)
{
    sheet->SetID(2);
    GUID pad = {};
    // A question about joystick 2 is answered with the record of joystick 0, whose instance GUID
    // is kept in pad for the comparisons below.
    const auto config = RedirectMethod(bridge.JoyConfig(), &IDirectInputJoyConfig::GetConfig,
                                       [&](auto real, auto* self, UINT id, DIJOYCONFIG* record, DWORD flags) {
                                           EXPECT_EQ(std::pair(id, record->dwSize), std::pair(2u, DWORD{1160}));
                                           const HRESULT result = real(self, 0, record, flags);
                                           pad = record->guidInstance;
                                           return result;
                                       });
    // Counts down once per attempt to create a device: with 2, the first two attempts are refused
    // and the third goes through.
    int refusals = 0;
    std::vector<DWORD> tried;
    const auto create = RedirectMethod(bridge.Input(), &IDirectInputA::CreateDevice,
                                       [&](auto real, auto* self, REFGUID guid, auto... args) {
                                           tried.push_back(guid.Data1);
                                           // A permitted attempt opens the real pad whichever GUID
                                           // was asked for, because a GUID with the id written
                                           // into it need not name a device that exists.
                                           return refusals-- > 0 ? E_ABORT : real(self, pad, args...);
                                       });

    // One refusal turns Init away from the configured GUID and on to enumeration. If that fails,
    // its own code comes back; if it succeeds without naming a device, the result is
    // DIERR_DEVICENOTREG.
    for (const HRESULT enumeration : {E_UNEXPECTED, S_OK}) {
        const auto none = RedirectMethod(bridge.Input(), &IDirectInputA::EnumDevices, ANSWER(enumeration));
        refusals = 1;
        EXPECT_EQ(Init(), FAILED(enumeration) ? enumeration : DIERR_DEVICENOTREG);
    }
    // Three refusals use up the attempts and two let the last one through. The successful case has
    // to be the second, since Init would answer S_FALSE once the sheet has its device.
    for (const auto& [count, result] : {std::pair{3, DIERR_DEVICENOTREG}, {2, S_OK}}) {
        refusals = count;
        tried.clear();
        EXPECT_EQ(Init(), result);
        // The low four bits give way to the id: a Data1 ending in hex 5 would end in 2 here, with
        // the other 28 bits unchanged.
        const DWORD withId = (pad.Data1 & 0xFFFFFFF0) | 2;
        // The list is the same for both counts: the configured GUID, then twice the one with the
        // id. After three refusals there is no fourth attempt.
        EXPECT_EQ(tried, (std::vector{pad.Data1, withId, withId}));
    }
}

TEST_F(DirectInput, AFailedPollAcquiresTheDeviceForTheNext)
{
    ASSERT_EQ(Init(), S_OK);
    // Called for its side effect of filling the device member; the returned pair is not needed.
    Holdings();
    DIJOYSTATE state = {};
    // Init leaves the device unacquired, so the first poll has to fail. It acquires the device on
    // its way out, which is why the same call succeeds two lines below.
    EXPECT_EQ(DIUtilPollJoystick(device, &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(output.Take().back(), "DIUtilPollJoystick() - GetDeviceState() failed\n");
    EXPECT_EQ(DIUtilPollJoystick(device, &state), S_OK);
    {
        const auto unplugged = bridge.Unplug();
        // A value that no poll has put there. Finding 0 afterwards shows that the state is cleared
        // even when the device cannot be read, so a caller never sees old positions.
        state.lX = 99;
        EXPECT_EQ(DIUtilPollJoystick(device, &state), DIERR_INPUTLOST);
        EXPECT_EQ(state.lX, 0);
    }

    DIJOYSTATE2 wide = {};
    // DirectInput refuses a new data format while the device is acquired, and GetDeviceState needs
    // a format whose size matches DIJOYSTATE2.
    device->Unacquire();
    device->SetDataFormat(&c_dfDIJoystick2);
    EXPECT_EQ(DIUtilPollJoystick2(device, &wide), DIERR_NOTACQUIRED);
    // Acquire answers S_FALSE for a device that is already acquired, so S_OK proves that the
    // failed poll before it did not acquire. Callers of this form have to do it themselves.
    EXPECT_EQ(device->Acquire(), S_OK); // the second form has not done so
    EXPECT_EQ(DIUtilPollJoystick2(device, &wide), S_OK);
}

TEST_F(DirectInput, NamesTheArgumentThatIsBad)
{
    const auto expect = [&](HRESULT result, const std::string& routine, const std::string& argument) {
        EXPECT_EQ(result, E_POINTER);
        // Looks at the last trace line, so lines written before it by the same call do not matter.
        EXPECT_EQ(output.Take().back(), "DIUtil" + routine + "() - invalid " + argument + "\n");
    };
    IDirectInputA* input = bridge.Input();
    IDirectInputJoyConfig* config = bridge.JoyConfig();
    // This and the next three variables stay uninitialised, since the calls below must return
    // before they use the contents.
    DIJOYSTATE state;
    DIJOYSTATE2 wide;
    CLSID clsid;
    char text[8];
    // The trace text has no 2 in this name, unlike the function that is called.
    const std::string create = "CreateDeviceFromJoyConfig";
    expect(DIUtilCreateDevice2FromJoyConfig(0, window, nullptr, config, &device), create, "pdi");
    expect(DIUtilCreateDevice2FromJoyConfig(0, window, input, nullptr, &device), create, "pdiJoyCfg");
    expect(DIUtilCreateDevice2FromJoyConfig(0, window, input, config, nullptr), create, "ppdiDevice2");
    expect(DIUtilPollJoystick(nullptr, &state), "PollJoystick", "pdiDevice2");
    expect(DIUtilPollJoystick(bridge.Device(), nullptr), "PollJoystick", "pdijs");
    expect(DIUtilPollJoystick2(nullptr, &wide), "PollJoystick2", "pdiDevice2");
    expect(DIUtilPollJoystick2(bridge.Device(), nullptr), "PollJoystick2", "pdijs");
    expect(DIUtilGetJoystickTypeName(0, nullptr, text, 8), "GetJoystickTypeName", "pdiJoyCfg");
    expect(DIUtilGetJoystickTypeName(0, config, nullptr, 8), "GetJoystickTypeName", "tszTypeName");
    expect(DIUtilGetJoystickDisplayName(0, nullptr, text, 8), "GetJoystickDisplayName", "pdiJoyCfg");
    // A size of 0 is reported under the name of the text argument, though the pointer itself is
    // good. The callout query does the same for -1.
    expect(DIUtilGetJoystickDisplayName(0, config, text, 0), "GetJoystickDisplayName", "tszDispName");
    expect(DIUtilGetJoystickConfigCLSID(0, nullptr, &clsid), "GetJoystickConfigCLSID", "pdiJoyCfg");
    expect(DIUtilGetJoystickConfigCLSID(0, config, nullptr), "GetJoystickConfigCLSID", "pclsid");
    expect(DIUtilGetJoystickCallout(0, nullptr, text, 8), "GetJoystickCallout", "pdiJoyCfg");
    expect(DIUtilGetJoystickCallout(0, config, text, -1), "GetJoystickCallout", "tszCallout");
}

// Wine knows no types, so the test answers: joystick 0 has everything, 1 an unknown type and no callout, and
// the others have no configuration.
class Queries : public DirectInput {
    // Flags are compared for equality, so a query gets its text just when it asks for that one
    // item. An id of -1 arrives as the largest UINT and falls under "others".
    Redirection m_config = RedirectMethod(bridge.JoyConfig(), &IDirectInputJoyConfig::GetConfig,
                                          [](auto, auto*, UINT id, DIJOYCONFIG* config, DWORD flags) {
                                              if (flags == DIJC_REGHWCONFIGTYPE)
                                                  lstrcpyW(config->wszType, id == 0 ? L"PadType" : L"Odd");
                                              if (flags == DIJC_CALLOUT && id == 0)
                                                  std::ranges::fill(config->wszCallout, L'c'); // with no terminator
                                              return id < 2 ? S_OK : E_ABORT;
                                          });
    // The name and class are written even when the answer is a failure. A query that used them
    // without checking the result would show "Rumble pad" or the class for joystick 1, and the
    // tests below would notice.
    Redirection m_type = RedirectMethod(bridge.JoyConfig(), &IDirectInputJoyConfig::GetTypeInfo,
                                        [](auto, auto*, const WCHAR* type, DIJOYTYPEINFO* info, DWORD flags) {
                                            if (flags == DITC_DISPLAYNAME)
                                                lstrcpyW(info->wszDisplayName, L"Rumble pad");
                                            if (flags == DITC_CLSIDCONFIG)
                                                info->clsidConfig = CLSID_GameCtrlPropSheet;
                                            return info->dwSize == 1060 && !lstrcmpW(type, L"PadType") ? S_OK : E_FAIL;
                                        });
};

TEST_F(Queries, GiveTheirTextCutToTheSizeAndTerminated)
{
    const struct {
        // One pointer type serves the three text queries because they share a signature.
        decltype(&DIUtilGetJoystickCallout) query;
        SHORT id;
        HRESULT result;
        std::string text;
    } cases[] = {
        {DIUtilGetJoystickTypeName, 0, S_OK, "PadType"},
        {DIUtilGetJoystickTypeName, -1, E_ABORT, "<< Error >>"},
        {DIUtilGetJoystickDisplayName, 0, S_OK, "Rumble pad"},
        {DIUtilGetJoystickDisplayName, 1, E_FAIL, "<< Error >>"},
        {DIUtilGetJoystickDisplayName, 2, E_ABORT, "<< Error >>"},
        {DIUtilGetJoystickCallout, 0, S_OK, std::string(256, 'c')},
        {DIUtilGetJoystickCallout, 1, S_OK, "<< Default >>"},
        {DIUtilGetJoystickCallout, 2, E_ABORT, "<< Error >>"},
    };
    // The sizes sit around the lengths of the texts. For "PadType", 1 leaves room for the
    // terminator alone, 7 cuts it to "PadTyp" and 8 just fits; 300 exceeds even the 256 characters
    // of the unterminated callout. Failing queries are held to the same limits.
    for (const auto& c : cases) {
        for (const int size : {1, 5, 7, 8, 300}) {
            std::string buffer(301, '#');
            EXPECT_EQ(c.query(c.id, bridge.JoyConfig(), buffer.data(), size), c.result);
            EXPECT_EQ(buffer.c_str(), c.text.substr(0, size - 1));
            // Nothing at or past the given size may change: with 5, the 296 characters from index
            // 5 on are still '#'. The buffer is one longer than the largest size, so there is
            // always something to check.
            EXPECT_EQ(buffer.substr(size), std::string(301 - size, '#'));
        }
    }
}

TEST_F(Queries, GiveTheClassOfTheTypeOrNone)
{
    // The three outcomes differ in what happens to the output: it receives the class, it is
    // cleared because the type is unknown, or it keeps its old value because there was no
    // configuration to look into.
    const std::tuple<SHORT, HRESULT, CLSID> cases[] = {
        {0, S_OK, CLSID_GameCtrlPropSheet}, {1, E_FAIL, GUID_NULL}, {2, E_ABORT, IID_IUnknown}};
    for (const auto& [id, result, expected] : cases) {
        // A marker that is neither the expected class nor GUID_NULL, so an untouched output can be
        // told from a cleared one.
        CLSID clsid = IID_IUnknown;
        EXPECT_EQ(DIUtilGetJoystickConfigCLSID(id, bridge.JoyConfig(), &clsid), result);
        EXPECT_TRUE(clsid == expected) << id;
    }
}

} // namespace
