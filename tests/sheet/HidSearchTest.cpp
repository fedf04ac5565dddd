// The search for the pad among Wine's HID devices, and the report with a mode.
#include "sheet/InterfaceList.h"
#include "sheet/Tolvpage_stick.h"
#include "tests/sheet/SheetFixture.h"

#include <commctrl.h>

namespace {

// Searches for a virtual pad and checks that file handles and preparsed data are given back. The
// two private redirections count preparsed data up and down while passing the calls on, and the
// destructor closes whatever a test has left open before it compares both counts with zero. A test
// may therefore end with the device still open.
class HidSearch : public testing::Test {
protected:
    ~HidSearch() override
    {
        // Must come before the counts are read. The redirections are members and still work here,
        // so this release is counted too.
        CloseHidDevice();
        EXPECT_EQ(handles.Live(), 0);
        EXPECT_EQ(preparsed, 0);
    }

    VirtualPad pad;
    const HandleCount handles;
    int preparsed = 0;

private:
    // A test that replaces this function with a plain refusal bypasses the counter, which is
    // right, as there is then nothing to free.
    Redirection m_get =
        REDIRECT(HidD_GetPreparsedData, [this](auto real, auto... args) { return ++preparsed, real(args...); });
    Redirection m_free =
        REDIRECT(HidD_FreePreparsedData, [this](auto real, auto data) { return --preparsed, real(data); });
};

TEST_F(HidSearch, FindsThePadAndReleasesItExactlyOnce)
{
    EXPECT_EQ(FindHidDevice(), 0);
    EXPECT_EQ(FindHidDevice(), 0);
    // After two searches there is one handle and one block of data, so the second search released
    // what the first had found.
    EXPECT_EQ(std::pair(handles.Live(), preparsed), std::pair(1, 1));
    // HID report lengths include the leading report id byte, hence the 1 in front of the pad's own
    // data.
    EXPECT_EQ(g_nInputReportLen, 1 + sizeof(PadInput));
    EXPECT_EQ(g_nOutputReportLen, 5);

    EXPECT_TRUE(CloseHidDevice());
    // With nothing left to close the answer is FALSE, and the counts in the destructor would go
    // below zero if anything were released twice.
    EXPECT_FALSE(CloseHidDevice());
}

TEST_F(HidSearch, PassesOverAnInterfaceThatCannotBeOpened)
{
    // The list gets two such interfaces in front, whatever its real order.
    const auto shift =
        REDIRECT(SetupDiEnumDeviceInterfaces, [](auto real, auto set, auto device, auto guid, DWORD index, auto data) {
            // Indexes 0, 1 and 2 all give the first real interface, 3 gives the second, and so on.
            // The end of the list moves back by two as well.
            return real(set, device, guid, index < 2 ? 0 : index - 2, data);
        });
    // One refusal is for the direct call below and two are for the entries put in front of the
    // search.
    int refusals = 3;
    const auto refuse = REDIRECT(
        CreateFileA, [&](auto real, auto... args) { return refusals-- > 0 ? INVALID_HANDLE_VALUE : real(args...); });
    EXPECT_EQ(OpenHidInterface(HidInterfaceClass(), 0), nullptr);
    EXPECT_EQ(FindHidDevice(), 0);
    // An index past the end gives null just as a refused interface does, so null alone cannot tell
    // the search that the list is over.
    EXPECT_EQ(OpenHidInterface(HidInterfaceClass(), 99), nullptr);
}

TEST_F(HidSearch, KeepsNothingWhenThereIsNoPad)
{
    const auto expectNoFind = [](Redirection) {
        EXPECT_EQ(FindHidDevice(), 1);
        EXPECT_EQ(g_hHidDevice, nullptr);
        EXPECT_FALSE(CloseHidDevice());
    };
    // Gives the first failing search an open device to drop; the null handle expected afterwards
    // shows that the old one is not kept when nothing new is found.
    ASSERT_EQ(FindHidDevice(), 0);
    expectNoFind(REDIRECT(SetupDiGetClassDevsA, ANSWER(INVALID_HANDLE_VALUE)));
    expectNoFind(REDIRECT(SetupDiGetDeviceInterfaceDetailA, ANSWER(FALSE)));
    expectNoFind(REDIRECT(HidD_GetAttributes, ANSWER(FALSE)));
    expectNoFind(REDIRECT(HidD_GetPreparsedData, ANSWER(FALSE)));
    expectNoFind(REDIRECT(HidP_GetCaps, ANSWER(HIDP_STATUS_INVALID_PREPARSED_DATA)));
    // The call succeeds but reports another product, so the search must compare the numbers and
    // not just the result.
    expectNoFind(REDIRECT(HidD_GetAttributes, [](auto real, HANDLE device, HIDD_ATTRIBUTES* attributes) {
        return real(device, attributes) && ++attributes->ProductID;
    }));
    for (const auto member : {&HIDP_CAPS::UsagePage, &HIDP_CAPS::Usage}) {
        expectNoFind(REDIRECT(HidP_GetCaps, [=](auto real, auto data, HIDP_CAPS* caps) {
            const NTSTATUS status = real(data, caps);
            // Returns the genuine status, so the changed usage is the sole reason to pass the
            // device over. Page and usage are tried separately because either one has to be
            // enough.
            return ++(caps->*member), status;
        }));
    }
}

TEST_F(HidSearch, APadWithoutAnOutputReportIsKeptButNotASuccess)
{
    const auto mute = REDIRECT(HidP_GetCaps, [](auto real, auto data, HIDP_CAPS* caps) {
        const NTSTATUS status = real(data, caps);
        return caps->OutputReportByteLength = 0, status;
    });
    // The result is 1, as for no pad at all, yet closing succeeds: the handle is kept. Callers
    // cannot conclude from a 1 that nothing is open.
    EXPECT_EQ(FindHidDevice(), 1);
    EXPECT_TRUE(CloseHidDevice());
}

using ModeReport = SteppedPages;

TEST_F(ModeReport, CarriesTheModeAndTheAppliedIntensityWhileTheStickIsOffCentre)
{
    Open();
    panel->Show(1);
    SendMessageA(panel->Control(IDC_FORCE_SLIDER), TBM_SETPOS, TRUE, 100);
    // Moving the slider by message does not apply its value; this command does.
    SendMessageA(panel->Page(), WM_COMMAND, IDC_APPLY, 0);
    ASSERT_EQ(FindHidDevice(), 0);

    // One step off the centre of 170 is enough for the mode report to carry the applied 100, and
    // exactly at the centre the level is 0.
    for (const auto& [y, level] : {std::pair<int, BYTE>{171, 100}, {170, 0}}) {
        state.lX = 170, state.lY = y;
        Tick();
        // Throws away what the tick itself has sent, leaving the five reports written below.
        pad.TakeReports();
        for (const int mode : {0, 1, 2, 7, 255})
            WriteOutputReport(g_hHidDevice, g_nOutputReportLen, mode);
        // The third byte follows the mode: 0 gives 1, 1 gives 2, 2 gives 0 and 7 gives 0xFF, while
        // 255 gives the silent report whatever the level.
        EXPECT_EQ(pad.TakeReports(), (PadReports{{0, 0, 1, level, level},
                                                 {0, 0, 2, level, level},
                                                 {0, 0, 0, level, level},
                                                 {0, 0, 0xFF, level, level},
                                                 kSilence}));
    }
    // This fixture does not close the device by itself, unlike the one for the search.
    CloseHidDevice();
}

TEST_F(ModeReport, IsPaddedToItsLengthAndNeverCutShort)
{
    Texts written;
    const auto write = REDIRECT(WriteFile, [&](auto, HANDLE, const void* data, DWORD size, auto...) {
        // The explicit size keeps the zero bytes, at which a plain C string would end.
        written.emplace_back(static_cast<const char*>(data), size);
        return TRUE;
    });
    // Lengths 0 and 4 cannot hold the five bytes of the report and write nothing; 8 is filled up
    // with zeros. The null handle does no harm, since WriteFile is replaced.
    for (const USHORT length : {0, 4, 8})
        WriteOutputReport(nullptr, length, 1);
    const auto mute = MuteDebugOutput();
    WithoutMemory([] { WriteOutputReport(nullptr, 5, 1); });
    // One entry for four calls: the one of length 8, with mode 1 turned into 2 in its third byte.
    // The call without memory has written nothing either.
    EXPECT_EQ(written, Texts{std::string("\0\0\2\0\0\0\0\0", 8)});
}

} // namespace
