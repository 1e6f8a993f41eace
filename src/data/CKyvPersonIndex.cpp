#include "data/CKyvPersonIndex.h"

void CKyvPersonIndex::Seal() {
    int smallest = 0, largest = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        smallest = i == 0 ? pending_[i].first : std::min(smallest, pending_[i].first);
        largest = i == 0 ? pending_[i].first : std::max(largest, pending_[i].first);
    }
    const bool dense =
        smallest >= 0 && static_cast<std::size_t>(largest) <= 4 * pending_.size() + 1024;
    if (dense) {
        // A table by ID; slots in the order the persons were added, the first of an ID kept.
        byID_.assign(static_cast<std::size_t>(largest) + 1, -1);
        persons_.reserve(pending_.size());
        for (const auto& [id, person] : pending_) {
            int& slot = byID_[static_cast<std::size_t>(id)];
            if (slot >= 0)
                continue;
            slot = static_cast<int>(persons_.size());
            persons_.push_back(person);
        }
    } else {
        // Sorted by ID for searching; the stable sort keeps the first added of an ID first.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        pending_.erase(std::unique(pending_.begin(), pending_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       pending_.end());
        persons_.reserve(pending_.size());
        ids_.reserve(pending_.size());
        for (const auto& [id, person] : pending_) {
            ids_.push_back(id);
            persons_.push_back(person);
        }
    }
    pending_.clear();
    pending_.shrink_to_fit();
}
