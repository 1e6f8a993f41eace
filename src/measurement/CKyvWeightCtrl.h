#pragma once

#include "classlib/DateTime.h"

#include <map>

class CKyvPerson;

// The body weights measured since the program started, one per person object, so that with
// [Test] "Remember Weight" a person weighed once is not weighed again in later tests of the run.
// The key is the person object's identity; it is never dereferenced except to note which person
// it was (ID and creation time), so that a new person object that happens to take a freed
// object's address never finds that person's weight.
//
// One process-wide instance, created at the first Instance call and destroyed at program end.
// User-interface thread only.
class CKyvWeightCtrl {
public:
    static CKyvWeightCtrl& Instance();

    // Stores the weight (N) for the person, replacing an earlier one.
    void StoreWeight(const CKyvPerson* person, float weight);
    // True with the stored weight when the person has one; false, weight untouched, otherwise.
    bool FindWeight(const CKyvPerson* person, float& weight) const;
    // Forgets every stored weight: they were measured under a calibration that no longer holds.
    void ForgetAll() { weights_.clear(); }

private:
    struct Entry {
        float weight = 0;
        int id = 0;
        classlib::DateTime created = 0;
    };

    std::map<const CKyvPerson*, Entry> weights_;
};
