/*
 * Checks that a person record hands back what was put into it, first directly, then from a copy,
 * then from inside a group. One helper writes the fields and a second reads the same literals
 * back, so a field added to one belongs in the other as well. The remaining tests follow the
 * pointer to the owning group and send free text through a person, its copy, the record the group
 * stores and a copy of that group.
 */
#include "data/CKyvPerson.h"
#include "data/CKyvGroup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every writable field gets a value of its own, so a setter or copy that mixes up two fields
// shows.
void FillDistinct(CKyvPerson& p) {
    EXPECT_TRUE(p.SetID(17));
    EXPECT_TRUE(p.SetLastName("Müller"));
    EXPECT_TRUE(p.SetFirstName("Ånna"));
    EXPECT_TRUE(p.SetStreetAddress("Main Street 1"));
    EXPECT_TRUE(p.SetPostCode("8000"));
    EXPECT_TRUE(p.SetTown("Århus"));
    EXPECT_TRUE(p.SetCountry("Denmark"));
    EXPECT_TRUE(p.SetPhone("+45 1234"));
    EXPECT_TRUE(p.SetEMail("anna@example.org"));
    EXPECT_TRUE(p.SetSex("F"));
    EXPECT_TRUE(p.SetCustomID("A-42"));
    // The doubles used here, 32874.0, 45000.25 and 0.8125 (13/16), have exact binary forms, so the
    // reader can compare them with EXPECT_EQ and needs no tolerance.
    EXPECT_TRUE(p.SetDateOfBirth(32874.0));
    EXPECT_TRUE(p.SetHeight(172));
    EXPECT_TRUE(p.SetWeight(64500));
    EXPECT_TRUE(p.SetAdditionalInfo("line one\nline two"));
    EXPECT_TRUE(p.SetCreated(45000.25));
    EXPECT_TRUE(p.SetOldID("old-7"));
    EXPECT_TRUE(p.SetFlightContractionBaseline(0.8125));
}

void ExpectDistinct(const CKyvPerson& p) {
    EXPECT_EQ(p.ID(), 17);
    EXPECT_EQ(p.LastName(), "Müller");
    EXPECT_EQ(p.FirstName(), "Ånna");
    EXPECT_EQ(p.StreetAddress(), "Main Street 1");
    EXPECT_EQ(p.PostCode(), "8000");
    EXPECT_EQ(p.Town(), "Århus");
    EXPECT_EQ(p.Country(), "Denmark");
    EXPECT_EQ(p.Phone(), "+45 1234");
    EXPECT_EQ(p.EMail(), "anna@example.org");
    EXPECT_EQ(p.Sex(), "F");
    EXPECT_EQ(p.CustomID(), "A-42");
    EXPECT_EQ(p.DateOfBirth(), 32874.0);
    EXPECT_EQ(p.Height(), 172);
    EXPECT_EQ(p.Weight(), 64500);
    EXPECT_EQ(p.AdditionalInfo(), "line one\nline two");
    EXPECT_EQ(p.Created(), 45000.25);
    EXPECT_EQ(p.OldID(), "old-7");
    EXPECT_EQ(p.FlightContractionBaseline(), 0.8125);
}

} // namespace

TEST(CKyvPersonTest, ConstructorSetsGroupAndEmptyFields) {
    CKyvGroup group;
    CKyvPerson p(&group);
    EXPECT_EQ(p.Group(), &group);
    EXPECT_TRUE(p.LastName().empty());
    EXPECT_TRUE(p.Sex().empty());
    EXPECT_TRUE(p.OldID().empty());
    EXPECT_EQ(p.DateOfBirth(), 0.0);
    EXPECT_EQ(p.Created(), 0.0);
    EXPECT_EQ(p.FlightContractionBaseline(), 0.0);
}

TEST(CKyvPersonTest, EachSetterStoresItsOwnField) {
    // With no group at all the setters still have to succeed, so storing a field must not depend
    // on the owner.
    CKyvPerson p(nullptr);
    FillDistinct(p);
    ExpectDistinct(p);
}

TEST(CKyvPersonTest, CopyCopiesEveryFieldGroupAndBaselineIncluded) {
    CKyvGroup group;
    CKyvPerson p(&group);
    FillDistinct(p);
    const CKyvPerson copy(p);
    ExpectDistinct(copy);
    EXPECT_EQ(copy.Group(), &group);

    // The copy is independent of the original.
    p.SetLastName("Changed");
    // The baseline is changed along with a text because the two are held differently: the copy
    // must keep 0.8125 while the source goes to 2.0.
    p.SetFlightContractionBaseline(2.0);
    EXPECT_EQ(copy.LastName(), "Müller");
    EXPECT_EQ(copy.FlightContractionBaseline(), 0.8125);
}

TEST(CKyvPersonTest, SetGroupRepointsTheBackReference) {
    CKyvGroup first;
    CKyvGroup second;
    CKyvPerson p(&first);
    EXPECT_TRUE(p.SetGroup(&second));
    EXPECT_EQ(p.Group(), &second);
    EXPECT_TRUE(p.SetGroup(nullptr));
    EXPECT_EQ(p.Group(), nullptr);
}

// Sex is whatever the editor or the import wrote, not only "F" or "M".
class CKyvPersonSexTest : public testing::TestWithParam<const char*> {};

TEST_P(CKyvPersonSexTest, AnySexTextIsStoredCopiedAndAddedUnchanged) {
    const std::string sex = GetParam();
    CKyvGroup group;
    CKyvPerson p(&group);
    p.SetID(1);
    EXPECT_TRUE(p.SetSex(sex));
    EXPECT_EQ(p.Sex(), sex);
    EXPECT_EQ(CKyvPerson(p).Sex(), sex);
    CKyvPerson* stored = group.AddPerson(p);
    EXPECT_EQ(stored->Sex(), sex);
    // The copied group is a temporary that lives until the end of this statement, so the person it
    // hands out is read here and its pointer is not kept.
    EXPECT_EQ(CKyvGroup(group).FirstPerson()->Sex(), sex);
}

INSTANTIATE_TEST_SUITE_P(Texts, CKyvPersonSexTest,
                         testing::Values("", "F", "M", "f", "X", "Female", " M"));
