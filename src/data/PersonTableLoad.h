#pragma once

// Reading a whole table of per-person rows in one pass; for the table controllers only.

#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/KyvTestMaps.h"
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

// The stepping half of a whole-table load of per-person rows (see LoadByPerson), which may begin
// before the persons it files the rows under are read. Begin steps the statement's first batch of
// rows on the caller's thread: its first step takes the file's read lock, which lasts until the
// statement ends, so a wait for it (which may ask the user) happens there and no later step waits
// again; and a table that fits in one batch needs no second thread. The rest is stepped on a
// thread of its own, each row's chosen columns and its PersonID copied into batches, while the
// caller goes on. Neither the statement nor its connection may be touched by anyone else until
// LoadByPerson has returned or this object is destroyed (which stops the stepping).
class PersonRows {
public:
    PersonRows(SqlStatement& stmt, const RowLayout& layout)
        : stmt_(stmt), personID_(stmt.Column("PersonID")), pipe_(layout) {}
    ~PersonRows() = default; // the pipe stops and waits for a stepping still running
    PersonRows(const PersonRows&) = delete;
    PersonRows& operator=(const PersonRows&) = delete;

    // False when the first batch's stepping failed (the statement tells why); nothing else may
    // then be done with this object.
    bool Begin() {
        batch_ = pipe_.Empty();
        batch_->Reserve(kBatchRows, 0);
        {
            const SqlConnectionLock lock(stmt_.Connection());
            while (!Full(*batch_) && (rc_ = stmt_.Step()) == SQLITE_ROW)
                CopyRow(*batch_);
        }
        // The batches after it are given room for as many bytes at once, and a little more.
        batchBytes_ = batch_->Bytes() + batch_->Bytes() / 8;
        if (rc_ == SQLITE_ROW) {
            stepping_ = true;
            pipe_.Start([this] { StepTheRest(); });
            return true;
        }
        return rc_ == SQLITE_DONE;
    }

    // Builds every row's record with build(batch) on the caller's thread, batch by batch in the
    // statement's order; true when every step succeeded. What build throws reaches the caller
    // once the stepping has stopped.
    bool Finish(const std::function<void(const RowBatch&)>& build) {
        if (stepping_) {
            pipe_.Finish(build);
        } else if (rc_ == SQLITE_DONE && batch_->Size() > 0) {
            build(*batch_);
        }
        return rc_ == SQLITE_DONE;
    }

private:
    static constexpr std::size_t kBatchRows = 2048;

    static bool Full(const RowBatch& batch) { return batch.Size() >= kBatchRows || batch.Full(); }
    // A batch to fill, with room for a batch's rows: a new one's memory is taken at once.
    std::unique_ptr<RowBatch> Empty() {
        std::unique_ptr<RowBatch> batch = pipe_.Empty();
        batch->Reserve(kBatchRows, batchBytes_);
        return batch;
    }

    void CopyRow(RowBatch& batch) {
        const SqlRow row(stmt_.Handle());
        batch.Add(row, row.Int(personID_));
    }

    void StepTheRest() {
        const SqlConnectionLock lock(stmt_.Connection());
        if (!pipe_.Pass(std::move(batch_)))
            return;
        batch_ = Empty();
        while ((rc_ = stmt_.Step()) == SQLITE_ROW) {
            CopyRow(*batch_);
            if (Full(*batch_)) {
                if (!pipe_.Pass(std::move(batch_)))
                    return;
                batch_ = Empty();
            }
        }
        if (rc_ == SQLITE_DONE && batch_->Size() > 0)
            pipe_.Pass(std::move(batch_));
    }

    SqlStatement& stmt_;
    const int personID_;
    // The producer's until it is joined: the pipe, declared after them, joins it first.
    std::unique_ptr<RowBatch> batch_; // being filled
    int rc_ = SQLITE_DONE;            // the last step's
    std::size_t batchBytes_ = 0;      // the room for texts and blobs given to each new batch
    bool stepping_ = false;           // the rest is stepped by the pipe's producer
    RowBatchPipe pipe_;
};

