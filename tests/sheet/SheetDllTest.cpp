// The sheet DLL itself, registered by regsvr32 and shown as the control panel shows it, on its own timers.
#include "sheet/ctlsheet1.h"
#include "sheet/res/resource.h"
#include "tests/Registration.h"
#include "tests/rig/ControlPanel.h"
#include "tests/rig/Picture.h"
#include "tests/rig/Probes.h"
#include "tests/rig/Wait.h"

#include <setupapi.h>

#include <set>

namespace {

using Point = std::pair<int, int>;

constexpr char kModule[] = "ctlsheet1.dll";
constexpr COLORREF kActive = RGB(255, 100, 100);

HRESULT Create(ComPtr<IDIGameCntrlPropSheet>& sheet)
{
    CoInitialize(nullptr);
    return CoCreateInstance(CLSID_GameCtrlPropSheet, nullptr, CLSCTX_INPROC_SERVER, IID_IDIGameCntrlPropSheet,
                            sheet.put_void());
}

class Installed : public testing::Test {
protected:
    void Open()
    {
        ComPtr<IDIGameCntrlPropSheet> sheet;
        EXPECT_EQ(Create(sheet), S_OK);
        panel.emplace(std::move(sheet));
    }

    // Keeps sending the input, as a real pad does, until the condition holds.
    template <typename Condition>
    [[nodiscard]] bool Holding(const PadInput& input, Condition condition)
    {
        return WaitUntil([&] { return pad.Move(input), condition(); });
    }

    [[nodiscard]] bool Rumbles(const PadInput& input, const PadReport& report)
    {
        return Holding(input, [&] {
            const PadReports reports = pad.TakeReports();
            return !reports.empty() && reports.back() == report;
        });
    }

    [[nodiscard]] bool Says(int control, const std::string& text)
    {
        return WaitUntil([&] { return TextOf(panel->Control(control)) == text; });
    }

    Picture Look(int control) { return Picture(panel->Control(control)); }

