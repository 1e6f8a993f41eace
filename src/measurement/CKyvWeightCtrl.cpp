/*
 * Keeps the weights in a map by person address and compares ID and creation time at each lookup,
 * so an entry counts only while both match.
 */
#include "measurement/CKyvWeightCtrl.h"

#include "data/CKyvPerson.h"

CKyvWeightCtrl& CKyvWeightCtrl::Instance() {
    static CKyvWeightCtrl instance;
    return instance;
}

void CKyvWeightCtrl::StoreWeight(const CKyvPerson* person, float weight) {
    if (person == nullptr)
        return;
    weights_[person] = Entry{weight, person->ID(), person->Created()};
}

bool CKyvWeightCtrl::FindWeight(const CKyvPerson* person, float& weight) const {
    if (person == nullptr)
        return false;
    const auto found = weights_.find(person);
    if (found == weights_.end())
        return false;
    // The outdated entry stays until StoreWeight overwrites it or ForgetAll clears the map.
    if (found->second.id != person->ID() || found->second.created != person->Created())
        return false;
    weight = found->second.weight;
    return true;
}
