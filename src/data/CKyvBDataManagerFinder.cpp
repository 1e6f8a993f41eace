// CKyvBDataManager::RecordFinder: stored records found by ID.

#include "data/CKyvBDataManager.h"

#include "data/TestKind.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace {

// Whether `a` comes before `b` in the manager's order of the stored records: by person, then
// (for two of one person) as they were listed.
template <class Record> bool EarlierPerson(const Record* a, const Record* b) {
    return std::less<CKyvPerson*>()(a->Person(), b->Person());
}

} // namespace

template <class Record> void CKyvBDataManager::IDTable<Record>::Build() {
    built = true;
    int largest = -1;
    for (const auto& [id, record] : sorted)
        largest = std::max(largest, id);
    // IDs are the table's largest plus one, so nearly dense: then a plain table by ID.
    if (largest >= 0 && static_cast<size_t>(largest) <= 2 * sorted.size() + 1024) {
        byID.assign(static_cast<size_t>(largest) + 1, nullptr);
        for (const auto& [id, record] : sorted) {
            if (id < 0)
                continue;
            Record*& slot = byID[static_cast<size_t>(id)];
            if (!slot || EarlierPerson(record, slot))
                slot = record;
        }
        sorted.clear();
        sorted.shrink_to_fit();
        return;
    }
    // Of records with one ID the first in the manager's order keeps it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : EarlierPerson(a.second, b.second);
    });
}

template <class Record> Record* CKyvBDataManager::IDTable<Record>::Find(int id) {
    if (!built)
        Build();
    if (!byID.empty())
        return id >= 0 && static_cast<size_t>(id) < byID.size() ? byID[static_cast<size_t>(id)]
                                                                : nullptr;
    const auto found = std::lower_bound(
        sorted.begin(), sorted.end(), id,
        [](const std::pair<int, Record*>& entry, int key) { return entry.first < key; });
    return found != sorted.end() && found->first == id ? found->second : nullptr;
}

template <class Record>
Record* CKyvBDataManager::RecordFinder::Find(Table<Record>& table,
                                             std::map<CKyvPerson*, std::list<Record>>& map,
                                             int id) {
    if (!table.built) {
        // The records lie far apart in memory, and a list gives its next record only once the
        // one before is read: walked one after the other, every record would be waited for in
        // turn. Some lists are walked side by side instead, so that their records are fetched
        // together; each record still takes its place in the manager's order.
        struct Walk {
            typename std::list<Record>::iterator at, end;
            std::size_t place;
        };
        std::vector<Walk> walks;
        walks.reserve(map.size());
        std::size_t count = 0;
        for (auto& [person, tests] : map) {
            walks.push_back({tests.begin(), tests.end(), count});
            count += tests.size();
        }
        table.sorted.resize(count);
        constexpr std::size_t kSideBySide = 16; // lists
        for (std::size_t first = 0; first < walks.size(); first += kSideBySide) {
            const std::size_t last = std::min(walks.size(), first + kSideBySide);
            for (bool more = true; more;) {
                more = false;
                for (std::size_t w = first; w < last; ++w) {
                    Walk& walk = walks[w];
                    if (walk.at == walk.end)
                        continue;
                    Record& test = *walk.at++;
                    table.sorted[walk.place++] = {test.ID(), &test};
                    more = true;
                }
            }
        }
    }
    return table.Find(id);
}

CKyvGroup* CKyvBDataManager::RecordFinder::Group(int id) {
    return manager_.FindGroup(id);
}

CKyvPerson* CKyvBDataManager::RecordFinder::Person(int id) {
    if (!personsIndexed_) {
        persons_ = manager_.IndexPersons();
        personsIndexed_ = true;
    }
    return persons_.Find(id);
}

CKyvFTest* CKyvBDataManager::RecordFinder::Test(int id) {
    if (manager_.keptTests_)
        return manager_.keptTests_->Find(id);
    return Find(tests_, manager_.tests_, id);
}

CKyvFGDATest* CKyvBDataManager::RecordFinder::GDATest(int id) {
    return Find(gdaTests_, manager_.gdaTests_, id);
}

CKyvFElasticityTest* CKyvBDataManager::RecordFinder::ElasticityTest(int id) {
    return Find(elasticityTests_, manager_.elasticityTests_, id);
}

CKyvFBaseTest* CKyvBDataManager::RecordFinder::Test(TestKind kind, int id) {
    if (kind == TestKind::Elasticity)
        return ElasticityTest(id);
    CKyvFBaseTest* test = IsGDATest(kind) ? static_cast<CKyvFBaseTest*>(GDATest(id))
                                          : static_cast<CKyvFBaseTest*>(Test(id));
    return test && test->Kind() == kind ? test : nullptr;
}
