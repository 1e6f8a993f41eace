#pragma once

// Reading a whole table of per-person rows in one pass; for the table controllers only.

#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/KyvTestMaps.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace datactrl {

// Ask the processor to fetch memory that is about to be written; hints only.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// The list node holding the element.
inline void PrefetchListNode(const void* element) {
#if defined(__GNUC__)
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    __builtin_prefetch(element, 1);
    // The node's links lie just before the element, possibly on the line before.
    __builtin_prefetch(reinterpret_cast<const void*>(address - 2 * sizeof(void*)), 1);
#else
    (void)element;
#endif
}

// Binds the person's ID as parameter 1 of the prepared statement and steps it to its end, each
// row a record constructed in place with the person and filled by readRow(stmt, record). When
// there is at least one row, the person's entry in `target` becomes that list. False, with
// `target` unchanged, without a person or when the statement cannot be bound or stepped.
template <class Record, class ReadRow>
bool LoadPersonRows(SqlStatement& stmt, CKyvPerson* person,
                    std::map<CKyvPerson*, std::list<Record>>& target, ReadRow readRow) {
    if (!stmt.Ok() || !person || !stmt.BindInt(1, person->ID()))
        return false;
    const SqlConnectionLock lock(stmt.Connection());
    std::list<Record> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        readRow(stmt, loaded.emplace_back(person));
    if (rc != SQLITE_DONE)
        return false;
    if (!loaded.empty())
        target[person] = std::move(loaded);
    return true;
}

// Steps the prepared statement to its end and files every row under the stored person whose ID
// its PersonID column holds; rows of other persons are skipped. Each record is constructed in
// place with its person and filled by readRow(stmt, record). A person with at least one row gets
// the list as its entry in `target` (replacing one it had); the others keep theirs. Rows keep the
// order the statement gives them. False, with `target` unchanged, when a step fails.
template <class Record, class ReadRow>
bool LoadByPerson(SqlStatement& stmt, const CKyvPersonIndex& persons,
                  std::map<CKyvPerson*, std::list<Record>>& target, ReadRow readRow) {
    std::vector<std::list<Record>> staged; // by the person's slot, made at the first row
    // Rows of one person lie far apart, so linking a record after the person's last one writes
    // memory that went cold long ago. Each record therefore waits in `building` for one row and
    // is linked after the next row has been read, while the memory it needs is being fetched.
    std::list<Record> building;
    std::list<Record>* waiting = nullptr; // the list the oldest record in `building` goes to
    const int personID = stmt.Column("PersonID");
    const SqlConnectionLock lock(stmt.Connection());
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        const int slot = persons.Slot(SqlRow(stmt.Handle()).Int(personID));
        if (slot < 0)
            continue;
        if (staged.empty())
            staged.resize(persons.Size());
        std::list<Record>& list = staged[static_cast<std::size_t>(slot)];
        Prefetch(&list);
        if (waiting && !waiting->empty())
            PrefetchListNode(&waiting->back());
        readRow(stmt, building.emplace_back(persons.Person(slot)));
        if (waiting)
            waiting->splice(waiting->end(), building, building.begin());
        waiting = &list;
    }
    if (waiting)
        waiting->splice(waiting->end(), building, building.begin());
    if (rc != SQLITE_DONE)
        return false;
    // File the lists in the map's own order, each next to the one before.
    std::vector<std::pair<CKyvPerson*, std::list<Record>*>> filled;
    for (std::size_t slot = 0; slot < staged.size(); ++slot)
        if (!staged[slot].empty())
            filled.emplace_back(persons.Person(static_cast<int>(slot)), &staged[slot]);
    std::sort(filled.begin(), filled.end(), [](const auto& a, const auto& b) {
        return std::less<CKyvPerson*>()(a.first, b.first);
    });
    const bool fresh = target.empty(); // as at every load: each entry then goes at the end
    for (auto& [person, list] : filled) {
        if (fresh)
            target.emplace_hint(target.end(), person, std::move(*list));
        else
            target.insert_or_assign(person, std::move(*list));
    }
    return true;
}

} // namespace datactrl
