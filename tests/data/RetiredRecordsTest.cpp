// The records a reload replaces: destroyed on a thread of their own, and kept while a caller's
// KeepRetired scope lives.

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Counts its destruction; moved, only the last holder counts.
struct Probe {
    explicit Probe(std::atomic<int>& destroyed) : destroyed_(&destroyed) {}
    Probe(Probe&& other) noexcept : destroyed_(std::exchange(other.destroyed_, nullptr)) {}
    Probe& operator=(Probe&&) = delete;
    ~Probe() {
        if (destroyed_)
            ++*destroyed_;
    }
    std::atomic<int>* destroyed_;
};

class Retiring : public CKyvBDataManager {
public:
    using CKyvBDataManager::CKyvBDataManager;
    void RetireProbe(std::atomic<int>& destroyed) { Retire(Probe(destroyed)); }
    // Each call first waits for the thread the call before started.
    void Release() { ReleaseRetired(); }
};

TEST(RetiredRecords, AreKeptWhileAScopeLivesAndFreedWhenTheLastEnds) {
    dmtest::ManagerFile file;
    Retiring manager(file.Open());
    std::atomic<int> destroyed = 0;

    manager.RetireProbe(destroyed);
    manager.Release();
    manager.Release();
    EXPECT_EQ(destroyed, 1) << "without a scope the release destroys them";

    {
        const CBaseKyvDataManager::KeepRetired outer(manager);
        {
            const CBaseKyvDataManager::KeepRetired inner(manager);
            manager.RetireProbe(destroyed);
            manager.Release();
            manager.Release(); // had the first started a thread, this waits for it
        }
        manager.Release();
        manager.Release();
        EXPECT_EQ(destroyed, 1) << "freed while a scope lives";
    }
    manager.Release(); // waits for the thread the scope's end started
    EXPECT_EQ(destroyed, 2);
}

} // namespace
