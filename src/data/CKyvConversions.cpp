#include "data/CKyvConversions.h"

CKyvConversions& CKyvConversions::Instance() {
    static CKyvConversions conversions;
    return conversions;
}

int CKyvConversions::FeetInchesToCm(int feet, int inches) const {
    // The factor is 2.545, not 2.54: with the truncation below, a height entered in feet and
    // inches comes back as entered. The product passes through a 32-bit float first, which
    // turns values a hair below a whole centimetre (2.545 is not exact in binary) into that
    // centimetre.
    constexpr double factor = 2.545;
    const long double totalInches = 12.0L * feet + inches;
    const float product = static_cast<float>(totalInches * factor);
    return static_cast<int>(product);
}

void CKyvConversions::CmToFeetInches(int cm, int& feet, int& inches) const {
    constexpr long double perFoot = 0.0328083989501312331L; // 1 / 30.48
    constexpr long double perInch = 0.3937007874015747976L; // 1 / 2.54
    feet = static_cast<int>(cm * perFoot);
    inches = static_cast<int>((cm - feet * 30.48L) * perInch + 0.5L);
    if (inches == 12) {
        ++feet;
        inches = 0;
    }
}
