#pragma once

// Converts a person's height between whole centimetres and feet plus inches for the U.S. units
// display. The process-wide object is created at first use; every instance computes the same.
class CKyvConversions {
public:
    static CKyvConversions& Instance();

    // Whole centimetres for the given feet and inches.
    int FeetInchesToCm(int feet, int inches) const;
    // Whole feet and the remaining inches, rounded to the nearest inch, for the given centimetres.
    void CmToFeetInches(int cm, int& feet, int& inches) const;
};
