#pragma once

#include <list>
#include <vector>

namespace datactrl {

// The records that a whole-table load fills again instead of making new ones: a reload's old
// records, which nothing refers to any more. For each person's slot in the load's index of
// persons, the list of that person's old records, or null; a list is named for one slot at most
// and belongs to the caller. See LoadByPerson.
template <class Record> struct ReusedRecords {
    std::vector<std::list<Record>*> bySlot;
    // The old records the load did not fill again, moved here from the ends of their lists.
    std::list<Record> leftover;
};

} // namespace datactrl
