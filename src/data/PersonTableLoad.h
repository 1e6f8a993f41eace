#pragma once

// Reading a whole table of per-person rows in one pass; for the table controllers only.

#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/KyvTestMaps.h"
#include "data/ReusedRecords.h"
#include "data/RowBatch.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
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
// row a record constructed in place with the person and filled by readRow(row, record), the row
// an SqlRow of the statement. When there is at least one row, the person's entry in `target`
// becomes that list. False, with `target` unchanged, without a person or when the statement
// cannot be bound or stepped.
template <class Record, class ReadRow>
bool LoadPersonRows(SqlStatement& stmt, CKyvPerson* person,
                    std::map<CKyvPerson*, std::list<Record>>& target, ReadRow readRow) {
    if (!stmt.Ok() || !person || !stmt.BindInt(1, person->ID()))
        return false;
    const SqlConnectionLock lock(stmt.Connection());
    std::list<Record> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        readRow(SqlRow(stmt.Handle()), loaded.emplace_back(person));
    if (rc != SQLITE_DONE)
        return false;
    if (!loaded.empty())
        target[person] = std::move(loaded);
    return true;
}

// Steps the prepared statement to its end and files every row under the stored person whose ID
// its PersonID column holds; rows of other persons are skipped. Each record is constructed in
// place with its person and filled by readRow(row, record) from a copy of the row's columns that
// `layout` names (see CopiedRow). The statement may be stepped on a thread of its own meanwhile,
// so readRow must not touch it; readRow runs on the caller's thread.
// A person with at least one row gets the list as its entry in `target` (replacing one it had);
// the others keep theirs. Rows keep the order the statement gives them. False, with `target`
// unchanged, when a step fails; what readRow throws reaches the caller, `target` unchanged too.
//
// With `reused`, a person's rows fill the person's old records, in their order, before new ones
// are added after them: each is first set to what a record constructed with the person is. The
// records' memory (list nodes, the capacity of their texts) then serves again instead of being
// freed while as much is taken anew, and as a person's rows come in the order they came before,
// a test that is still there is read into the very record it was in. A filled list moves into
// `target` (which holds none of the old records); the old records not filled again go to
// `reused->leftover`. When the load fails, what was filled stays in the old lists.
template <class Record, class ReadRow>
bool LoadByPerson(SqlStatement& stmt, const CKyvPersonIndex& persons,
                  std::map<CKyvPerson*, std::list<Record>>& target, const RowLayout& layout,
                  ReadRow readRow, ReusedRecords<Record>* reused = nullptr) {
    // SQLite's stepping and the building of the records (allocating them, decoding their texts,
    // linking each after its person's last, which lies far away in memory) would otherwise take
    // turns on one thread. The rows are therefore copied out in batches by a thread that steps
    // the statement, while this thread makes the records of them: the records' memory is then
    // this thread's, as it would be without the other.
    constexpr std::size_t kBatchRows = 2048;
    // No old record of any person: nothing to fill again.
    if (reused && reused->bySlot.empty())
        reused = nullptr;
    std::vector<std::list<Record>> staged(persons.Size()); // by the person's slot
    // By slot, the list the person's records go to: its old records' list when reused.
    std::vector<std::list<Record>*> lists(persons.Size());
    for (std::size_t slot = 0; slot < lists.size(); ++slot)
        lists[slot] = reused && slot < reused->bySlot.size() && reused->bySlot[slot]
                          ? reused->bySlot[slot]
                          : &staged[slot];
    // By slot, the next old record to fill; the end of the list once there is none left.
    using Position = typename std::list<Record>::iterator;
    std::vector<Position> next;
    if (reused) {
        next.reserve(lists.size());
        for (std::list<Record>* list : lists)
            next.push_back(list->begin());
    }
    // After the rows, or when they fail: the old records not filled again leave the lists.
    struct Leftovers {
        ReusedRecords<Record>* reused;
        const std::vector<std::list<Record>*>& lists;
        const std::vector<Position>& next;
        void Take() {
            if (!reused)
                return;
            for (std::size_t slot = 0; slot < next.size(); ++slot)
                if (next[slot] != lists[slot]->end())
                    reused->leftover.splice(reused->leftover.end(), *lists[slot], next[slot],
                                            lists[slot]->end());
            reused = nullptr;
        }
        ~Leftovers() { Take(); }
    } leftovers{reused, lists, next};

    RowBatchPipe pipe(layout, [&lists, &next, &persons, &readRow](const RowBatch& batch) {
        // Each record goes after its person's last, or into the person's next old one, which
        // lie far away in memory: the lists and records that the rows ahead will need are
        // fetched while this one is built.
        constexpr std::size_t kAhead = 8; // rows
        const auto slotOf = [&batch](std::size_t row) {
            return static_cast<std::size_t>(batch.Slot(row));
        };
        const std::size_t rows = batch.Size();
        for (std::size_t row = 0; row < rows; ++row) {
            if (row + kAhead < rows)
                Prefetch(lists[slotOf(row + kAhead)]);
            if (row + kAhead / 2 < rows) {
                const std::size_t ahead = slotOf(row + kAhead / 2);
                if (!next.empty() && next[ahead] != lists[ahead]->end())
                    PrefetchListNode(&*next[ahead]);
                else if (!lists[ahead]->empty())
                    PrefetchListNode(&lists[ahead]->back());
            }
            const std::size_t slot = slotOf(row);
            CKyvPerson* person = persons.Person(batch.Slot(row));
            std::list<Record>& list = *lists[slot];
            if (!next.empty() && next[slot] != list.end()) {
                Record& record = *next[slot]++;
                record = Record(person);
                readRow(batch.Row(row), record);
            } else {
                readRow(batch.Row(row), list.emplace_back(person));
            }
        }
    });
    const int personID = stmt.Column("PersonID");
    const auto copyRow = [&stmt, &persons, personID](RowBatch& batch) {
        const SqlRow row(stmt.Handle());
        const int slot = persons.Slot(row.Int(personID));
        if (slot >= 0)
            batch.Add(row, slot);
    };
    // The first batch is read here, on the caller's thread: its first step takes the file's read
    // lock, which lasts until the statement ends, so a wait for it (which may ask the user)
    // happens here and no later step waits again; and a table that fits in one batch needs no
    // second thread. The rest, if any, is stepped on a thread of its own.
    int rc = SQLITE_DONE;
    std::unique_ptr<RowBatch> batch = pipe.Empty();
    {
        const SqlConnectionLock lock(stmt.Connection());
        while (batch->Size() < kBatchRows && (rc = stmt.Step()) == SQLITE_ROW)
            copyRow(*batch);
    }
    if (rc == SQLITE_ROW) {
        pipe.Run([&stmt, &pipe, &rc, &batch, &copyRow] {
            const SqlConnectionLock lock(stmt.Connection());
            if (!pipe.Pass(std::move(batch)))
                return;
            batch = pipe.Empty();
            while ((rc = stmt.Step()) == SQLITE_ROW) {
                copyRow(*batch);
                if (batch->Size() == kBatchRows) {
                    if (!pipe.Pass(std::move(batch)))
                        return;
                    batch = pipe.Empty();
                }
            }
            if (rc == SQLITE_DONE && batch->Size() > 0)
                pipe.Pass(std::move(batch));
        });
    } else if (rc == SQLITE_DONE && batch->Size() > 0) {
        pipe.Pass(std::move(batch));
    }
    if (rc != SQLITE_DONE)
        return false;
    leftovers.Take();
    // File the lists in the map's own order, each next to the one before.
    std::vector<std::pair<CKyvPerson*, std::list<Record>*>> filled;
    for (std::size_t slot = 0; slot < lists.size(); ++slot)
        if (!lists[slot]->empty())
            filled.emplace_back(persons.Person(static_cast<int>(slot)), lists[slot]);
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
