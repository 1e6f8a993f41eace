#pragma once

class CKyvPerson;

// One row of the table of baselines: a person's reference ratio of flight time to contraction
// time. The person is not owned.
class CKyvFlightContractionBaseline {
public:
    CKyvFlightContractionBaseline() = default;

    int ID() const { return id_; }
    CKyvPerson* Person() const { return person_; }
    double Ratio() const { return ratio_; }

    void SetID(const int& id) { id_ = id; }
    void SetPerson(CKyvPerson* person) { person_ = person; }
    void SetRatio(const double& ratio) { ratio_ = ratio; }

private:
    int id_ = 0;
    CKyvPerson* person_ = nullptr;
    double ratio_ = 0;
};