// Steps the prepared statement to its end and files every row under the stored person whose ID
// its PersonID column holds; rows of other persons are skipped. Each record is constructed in
// place with its person and filled by readRow(row, record) from a copy of the row's columns that
// `layout` names (see CopiedRow). The statement may be stepped on a thread of its own meanwhile,
// so readRow must not touch it; readRow runs on the caller's thread.
// A person with at least one row gets the list as its entry in `target` (replacing one it had);
// the others keep theirs. Rows keep the order the statement gives them. False, with `target`
// unchanged, when a step fails; what readRow throws reaches the caller, `target` unchanged too.
//
// With `made`, every record made is appended to it with its ID, in the statement's order, as it
// is made (then it is at hand); on failure `made` is left empty.
//
// This form takes rows whose stepping has begun (PersonRows::Begin returned true); the one
// below begins it.
template <class Record, class ReadRow>
bool LoadByPerson(PersonRows& rows, const CKyvPersonIndex& persons,
                  std::map<CKyvPerson*, std::list<Record>>& target, ReadRow readRow,
                  std::vector<std::pair<int, Record*>>* made = nullptr) {
    // SQLite's stepping and the building of the records (allocating them, decoding their texts,
    // linking each after its person's last, which lies far away in memory) would otherwise take
    // turns on one thread. The rows are therefore copied out in batches by a thread that steps
    // the statement, while this thread makes the records of them: the records' memory is then
    // this thread's, as it would be without the other.
    std::vector<std::list<Record>> lists(persons.Size()); // by the person's slot
    if (made)
        made->clear();
    const bool stepped = rows.Finish([&lists, &persons, &readRow, made](const RowBatch& batch) {
        // Each record goes after its person's last, which lies far away in memory: the lists
        // and records that the rows ahead will need are fetched while this one is built.
        constexpr std::size_t kAhead = 8; // rows
        const auto slotOf = [&batch, &persons](std::size_t row) {
            return persons.Slot(batch.Key(row)); // -1: not a stored person's row
        };
        const std::size_t count = batch.Size();
        for (std::size_t row = 0; row < count; ++row) {
            if (row + kAhead < count) {
                if (const int ahead = slotOf(row + kAhead); ahead >= 0)
                    Prefetch(&lists[static_cast<std::size_t>(ahead)]);
            }
            if (row + kAhead / 2 < count) {
                if (const int at = slotOf(row + kAhead / 2); at >= 0) {
                    const std::list<Record>& ahead = lists[static_cast<std::size_t>(at)];
                    if (!ahead.empty())
                        PrefetchListNode(&ahead.back());
                }
            }
            const int at = slotOf(row);
            if (at < 0)
                continue;
            Record& record = lists[static_cast<std::size_t>(at)].emplace_back(persons.Person(at));
            readRow(batch.Row(row), record);
            if (made)
                made->emplace_back(record.ID(), &record);
        }
    });
    if (!stepped) {
        if (made)
            made->clear();
        return false;
    }
    // File the lists in the map's own order, each next to the one before.
    std::vector<std::pair<CKyvPerson*, std::list<Record>*>> filled;
    for (std::size_t slot = 0; slot < lists.size(); ++slot)
        if (!lists[slot].empty())
            filled.emplace_back(persons.Person(static_cast<int>(slot)), &lists[slot]);
    std::sort(filled.begin(), filled.end(), [](const auto& a, const auto& b) {
        return std::less<CKyvPerson*>()(a.first, b.first);
    });
    const bool fresh = target.empty(); // as at every load: each entry then goes at the end
    // Moving a list links its first and last records to the new list: the records of the lists
    // ahead are fetched while one is moved.
    constexpr std::size_t kAhead = 8; // lists
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (i + kAhead < filled.size()) {
            const std::list<Record>& ahead = *filled[i + kAhead].second;
            PrefetchListNode(&ahead.front());
            PrefetchListNode(&ahead.back());
        }
        auto& [person, list] = filled[i];
        if (fresh)
            target.emplace_hint(target.end(), person, std::move(*list));
        else
            target.insert_or_assign(person, std::move(*list));
    }
    return true;
}

template <class Record, class ReadRow>
bool LoadByPerson(SqlStatement& stmt, const CKyvPersonIndex& persons,
                  std::map<CKyvPerson*, std::list<Record>>& target, const RowLayout& layout,
                  ReadRow readRow, std::vector<std::pair<int, Record*>>* made = nullptr) {
    if (made)
        made->clear();
    PersonRows rows(stmt, layout);
    return rows.Begin() && LoadByPerson(rows, persons, target, readRow, made);
}

} // namespace datactrl
