#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class CKyvPerson;

// The stored persons by ID, for reading a whole table in one pass and filing each row under its
// person. Each person has a slot 0 .. Size()-1, so that a load can keep per-person lists in one
// array. IDs are the table's largest plus one, so they are nearly dense: the index is then a
// plain table by ID; otherwise a sorted array that is searched. The first person given an ID
// keeps it. Built by the data manager for one load and dropped afterwards.
class CKyvPersonIndex {
public:
    // Adds the person under its ID; of persons with one ID the first added is kept.
    void Add(int id, CKyvPerson* person) { pending_.emplace_back(id, person); }

    // Makes the index ready for lookups; after it, Add must not be called.
    void Seal();

    std::size_t Size() const { return persons_.size(); }
    CKyvPerson* Person(int slot) const { return persons_[static_cast<std::size_t>(slot)]; }
    // The slot of the person with the ID, -1 when there is none.
    int Slot(int id) const {
        if (!byID_.empty())
            return id >= 0 && static_cast<std::size_t>(id) < byID_.size()
                       ? byID_[static_cast<std::size_t>(id)]
                       : -1;
        const auto found = std::lower_bound(ids_.begin(), ids_.end(), id);
        return found != ids_.end() && *found == id ? static_cast<int>(found - ids_.begin()) : -1;
    }
    CKyvPerson* Find(int id) const {
        const int slot = Slot(id);
        return slot < 0 ? nullptr : Person(slot);
    }

private:
    std::vector<std::pair<int, CKyvPerson*>> pending_;
    std::vector<CKyvPerson*> persons_; // by slot
    std::vector<int> ids_;             // by slot, ascending, when there is no table by ID
    std::vector<int> byID_;            // slot by ID, -1 for none
};
