// The calibration of the four axes. The calibration dialog records it and the Test page applies it; it is stored
// nowhere, and any failed poll drops it.
#pragma once

#include <windows.h>

// The calibration counts only while this is exactly FLAG_ON.
extern int g_bCalibrated;

// In pixels of the calibration dialog's field, whose size is g_dCalStickSize.
extern int g_nXCenter, g_nXMin, g_nXMax;
extern int g_nYCenter, g_nYMin, g_nYMax;
extern int g_nZCenter, g_nZMin, g_nZMax;
extern int g_nRzCenter, g_nRzMin, g_nRzMax;
extern double g_dCalStickSize;

// The three values of one axis.
struct AxisCalibration {
    int& nCenter;
    int& nMin;
    int& nMax;
};

inline constexpr AxisCalibration kCalibrationX = {g_nXCenter, g_nXMin, g_nXMax};
inline constexpr AxisCalibration kCalibrationY = {g_nYCenter, g_nYMin, g_nYMax};
inline constexpr AxisCalibration kCalibrationZ = {g_nZCenter, g_nZMin, g_nZMax};
inline constexpr AxisCalibration kCalibrationRz = {g_nRzCenter, g_nRzMin, g_nRzMax};

// Stretches each half of the axis's travel over its half of the field. A value beyond the travel ends up beyond
// the field; one in a half that has no width, in the middle.
LONG Calibrate(LONG lValue, const AxisCalibration& axis, double dFieldSize);
