#pragma once

#define IDS_SHEETCAPTION2 1
#define IDS_ERROR 2
#define IDS_NOFORCEFEEDBACK 3
#define IDS_ACQUIRED 4
#define IDS_UNACQUIRED 5
#define IDS_DEFAULT 6
#define IDS_SHEETCAPTION 7

#define IDI_PAD 105
#define IDI_PAGEICON 108
#define IDI_DISC_BRIGHT 200
#define IDI_DISC_DARK 201

#define IDC_STATIC (-1)

// The lamps are named by their buttons, which is not the order of their ids.
#define IDD_TESTPAGE 1063
#define IDC_BTN1 300
#define IDC_BTN2 307
#define IDC_BTN3 301
#define IDC_BTN4 302
#define IDC_BTN5 303
#define IDC_BTN6 304
#define IDC_BTN7 305
#define IDC_BTN8 306
#define IDC_BTN9 308
#define IDC_BTN10 309
#define IDC_BTN11 310
#define IDC_BTN12 311
#define IDC_BTN13 312 // not in the template
#define IDC_POV 1036
#define IDC_STICK_XY 1037
#define IDC_STICK_RZZ 1038
#define IDC_TEST_STATUS 1040

#define IDD_EFFECTPAGE 1062
#define IDC_EFFECT_STATUS 1041
#define IDC_FORCE_SLIDER 1042
#define IDC_APPLY 1043
#define IDC_EFFECT_TEXT1 1054
#define IDC_EFFECT_TEXT2 1055

#define IDD_CALIBRATION 1064
#define IDC_CAL_STICK_LEFT 1044
#define IDC_CAL_STICK_RIGHT 1045
#define IDC_CAL_DEFAULT 1046
#define IDC_CAL_SET 1047
#define IDC_CAL_STATUS 1048
#define IDC_CAL_LABEL_X 1049
#define IDC_CAL_LABEL_Y 1050
#define IDC_CAL_LABEL_Z 1051
#define IDC_CAL_LABEL_RZ 1052

// For a dialog that shows a device's raw state and its effects. No template here has these.
#define IDC_FIRST_VALUE 1002 // twelve, one after the other
#define IDC_PRESSED_TEXT 1014
#define IDC_EFFECT_LIST 1018
