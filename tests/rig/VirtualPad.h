#pragma once

#include "platform/Scoped.h"
#include "tests/rig/PadProtocol.h"

#include <string>
#include <vector>

using PadReports = std::vector<PadReport>;

// The report that sets the two outputs.
constexpr PadReport Levels(uint8_t left, uint8_t right)
{
    return {0, 0, 0, left, right};
}

constexpr PadReport kSilence = Levels(0, 0);

// The test port of the virtual pad. Throws when the pad is not there.
class VirtualPad {
public:
    VirtualPad();

    // The HID interface path.
    const std::string& Path() const { return m_path; }
    std::wstring WidePath() const { return {m_path.begin(), m_path.end()}; }

    // Sends one input report.
    void Move(const PadInput& input);

    // The reports received since the last call, by any process, oldest first. A report is here by the time its
    // WriteFile returns.
    PadReports TakeReports();

    // Waits for this report and drops those before it.
    [[nodiscard]] bool WaitForReport(const PadReport& report);

private:
    std::string m_path;
    UniqueHandle m_device;
};
