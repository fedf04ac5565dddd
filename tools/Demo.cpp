// demo [folder]
// Plays each effect type and plots what the virtual pad received, then shows the property sheet: until it is closed,
// or, given a folder, for as long as it takes to save a picture of each page there.
#include "sheet/res/resource.h"
#include "tests/rig/Picture.h"
#include "tests/rig/Wait.h"
#include "tools/Tool.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr int kColumns = 64;
constexpr int kRows = 5;
constexpr DWORD kColumnMs = 20;
constexpr DWORD kDuration = 1200_ms;
constexpr LONG kFull = 333; // the force that just reaches the pad's highest level
constexpr COLORREF kActive = RGB(255, 100, 100);

// The level of the pad's left output at the end of each column's time.
std::vector<int> Record(IDirectInputEffectDriver* driver, VirtualPad& pad, const Effect& effect)
{
    pad.TakeReports();
    const DWORD handle = Download(driver, 0, effect);
    const DWORD start = GetTickCount();

    std::vector<int> levels;
    int level = 0;
    bool rumbled = false;
    for (; levels.size() < kColumns; Sleep(2)) {
        for (const PadReport& report : pad.TakeReports())
            rumbled |= (level = report[3]) != 0;
        levels.resize(std::min<DWORD>((GetTickCount() - start) / kColumnMs, kColumns), level);
    }
    driver->DestroyEffect(0, handle);
    Require(rumbled, "the pad stayed silent");
    Require(level == 0 || pad.WaitForReport(kSilence), "the pad did not fall silent");
    return levels;
}

void Plot(const char* name, const std::vector<int>& levels)
{
    std::printf("\n  %s\n", name);
    for (int row = kRows - 1; row >= 0; --row) {
        std::string line = row == kRows - 1 ? "  255 |" : row == 0 ? "    0 |" : "      |";
        for (const int level : levels) {
            const int halves = (level * 2 * kRows + 127) / 255 - 2 * row;
            line += halves >= 2 ? ':' : halves == 1 ? '.' : ' ';
        }
        std::puts(line.c_str());
    }
}

void PlayEffects(VirtualPad& pad)
{
    const std::pair<const char*, Effect> effects[] = {
        {"Constant force, after a delay and an attack",
         {.block = {kFull}, .duration = kDuration, .delay = 200_ms, .envelope = Attack(0, 300_ms)}},
        {"Ramp", {.type = FFE_RAMP, .block = {kFull, 0}, .duration = kDuration}},
        {"Square", {.type = FFE_SQUARE, .block = {kFull, 0, 0, 400_ms}, .duration = kDuration}},
        {"Sine", {.type = FFE_SINE, .block = {kFull / 2, kFull / 2, 27000, 600_ms}, .duration = kDuration}},
        {"Triangle", {.type = FFE_TRIANGLE, .block = {kFull, 0, 0, 400_ms}, .duration = kDuration}},
        {"Sawtooth up", {.type = FFE_SAWTOOTHUP, .block = {kFull, 0, 0, 600_ms}, .duration = kDuration}},
        {"Sawtooth down", {.type = FFE_SAWTOOTHDOWN, .block = {kFull, 0, 0, 600_ms}, .duration = kDuration}},
    };
    std::printf("Playing each effect type for 1.2 seconds. The plots show the left output as the pad received it.\n");
    const auto driver = CreateDriver(pad);
    for (const auto& [name, effect] : effects)
        Plot(name, Record(driver.get(), pad, effect));
}

// Both sticks circle, the hat turns and the buttons take turns.
PadInput InputAt(DWORD milliseconds)
{
    const double angle = milliseconds / 500.0;
    const auto axis = [](double deflection) { return static_cast<uint8_t>(128 + 110 * deflection); };
    return {.x = axis(std::cos(angle)),
            .y = axis(std::sin(angle)),
            .z = axis(std::sin(-angle)),
            .rz = axis(std::cos(-angle)),
            .buttons = static_cast<uint16_t>(1 << milliseconds / 250 % 12),
            .hat = static_cast<uint16_t>(milliseconds / 400 % 9)};
}

void ShowUntilClosed(ControlPanel& panel, VirtualPad& pad)
{
    std::printf("\nThe property sheet is open, with the virtual pad moving. Close it to end the demo.\n");
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, nullptr);
    MSG message;
    while (panel.Page() && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd)
            pad.Move(InputAt(GetTickCount()));
        else if (!PropSheet_IsDialogMessage(panel.Window(), &message))
            DispatchMessageA(&message);
    }
    KillTimer(nullptr, timer);
}

void SavePng(const Picture& picture, const std::filesystem::path& path)
{
    constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    std::vector<DWORD> pixels = picture.Pixels();
    for (DWORD& pixel : pixels)
        pixel |= 0xFF000000;
    Gdiplus::Bitmap bitmap(picture.Width(), picture.Height(), picture.Width() * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(pixels.data()));
    Require(bitmap.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok, "a picture could not be saved");
    std::printf("Saved %s\n", path.generic_string().c_str());
}

void SavePages(ControlPanel& panel, VirtualPad& pad, const std::filesystem::path& folder)
{
    ULONG_PTR token;
    const Gdiplus::GdiplusStartupInput startup;
    Gdiplus::GdiplusStartup(&token, &startup, nullptr);

    const auto hold = [&](auto condition) {
        const PadInput input = {.x = 205, .y = 70, .z = 190, .rz = 60, .buttons = 0b0010'0000'0101, .hat = 1};
        Require(WaitUntil([&] { return pad.Move(input), condition(); }), "the page did not follow the pad");
    };
    std::printf("\nThere is no display, so the property sheet goes into pictures.\n");
    hold([&] {
        return Picture(panel.Control(IDC_BTN1)).Count(kActive) != 0 &&
               Picture(panel.Control(IDC_STICK_XY)).Count(kActive) != 0;
    });
    SavePng(Picture(panel.Window()), folder / "test-page.png");

    panel.Show(1);
    hold([&] { return Picture(panel.Page()).CentreOf(kActive).first > 200; });
    SavePng(Picture(panel.Window()), folder / "effect-page.png");
    Gdiplus::GdiplusShutdown(token);
}

} // namespace

int main(int argc, char** argv)
{
    return RunTool("demo", [&] {
        VirtualPad pad;
        PlayEffects(pad);

        const DirectInputBridge bridge;
        ControlPanel panel(CreateSheet());
        if (argc > 1)
            SavePages(panel, pad, argv[1]);
        else
            ShowUntilClosed(panel, pad);
    });
}
