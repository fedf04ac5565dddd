/*
 * Holds the recorded centre and limits of each axis, and maps a position so that the recorded
 * centre falls in the middle of the field.
 */
#include "sheet/Calibration.h"

#include "platform/Saturate.h"

int g_bCalibrated;
int g_nXCenter, g_nXMin, g_nXMax;
int g_nYCenter, g_nYMin, g_nYMax;
int g_nZCenter, g_nZMin, g_nZMax;
int g_nRzCenter, g_nRzMin, g_nRzMax;
double g_dCalStickSize;

LONG Calibrate(LONG lValue, const AxisCalibration& axis, double dFieldSize)
{
    const double dMiddle = dFieldSize / 2;
    const double dCenter = axis.nCenter;
    if (dCenter == dMiddle)
        return lValue;

    // With a field of 100, centre 40, minimum 10 and maximum 90, a value of 65 gives 25 * 50 / 50
    // + 50 = 75.
    const double dWidth = lValue >= dCenter ? axis.nMax - dCenter : dCenter - axis.nMin;
    return Truncate(dWidth == 0 ? dMiddle : (lValue - dCenter) * dMiddle / dWidth + dMiddle);
}
