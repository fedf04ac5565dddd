// The lists of objects and effects and the raw state, in a dialog of this suite's own.
#include "sheet/PAGES.h"
#include "tests/sheet/SheetFixture.h"

namespace {

using Device = IDirectInputDevice2A;

constexpr int kCount = 500;
// DisplayEffectList is not told which list to fill, and its lines are read back from this control,
// so the number cannot be chosen freely as kCount can.
constexpr int kList = 1018;

// Builds a bare dialog with the controls that the display functions write to, then calls those
// functions on the bridge's device and reads the controls back. TakeLines empties the list as it
// reads, so each check sees what was added since the last one. The calls to the device can be
// replaced to produce floods, refusals or a claim of force feedback.
class Lists : public SheetModule {
protected:
    Lists()
    {
        NewSheet(); // which registers the lamp's class
        Add("TESTBUTTON", 300);
        Add("static", kCount);
        Add("listbox", kList);
        // The last of these shows the pressed button, the twelve before it the numbers of the
        // state.
        for (int id = 1002; id <= 1014; ++id)
            Add("static", id);
    }

    ~Lists() override { DestroyWindow(dialog); }

    std::string Text(int id) { return TextOf(GetDlgItem(dialog, id)); }

    Texts TakeLines()
    {
        Texts lines;
        char line[MAX_PATH];
        // The number of lines read so far is the index of the next, and LB_ERR marks the end.
        // Object and effect names are at most MAX_PATH long with their terminator, so a line fits.
        while (SendDlgItemMessageA(dialog, kList, LB_GETTEXT, lines.size(), reinterpret_cast<LPARAM>(line)) != LB_ERR)
            lines.push_back(line);
        SendDlgItemMessageA(dialog, kList, LB_RESETCONTENT, 0, 0);
        return lines;
    }

    // Wine offers no effects on this pad.
    [[nodiscard]] Redirection ClaimForceFeedback()
    {
        return RedirectMethod(device, &Device::GetCapabilities, [](auto, auto*, DIDEVCAPS* caps) {
            caps->dwFlags = DIDC_FORCEFEEDBACK;
            return DI_OK;
        });
    }

    void ExpectFailure(HRESULT result, HRESULT expected, const std::string& trace)
    {
        EXPECT_EQ(result, expected);
        EXPECT_EQ(output.Take().back(), trace);
        // Relies on the list having been emptied before the failing call, which TakeLines does for
        // the calls ahead of it.
        EXPECT_EQ(TakeLines(), Texts{});
    }