    VirtualPad pad;
    DirectInputBridge bridge;
    std::optional<ControlPanel> panel;
};

TEST_F(Installed, EachButtonLightsItsOwnLamp)
{
    Open();
    const int lamps[] = {300, 307, 301, 302, 303, 304, 305, 306, 308, 309, 310, 311};
    const auto lit = [&] {
        uint16_t bits = 0;
        for (int n = 0; n < 12; ++n)
            bits |= (Look(lamps[n]).Count(kActive) > 400) << n;
        return bits;
    };
    for (uint16_t button = 1; button < 1 << 12; button <<= 1)
        ASSERT_TRUE(Holding({.buttons = button}, [&] { return lit() == button; })) << button;
    EXPECT_TRUE(Holding({}, [&] { return lit() == 0; }));
}

TEST_F(Installed, TheSticksMoveTheirCrossesAndTheHatItsArrow)
{
    Open();
    const auto crosses = [&] {
        return std::pair(Look(IDC_STICK_XY).CentreOf(kActive), Look(IDC_STICK_RZZ).CentreOf(kActive));
    };
    EXPECT_TRUE(Holding({.x = 255, .y = 64, .z = 255, .rz = 191}, [&] {
        return crosses() == std::pair(Point(68, 22), Point(53, 68));
    })) << testing::PrintToString(crosses());

    // A point in the arrow's head for each direction, clockwise from the top.
    const Point heads[] = {{57, 6}, {93, 21}, {107, 56}, {93, 93}, {57, 107}, {21, 93}, {6, 57}, {21, 21}};
    const auto arrows = [&] {
        const Picture hat = Look(IDC_POV);
        int bits = 0;
        for (int n = 0; n < 8; ++n)
            bits |= (hat.At(heads[n].first, heads[n].second) == kActive) << n;
        return bits;
    };
    for (uint16_t hat = 0; hat <= PadInput::kHatCentred; ++hat)
        ASSERT_TRUE(Holding({.hat = hat}, [&] { return arrows() == (1 << hat & 0xFF); })) << hat;
}

TEST_F(Installed, TheStatusFollowsALostAndRegainedDevice)
{
    Open();
    for (const auto& [page, status] : {std::pair{0, IDC_TEST_STATUS}, {1, IDC_EFFECT_STATUS}}) {
        panel->Show(page);
        EXPECT_TRUE(Says(status, "The device is connected."));
        {
            const auto unplugged = bridge.Unplug();
            EXPECT_TRUE(Says(status, "The device is not connected."));
        }
        EXPECT_TRUE(Says(status, "The device is connected."));
    }
}

TEST_F(Installed, TheLeftStickSwitchesTheOutputsUntilThePageIsLeftOrClosed)
{
    Open();
    panel->Show(1);
    EXPECT_TRUE(Rumbles({.x = 0}, Levels(151, 0)));
    EXPECT_TRUE(Rumbles({.y = 255}, Levels(0, 151)));
    EXPECT_TRUE(Rumbles({.z = 0, .rz = 0}, kSilence));

    EXPECT_TRUE(Rumbles({.x = 255, .y = 0}, Levels(151, 151)));
    panel->Show(0);
    EXPECT_EQ(pad.TakeReports(), PadReports{kSilence});

    panel->Show(1);
    EXPECT_TRUE(Rumbles({.x = 0}, Levels(151, 0)));
    panel.reset();
    EXPECT_EQ(pad.TakeReports(), PadReports{kSilence});
}

TEST_F(Installed, WithNoPadItOpensAndSaysSo)
{
    const auto none = RedirectMethod(bridge.JoyConfig(), &IDirectInputJoyConfig::GetConfig, ANSWER(DIERR_NOMOREITEMS));
    Open();
    EXPECT_EQ(TextOf(panel->Window()), "Usb Joystick");
    EXPECT_TRUE(WaitUntil([&] { return Look(IDC_STICK_XY).CentreOf(kActive) == Point(38, 38); }));
    EXPECT_EQ(TextOf(panel->Control(IDC_TEST_STATUS)), "The Device is  not connected.");
    panel->Show(1);
    EXPECT_TRUE(Says(IDC_EFFECT_STATUS, "The device is not connected."));
}

TEST_F(Installed, OutlivesATimeWithoutMemory)
{
    Open();
    const HMODULE module = GetModuleHandleA(kModule);
    int polls = 0;
    const auto count = RedirectMethod(bridge.Device(), &IDirectInputDevice2A::Poll,
                                      [&](auto real, auto* self) { return ++polls, real(self); });
    {
        const auto exhausted = ExhaustMemory(module);
        ComPtr<IDIGameCntrlPropSheet> another;
        EXPECT_EQ(Create(another), E_OUTOFMEMORY);
        for (const int page : {0, 1, 0}) {
            panel->Show(page);
            polls = 0;
            EXPECT_TRUE(Holding({.x = 0, .buttons = 1, .hat = 0}, [&] { return polls > 3; }));
        }
    }
    EXPECT_TRUE(Holding({.buttons = 2}, [&] { return Look(IDC_BTN2).Count(kActive) != 0; }));
    panel->Show(1);
    EXPECT_TRUE(Rumbles({.x = 255}, Levels(151, 0)));
}

// Follows every GDI object, context, icon, local block and device list that a module makes. Wine counts none.
class ObjectLedger {
public:
    explicit ObjectLedger(HMODULE module)
    {
        const auto makes = [this](auto real, auto... args) {
            const auto object = real(args...);
            m_makers.insert(reinterpret_cast<void*>(real));
            m_live.insert(object);
            return object;
        };
        const auto ends = [this](auto real, auto... args) {
            m_live.extract(std::get<sizeof...(args) - 1>(std::tuple(args...)));
            return real(args...);
        };
        m_redirections.push_back(REDIRECT_IN(module, CreatePen, makes));
        m_redirections.push_back(REDIRECT_IN(module, CreateSolidBrush, makes));
        m_redirections.push_back(REDIRECT_IN(module, CreatePolygonRgn, makes));
        m_redirections.push_back(REDIRECT_IN(module, CreateCompatibleBitmap, makes));
        m_redirections.push_back(REDIRECT_IN(module, CreateCompatibleDC, makes));
        m_redirections.push_back(REDIRECT_IN(module, GetDC, makes));
        m_redirections.push_back(REDIRECT_IN(module, LoadImageA, makes));
        m_redirections.push_back(REDIRECT_IN(module, LocalAlloc, makes));
        m_redirections.push_back(REDIRECT_IN(module, SetupDiGetClassDevsA, makes));
        m_redirections.push_back(REDIRECT_IN(module, DeleteObject, ends));
        m_redirections.push_back(REDIRECT_IN(module, DeleteDC, ends));
        m_redirections.push_back(REDIRECT_IN(module, ReleaseDC, ends));
        m_redirections.push_back(REDIRECT_IN(module, DestroyIcon, ends));
        m_redirections.push_back(REDIRECT_IN(module, LocalFree, ends));
        m_redirections.push_back(REDIRECT_IN(module, SetupDiDestroyDeviceInfoList, ends));
    }

