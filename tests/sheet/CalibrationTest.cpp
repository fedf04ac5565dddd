// The calibration dialog, shown as a third page, and what the Test page makes of its result.
#include "sheet/Calibration.h"

#include "sheet/Tolvpage_calib.h"
#include "tests/rig/Wait.h"
#include "tests/sheet/SheetFixture.h"

namespace {

using Travel = std::array<int, 3>;

Travel TravelOf(const AxisCalibration& axis)
{
    return {axis.nMin, axis.nCenter, axis.nMax};
}

TEST(Calibration, StretchesEachHalfOverItsHalfOfTheField)
{
    // minimum, centre, maximum, value, result in a field of 68
    const int cases[][5] = {{10, 40, 60, 50, 51},       {10, 40, 60, 40, 34}, {10, 40, 60, 60, 68},
                            {10, 40, 60, 20, 11},       {10, 40, 60, 10, 0},  {10, 40, 60, 0, -11},
                            {10, 34, 60, 50, 50},       {10, 40, 40, 50, 34}, {40, 40, 60, 20, 34},
                            {0, 1, 2, INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        int minimum = c[0], centre = c[1], maximum = c[2];
        EXPECT_EQ(Calibrate(c[3], {centre, minimum, maximum}, 68), c[4]) << "case " << &c - cases;
    }
}

// The dialog's fields are 99 pixels wide, so its field size is 100.
class CalibrationPage : public SteppedPages {
protected:
    CalibrationPage() { g_bCalibrated = 0; }

    void OpenPage(USHORT id = 0)
    {
        panel.reset();
        auto sheet = NewSheet();
        DIGCPAGEINFO* pages = nullptr;
        sheet->GetPageInfo(&pages);
        DIGCPAGEINFO page = pages[0];
        page.lpwszTemplate = MAKEINTRESOURCEW(IDD_CALIBRATION);
        page.fpPageProc = Calibration_DlgProc;
        panel.emplace(std::move(sheet), id, std::vector{page});
        panel->Show(2);
    }

    void Move(int x, int y, int z, int rz)
    {
        state.lX = x, state.lY = y, state.lZ = z, state.lRz = rz;
        Tick();
    }

    void Press(int button) { SendMessageA(panel->Control(button), BM_CLICK, 0, 0); }

    Texts Labels()
    {
        return {Text(IDC_CAL_LABEL_X), Text(IDC_CAL_LABEL_Y), Text(IDC_CAL_LABEL_Z), Text(IDC_CAL_LABEL_RZ)};
    }

    Point Cross(int field) { return Look(field).CentreOf(kActive); }
};

TEST_F(CalibrationPage, ShowsEachAxisAsALabelAndACross)
{
    OpenPage();
    Move(10, 20, 30, 70);
    EXPECT_EQ(Text(IDC_CAL_STATUS), kConnected);
    EXPECT_EQ(RangeOf(DIJOFS_Z), Point(0, 99));
    EXPECT_EQ(Labels(), (Texts{"X = 25", "Y = 51", "Z = 76", "Rz = 178"}));
    EXPECT_EQ(std::pair(Cross(IDC_CAL_STICK_LEFT), Cross(IDC_CAL_STICK_RIGHT)),
              std::pair(Point(10, 20), Point(70, 30)));

    // value, label, the cross's y
    const int cases[][3] = {{48, 122, 48}, {49, 127, 51}, {52, 132, 52},  {51, 127, 51}, {98, 249, 96},
                            {99, 255, 96}, {0, 0, 4},     {101, 255, 50}, {-2, -5, 50}};
    for (const auto& [value, label, y] : cases) {
        Move(10, value, 30, 70);
        EXPECT_EQ(Text(IDC_CAL_LABEL_Y), "Y = " + std::to_string(label));
        EXPECT_THAT(output.Take(), Contains("Exit: DisplayAxes() x=10,y=" + std::to_string(y) + ",z=30,rz=70"));
    }
}

TEST_F(CalibrationPage, SetTakesTheCentresUntilDefaultOrALostDevice)
{
    OpenPage();
    EXPECT_EQ(TravelOf(kCalibrationRz), (Travel{50, 50, 50}));
    Move(10, 11, 12, 13);
    Move(90, 91, 92, 93);
    Move(40, 49, 60, 61);
    Press(IDC_CAL_SET);
    EXPECT_EQ(g_bCalibrated, 168);
    EXPECT_EQ((std::vector{TravelOf(kCalibrationX), TravelOf(kCalibrationY), TravelOf(kCalibrationZ),
                           TravelOf(kCalibrationRz)}),
              (std::vector<Travel>{{10, 40, 90}, {11, 51, 91}, {12, 60, 92}, {13, 61, 93}}));

    // Y comes near the middle, which pulls its centre there.
    Move(65, 50, 60, 61);
    EXPECT_EQ(Text(IDC_CAL_LABEL_X), "X = 191");
    Move(65, 52, 60, 61);
    EXPECT_EQ(g_nYCenter, 50);

    Press(IDC_CAL_DEFAULT);
    EXPECT_EQ(g_bCalibrated, 0);
    EXPECT_EQ(TravelOf(kCalibrationZ), (Travel{0, 50, 100}));

    g_bCalibrated = 168;
    const auto unplugged = bridge.Unplug();
    Tick();
    EXPECT_EQ(g_bCalibrated, 0);
    EXPECT_EQ(Text(IDC_CAL_STATUS), kNotConnected);
    EXPECT_EQ(Cross(IDC_CAL_STICK_LEFT), Point(51, 51));
}

TEST_F(CalibrationPage, TheTestPageAppliesWhatWasRecordedFromTheVirtualPad)
{
    OpenPage();
    fromPad = true;
    const auto hold = [&](uint8_t x, auto condition) {
        return WaitUntil([&] { return pad.Move({.x = x}), Tick(), condition(); });
    };
    ASSERT_TRUE(hold(52, [&] { return Text(IDC_CAL_LABEL_X) == "X = 51"; }));
    ASSERT_TRUE(hold(206, [&] { return Text(IDC_CAL_LABEL_X) == "X = 204"; }));
    ASSERT_TRUE(hold(103, [&] { return Text(IDC_CAL_LABEL_X) == "X = 102"; }));
    Press(IDC_CAL_SET);

    // The stick at rest would be drawn at 31, and the end of its travel at 56.
    panel->Show(0);
    EXPECT_TRUE(hold(103, [&] { return Cross(IDC_STICK_XY).first == 39; })) << Cross(IDC_STICK_XY).first;
    EXPECT_TRUE(hold(206, [&] { return Cross(IDC_STICK_XY).first > 65; })) << Cross(IDC_STICK_XY).first;
}

TEST_F(CalibrationPage, DrawsEverythingAgainWhenShownOrOpenedAgain)
{
    OpenPage();
    Move(10, 20, 30, 70);
    const Picture first(panel->Page());

    panel->Show(0);
    EXPECT_EQ(timers.size(), 1u);
    panel->Show(2);
    Tick();
    EXPECT_EQ(Picture(panel->Page()), first);

    OpenPage();
    Tick();
    EXPECT_EQ(Picture(panel->Page()), first);
}

TEST_F(CalibrationPage, WithoutAFieldSizeLeavesLabelsAndCrossesAlone)
{
    g_dCalStickSize = 0;
    OpenPage(9);
    Tick(2);
    EXPECT_EQ(Labels(), (Texts{"X = 127", "Y = 127", "Z  = 127", "RZ = 127"}));
    EXPECT_EQ(Look(IDC_CAL_STICK_LEFT).Count(kActive), 0);
    EXPECT_EQ(polled, nullptr);
}

} // namespace
