#include "data/CKyvPersonIndex.h"

void CKyvPersonIndex::Seal() {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    pending_.erase(std::unique(pending_.begin(), pending_.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   pending_.end());
    persons_.reserve(pending_.size());
    for (const auto& [id, person] : pending_)
        persons_.push_back(person);
    const int largest = pending_.empty() ? 0 : pending_.back().first;
    const bool dense =
        pending_.empty() || (pending_.front().first >= 0 &&
                             static_cast<std::size_t>(largest) <= 4 * pending_.size() + 1024);
    if (dense) {
        byID_.assign(static_cast<std::size_t>(largest) + 1, -1);
        for (std::size_t slot = 0; slot < pending_.size(); ++slot)
            byID_[static_cast<std::size_t>(pending_[slot].first)] = static_cast<int>(slot);
    } else {
        ids_.reserve(pending_.size());
        for (const auto& entry : pending_)
            ids_.push_back(entry.first);
    }
    pending_.clear();
    pending_.shrink_to_fit();
}
