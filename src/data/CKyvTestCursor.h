#pragma once

#include <iterator>
#include <list>
#include <map>
#include <vector>

class CKyvPerson;

// The one First/Next cursor over the stored tests of one kind, and removal by ID that keeps it
// sound: removing the test a walk was just given leaves the walk valid, and removing a person's
// last test (which drops the person's entry) ends the walk instead of leaving it dangling.
// A member of the data manager; user-interface thread only.
template <class Test> class CKyvTestCursor {
public:
    using Map = std::map<CKyvPerson*, std::list<Test>>;

    // The person's first test, the cursor then on the second; null (the cursor as it was) when
    // the person has none.
    Test* First(Map& map, CKyvPerson* person) {
        const auto entry = map.find(person);
        if (entry == map.end())
            return nullptr;
        entry_ = entry;
        position_ = std::next(entry->second.begin());
        active_ = true;
        return &entry->second.front();
    }

    // The test at the cursor, moving it on; null at the end of that person's list.
    Test* Next() {
        if (!active_ || position_ == entry_->second.end())
            return nullptr;
        return &*position_++;
    }

    void Reset() { active_ = false; }

    // Destroys every stored test of the person with the ID, and the person's entry when none is
    // left; the addresses of the destroyed tests are appended to `erased` when given. False when
    // the person has no entry.
    bool Remove(Map& map, CKyvPerson* person, int id, std::vector<const Test*>* erased = nullptr) {
        const auto entry = map.find(person);
        if (entry == map.end())
            return false;
        std::list<Test>& tests = entry->second;
        for (auto it = tests.begin(); it != tests.end();) {
            if (it->ID() != id) {
                ++it;
                continue;
            }
            if (erased)
                erased->push_back(&*it);
            const bool cursorHere = active_ && entry == entry_ && it == position_;
            it = tests.erase(it);
            if (cursorHere)
                position_ = it;
        }
        if (tests.empty()) {
            if (active_ && entry == entry_)
                active_ = false;
            map.erase(entry);
        }
        return true;
    }

    // Destroys every stored test of the person and the person's entry, as Remove does for each
    // of the IDs; the addresses of the destroyed tests are appended to `erased` when given.
    void RemoveAll(Map& map, CKyvPerson* person, std::vector<const Test*>* erased = nullptr) {
        const auto entry = map.find(person);
        if (entry == map.end())
            return;
        if (erased)
            for (const Test& test : entry->second)
                erased->push_back(&test);
        if (active_ && entry == entry_)
            active_ = false;
        map.erase(entry);
    }

private:
    typename Map::iterator entry_;
    typename std::list<Test>::iterator position_;
    bool active_ = false;
};