    size_t KindsSeen() const { return m_makers.size(); }
    size_t Live() const { return m_live.size(); }

private:
    std::set<void*> m_makers;
    std::multiset<void*> m_live;
    std::vector<Redirection> m_redirections;
};

TEST_F(Installed, LeaksNothingAndUnloads)
{
    ComPtr<IDIGameCntrlPropSheet> sheet;
    ASSERT_EQ(Create(sheet), S_OK);
    sheet.reset();
    const HMODULE module = GetModuleHandleA(kModule);
    {
        // A reference of the test's own to each DirectInput object must turn out to be the last.
        std::vector<IUnknown*> objects;
        const auto keep = [&](IUnknown* object) { object->AddRef(), objects.insert(objects.begin(), object); };
        const auto inputs =
            REDIRECT_IN(module, DirectInputCreateA, [&](auto real, auto a, auto b, auto** made, auto c) {
                const HRESULT result = real(a, b, made, c);
                return keep(*made), result;
            });
        const auto devices = RedirectMethod(bridge.Input(), &IDirectInputA::CreateDevice,
                                            [&](auto real, auto* self, REFGUID guid, auto** made, auto outer) {
                                                const HRESULT result = real(self, guid, made, outer);
                                                return keep(*made), result;
                                            });
        const ObjectLedger ledger(module);
        const HeapCount heap(module);
        const HandleCount handles(module);

        Open();
        EXPECT_TRUE(Holding({.buttons = 1, .hat = 0}, [&] { return Look(IDC_POV).At(57, 6) == kActive; }));
        panel->Show(1);
        EXPECT_TRUE(Rumbles({.y = 0}, Levels(0, 151)));
        panel->Show(0);
        CoFreeUnusedLibrariesEx(0, 0);
        EXPECT_EQ(GetModuleHandleA(kModule), module);
        panel.reset();

        EXPECT_EQ(ledger.KindsSeen(), 9u);
        EXPECT_EQ(ledger.Live(), 0u);
        EXPECT_EQ(heap.Live(), 0);
        EXPECT_EQ(handles.Live(), 0);
        EXPECT_EQ(objects.size(), 2u);
        for (IUnknown* object : objects)
            EXPECT_EQ(object->Release(), 0u);
    }
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(GetModuleHandleA(kModule), nullptr);

    Open(); // with the window classes that the unloaded DLL has left behind
    EXPECT_TRUE(Holding({.buttons = 1}, [&] { return Look(IDC_BTN1).Count(kActive) != 0; }));
}

TEST(Afterwards, TheClassIsGone)
{
    ComPtr<IDIGameCntrlPropSheet> sheet;
    EXPECT_EQ(Create(sheet), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(HasClassKey("CLSID\\{A4C82F17-5E93-4B6D-9F08-2E71C5D4B3A9}"));
}

} // namespace
