// What the pad is known by and what it is sent. The property sheet uses this too.
#pragma once

#include "platform/Hid.h"

constexpr USHORT FF_VENDOR_ID = 0x6E21;
constexpr USHORT FF_PRODUCT_ID = 0x3033;

// The HID output report. The pad keeps its levels until it is sent others.
struct OutputReport {
    BYTE bReportID = 0;
    BYTE bReserved = 0;
    BYTE bMode = 0;
    BYTE bLeftLevel = 0;
    BYTE bRightLevel = 0;
};
static_assert(sizeof(OutputReport) == 5);

inline bool HasPadIds(const HIDD_ATTRIBUTES& attributes)
{
    return attributes.VendorID == FF_VENDOR_ID && attributes.ProductID == FF_PRODUCT_ID;
}