    DirectInputBridge bridge;
    // Needs the bridge, so it has to be declared after it.
    Device* const device = bridge.Device();
    const HWND dialog = CreateWindowA(WC_DIALOG, "", WS_POPUP, 0, 0, 99, 99, nullptr, nullptr, nullptr, nullptr);

private:
    void Add(const char* windowClass, INT_PTR id)
    {
        // For a child window the menu argument is its control id. The "?" lets a test see whether
        // a control has been written to at all.
        CreateWindowA(windowClass, "?", WS_CHILD, 0, 0, 30, 30, dialog, reinterpret_cast<HMENU>(id), g_hModule,
                      nullptr);
    }
};

TEST_F(Lists, CountAndNameThePadsObjectsLastFirst)
{
    EXPECT_EQ(DisplayAxisList(dialog, kCount, kList, device), DI_OK);
    EXPECT_EQ(Text(kCount), "4");
    // Compared in any order, because this test does not rely on the order in which Wine enumerates
    // axes.
    EXPECT_THAT(TakeLines(), testing::UnorderedElementsAre("X Axis", "Y Axis", "Z Axis", "Z Rotation"));

    EXPECT_EQ(DisplayButtonList(dialog, kCount, kList, device), DI_OK);
    EXPECT_EQ(Text(kCount), "12");
    const Texts buttons = TakeLines();
    // Twelve buttons named from 0, with the last one enumerated at the top of the list.
    EXPECT_EQ(std::tuple(buttons.size(), buttons.at(0), buttons.at(11)), std::tuple(12u, "Button 11", "Button 0"));

    EXPECT_EQ(DisplayPOVList(dialog, kCount, kList, device), DI_OK);
    EXPECT_EQ(Text(kCount), "1");
    EXPECT_EQ(TakeLines(), Texts{"Hat Switch"});

    // S_FALSE tells the caller that the single line is a notice and not an effect.
    EXPECT_EQ(DisplayEffectList(dialog, device), S_FALSE);
    EXPECT_EQ(TakeLines(), Texts{"<< Device does not support Force Feedback >>"});
}

TEST_F(Lists, EndAt1024EntriesAndRefuseBadOnes)
{
    // Stands in for both enumerations, since object and effect records both have a tszName. It
    // reuses one record for each entry, so the names survive only if the callback copies them.
    const auto flood = [&]<typename Record>(auto, auto*, BOOL(CALLBACK * callback)(const Record*, void*), void* list,
                                            DWORD) {
        Record record = {};
        EXPECT_EQ(callback(nullptr, list), E_POINTER);
        EXPECT_EQ(callback(&record, nullptr), E_POINTER);
        int n = 0;
        do
            wsprintfA(record.tszName, "%d", n++);
        while (callback(&record, list) == DIENUM_CONTINUE && n < 2000);
        return DI_OK;
    };
    const auto objects = RedirectMethod(device, &Device::EnumObjects, flood);
    const auto effects = RedirectMethod(device, &Device::EnumEffects, flood);
    // Without this claim DisplayEffectList would put up its notice and never enumerate.
    const auto claim = ClaimForceFeedback();
    for (const bool ofEffects : {false, true}) {
        EXPECT_EQ(ofEffects ? DisplayEffectList(dialog, device) : DisplayPOVList(dialog, kCount, kList, device), DI_OK);
        const Texts lines = TakeLines();
        // The names run from 0 to 1023, which makes 1024, and the reversed order puts "1023"
        // first.
        EXPECT_EQ(std::tuple(lines.size(), lines.at(0), lines.back()), std::tuple(1024u, "1023", "0"));
    }
}

TEST_F(Lists, WithoutCapabilitiesTheCountIsEmptyAndTheNamesAreThere)
{
    const auto failure = RedirectMethod(device, &Device::GetCapabilities, ANSWER(E_ABORT));
    EXPECT_EQ(DisplayAxisList(dialog, kCount, kList, device), DI_OK);
    // The "?" has been replaced by an empty text, so the old count does not stay beside a new
    // list.
    EXPECT_EQ(Text(kCount), "");
    EXPECT_EQ(TakeLines().size(), 4u);
    // Effects differ from objects here: whether there is force feedback is itself a capability, so
    // without an answer nothing is listed.
    ExpectFailure(DisplayEffectList(dialog, device), E_ABORT, "DisplayEffectList() - GetCapabilities() failed!\n");
}

TEST_F(Lists, ReportAFailureAndListNothing)
{
    // Gets DisplayEffectList past its capability check, so that the failing enumeration is
    // reached.
    const auto claim = ClaimForceFeedback();
    const auto objects = RedirectMethod(device, &Device::EnumObjects, ANSWER(E_ABORT));
    const auto effects = RedirectMethod(device, &Device::EnumEffects, ANSWER(E_ABORT));
    for (const auto& [display, name] : {std::pair{&DisplayAxisList, std::string("DisplayAxisList")},
                                        {&DisplayButtonList, "DisplayButtonList"},
                                        {&DisplayPOVList, "DisplayPOVList"}}) {
        ExpectFailure(display(dialog, kCount, kList, nullptr), E_POINTER, name + "() - invalid pdiDevice2!\n");
        ExpectFailure(display(dialog, kCount, kList, device), E_ABORT, name + "() - EnumObjects() failed!\n");
    }
    ExpectFailure(DisplayEffectList(dialog, nullptr), E_POINTER, "DisplayEffectList() - invalid pdiDevice2!\n");
    ExpectFailure(DisplayEffectList(dialog, device), E_ABORT, "DisplayEffectList() - EnumEffects() failed!\n");
    ExpectFailure(DisplayJoystickState(dialog, nullptr), E_POINTER, "DisplayJoystickState() - invalid pdijs!\n");

    const auto mute = MuteDebugOutput();
    // Enumeration would still answer E_ABORT here, so E_OUTOFMEMORY shows that the memory is
    // obtained before the device is asked for its objects or effects.
    for (const int after : {0, 1}) {
        EXPECT_EQ(WithoutMemory([&] { return DisplayPOVList(dialog, kCount, kList, device); }, after), E_OUTOFMEMORY);
        EXPECT_EQ(WithoutMemory([&] { return DisplayEffectList(dialog, device); }, after), E_OUTOFMEMORY);
    }
}

TEST_F(Lists, TheStateShowsItsNumbersAndItsLowestButton)
{
    DIJOYSTATE state = {1, 2, 3, 4, 5, -6, {7, 8}, {0xFFFFFFFF, 10, 11, 12}, {}};
    // Returns the lamp's text, the state stored in its user data and the text of the button field.
    const auto show = [&] {
        EXPECT_EQ(DisplayJoystickState(dialog, &state), S_OK);
        return std::tuple(Text(300), GetWindowLongA(GetDlgItem(dialog, 300), GWLP_USERDATA), Text(1014));
    };
    // With no button pressed since the dialog was made, the lamp keeps its "?": it is not touched
    // until something changes.
    EXPECT_EQ(show(), std::tuple("?", 0, ""));
    std::string numbers;
    for (int id = 1002; id <= 1013; ++id)
        numbers += Text(id) + " ";
    // Values are shown as signed numbers, so a centred hat, 0xFFFFFFFF, reads -1.
    EXPECT_EQ(numbers, "1 2 3 4 5 -6 7 8 -1 10 11 12 ");

    // Of two pressed buttons the lower number is shown, and 31 appears once 3 is released.
    state.rgbButtons[3] = state.rgbButtons[31] = 0x80;
    EXPECT_EQ(show(), std::tuple("3", 1, "3"));
    state.rgbButtons[3] = 0;
    EXPECT_EQ(show(), std::tuple("31", 1, "31"));
    state.rgbButtons[31] = 0;
    // Releasing the last button clears the lamp's text, unlike the first call, where there was
    // nothing to undo.
    EXPECT_EQ(show(), std::tuple("", 0, ""));
}

} // namespace
