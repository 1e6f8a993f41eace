/*
 * Checks how a weight is tied to one person object: a later store replaces an earlier one, and a
 * failed lookup returns false without touching the caller's value. The tests that store or look up
 * use a local CKyvWeightCtrl, so no weight carries over from one to the next.
 */
#include "measurement/CKyvWeightCtrl.h"

#include "data/CKyvPerson.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

CKyvPerson MakePerson(int id, double created) {
    CKyvPerson person(nullptr);
    person.SetID(id);
    person.SetCreated(created);
    return person;
}

TEST(CKyvWeightCtrlTest, OneMapForTheWholeProgram) {
    EXPECT_EQ(&CKyvWeightCtrl::Instance(), &CKyvWeightCtrl::Instance());
}

TEST(CKyvWeightCtrlTest, APersonNeverWeighedHasNoWeightAndTheOutValueIsLeftAlone) {
    CKyvWeightCtrl weights;
    const CKyvPerson person = MakePerson(1, 45000);
    float weight = 12.5f;
    EXPECT_FALSE(weights.FindWeight(&person, weight));
    EXPECT_EQ(weight, 12.5f);
}

TEST(CKyvWeightCtrlTest, TheLastStoredWeightIsFoundForTheSameObjectOnly) {
    CKyvWeightCtrl weights;
    const CKyvPerson anna = MakePerson(1, 45000);
    const CKyvPerson copy = anna; // same person in the database, another object
    weights.StoreWeight(&anna, 700.0f);
    weights.StoreWeight(&anna, 735.5f);
    float weight = 0;
    ASSERT_TRUE(weights.FindWeight(&anna, weight));
    EXPECT_EQ(weight, 735.5f);
    EXPECT_FALSE(weights.FindWeight(&copy, weight));
}

// An equal address is not enough for a match. The second person differs in ID (7, then 8) and in
// created value (45000, then 45001), so the weight of 800 must not be found for it.
TEST(CKyvWeightCtrlTest, ANewPersonAtAFreedPersonsAddressFindsNothing) {
    CKyvWeightCtrl weights;
    // The optional holds its person inside itself, so reset and emplace build the next one at the
    // same address.
    std::optional<CKyvPerson> slot;
    slot.emplace(MakePerson(7, 45000));
    const CKyvPerson* address = &*slot;
    weights.StoreWeight(address, 800.0f);
    slot.reset();
    slot.emplace(MakePerson(8, 45001)); // another person in the same storage
    // Without this equality the failed lookup below would prove nothing about reused addresses.
    ASSERT_EQ(&*slot, address);
    float weight = -1;
    EXPECT_FALSE(weights.FindWeight(&*slot, weight));
    EXPECT_EQ(weight, -1);
    weights.StoreWeight(&*slot, 650.0f);
    EXPECT_TRUE(weights.FindWeight(&*slot, weight));
    EXPECT_EQ(weight, 650.0f);
}

TEST(CKyvWeightCtrlTest, NoPersonNoWeight) {
    CKyvWeightCtrl weights;
    weights.StoreWeight(nullptr, 700.0f);
    float weight = 0;
    EXPECT_FALSE(weights.FindWeight(nullptr, weight));
}

} // namespace
