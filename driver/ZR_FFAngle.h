#pragma once

#include <cmath>

// An angle of 0 to 359 whole degrees, as its quadrant and the sine and cosine of what lies within that quadrant.
struct QuadrantAngle {
    explicit QuadrantAngle(unsigned uDegrees) : uQuadrant(uDegrees / 90), dRadians(uDegrees % 90 * kPi / 180) {}

    double Sin() const { return std::sin(dRadians); }
    double Cos() const { return std::cos(dRadians); }

    // Results are truncated, so the digits matter: with this value, 10000 sin 30 is 4999 on every machine.
    static constexpr double kPi = 3.1415926535;

    unsigned uQuadrant;
    double dRadians;
};
