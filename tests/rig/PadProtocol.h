// The virtual pad's reports, shared by its kernel driver and by the programs that use it.
#pragma once

#include <array>
#include <cstdint>

constexpr uint16_t kPadVendorId = 0x6E21;
constexpr uint16_t kPadProductId = 0x3033;

// The input report.
struct PadInput {
    static constexpr uint8_t kCentre = 128;
    static constexpr uint8_t kHatCentred = 8;

    uint8_t x = kCentre;
    uint8_t y = kCentre;
    uint8_t z = kCentre;
    uint8_t rz = kCentre;
    uint16_t buttons = 0;       // bit 0 is button 1
    uint16_t hat = kHatCentred; // 0 is up, and each step an eighth of a turn clockwise
};

// An output report, with its report id.
using PadReport = std::array<uint8_t, 5>;

// The feature report is the test port. Setting it sends the PadInput at its start; getting it takes the oldest
// of the reports that the pad has received.
struct PadPort {
    uint8_t count;
    PadReport reports[50];
};
