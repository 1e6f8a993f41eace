// The one-pointer fields of the test records: a copy keeps its own text or array, a shared
// text stays shared, a move hands the value over and leaves the source empty.

#include "data/CompactText.h"
#include "data/CompactVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CompactTextTest, CopiesOwnTheirTextAndShareWhatIsShared) {
    static const std::string shared = "Counter Movement";
    CompactText own;
    own.Own("a name of its own");
    CompactText copy = own;
    own.Own("changed");
    EXPECT_EQ(copy.Get(), "a name of its own");

    CompactText kind;
    kind.Share(shared);
    CompactText kindCopy = kind;
    EXPECT_EQ(&kindCopy.Get(), &shared);

    copy = copy; // self-assignment keeps the text
    EXPECT_EQ(copy.Get(), "a name of its own");
    own.Own("");
    EXPECT_TRUE(own.Get().empty());
}

TEST(CompactTextTest, AMoveHandsTheTextOver) {
    CompactText source;
    source.Own("Evening CMJ");
    const std::string* held = &source.Get();
    CompactText moved = std::move(source);
    EXPECT_EQ(&moved.Get(), held);
    EXPECT_TRUE(source.Get().empty()); // NOLINT(bugprone-use-after-move)
    CompactText target;
    target.Own("old");
    target = std::move(moved);
    EXPECT_EQ(&target.Get(), held);
    EXPECT_TRUE(moved.Get().empty()); // NOLINT(bugprone-use-after-move)
}

TEST(CompactVectorTest, CopiesAndMoves) {
    CompactVector<int> values;
    EXPECT_TRUE(values.Get().empty());
    values.Mutable().push_back(3);
    values.Mutable().push_back(4);
    CompactVector<int> copy = values;
    values.Mutable().push_back(5);
    EXPECT_EQ(copy.Get(), (std::vector<int>{3, 4}));

    const int* held = values.Get().data();
    CompactVector<int> moved = std::move(values);
    EXPECT_EQ(moved.Get().data(), held);
    EXPECT_TRUE(values.Get().empty()); // NOLINT(bugprone-use-after-move)

    copy.Assign({});
    EXPECT_TRUE(copy.Get().empty());
    CompactVector<int> none;
    none.Assign({});
    EXPECT_TRUE(none.Get().empty());
}

} // namespace
