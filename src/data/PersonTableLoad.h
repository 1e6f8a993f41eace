#pragma once

// Reading a whole table of per-person rows in one pass; for the table controllers only.

#include "data/KyvTestMaps.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <list>
#include <map>
#include <unordered_map>
#include <utility>

class CKyvPerson;

namespace datactrl {

// Steps the prepared statement to its end and files every row under the stored person whose ID
// its PersonID column holds; rows of other persons are skipped. Each record is constructed in
// place with its person and filled by readRow(stmt, record). A person with at least one row gets
// the list as its entry in `target` (replacing one it had); the others keep theirs. Rows keep the
// order the statement gives them. False, with `target` unchanged, when a step fails.
template <class Record, class ReadRow>
bool LoadByPerson(SqlStatement& stmt, const CKyvPersonIndex& persons,
                  std::map<CKyvPerson*, std::list<Record>>& target, ReadRow readRow) {
    struct Staged {
        CKyvPerson* person;
        std::list<Record> records;
    };
    std::unordered_map<int, Staged> staged;
    const int personID = stmt.Column("PersonID");
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        const int id = stmt.ColumnInt(personID);
        auto entry = staged.find(id);
        if (entry == staged.end()) {
            const auto person = persons.find(id);
            if (person == persons.end())
                continue;
            entry = staged.emplace(id, Staged{person->second, {}}).first;
        }
        readRow(stmt, entry->second.records.emplace_back(entry->second.person));
    }
    if (rc != SQLITE_DONE)
        return false;
    for (auto& [id, entry] : staged)
        target[entry.person] = std::move(entry.records);
    return true;
}

} // namespace datactrl
