/*
 * Checks how groups and persons are written to and read from a real SQLite file over two
 * connections. The fixture opens the file as the program does and puts a controller for groups and
 * one for persons on that connection. Tests store records through a controller, then read them
 * back through it or through a RawConnection, which shows the stored bytes and types. The raw
 * connection also acts as another program that adds rows or drops tables. Where a failure shows a
 * message, its answer is queued in Responder before the call.
 */
#include "common/RecordFactory.h"
#include "common/TempDatabase.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using classlib::MessageButton;
using dbtest::DatabaseFile;
using dbtest::RawConnection;
using dmtest::MakeGroup;
using dmtest::MakePerson;
using testing_support::Responder;

class GroupsPersonsTables : public testing::Test {
protected:
    void SetUp() override {
        db_ = file_.Open();
        groups_ = std::make_unique<CGroupKyvDataCtrl>(db_.get());
        persons_ = std::make_unique<CPersonKyvDataCtrl>(db_.get());
    }

    std::list<CKyvGroup> LoadGroups() {
        std::list<CKyvGroup> groups;
        EXPECT_EQ(groups_->LoadAll(groups), 1);
        return groups;
    }

    // Members are destroyed in reverse order: the controllers go first, then the connection whose
    // raw pointer they were given, then the file. Keep db_ above the controllers.
    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CGroupKyvDataCtrl> groups_;
    std::unique_ptr<CPersonKyvDataCtrl> persons_;
};

// The ID set by the caller gives way to one more than the highest in the table, and Created to the
// clock at the insert, so neither 7 nor 100.0 survives. Add writes both values back into the
// object it was given.
TEST_F(GroupsPersonsTables, GroupInsertTakesTheNextIdAndTheTimeOfTheInsert) {
    CKyvGroup first = MakeGroup("First");
    first.SetID(7);
    first.SetCreated(100.0);
    const double before = classlib::Now();
    ASSERT_TRUE(groups_->Add(first));
    const double after = classlib::Now();
    EXPECT_EQ(first.ID(), 1);
    EXPECT_GE(first.Created(), before);
    EXPECT_LE(first.Created(), after);

    RawConnection raw(file_.Path());
    // A row from another connection counts too. With IDs 1 and 12 stored the next is 13, not 3 as
    // a row count would give, nor 2 as a counter kept in memory would.
    raw.Exec("INSERT INTO Groups (ID, Name) VALUES (12, 'Other program')");
    CKyvGroup second = MakeGroup("Second");
    second.SetID(7);
    ASSERT_TRUE(groups_->Add(second));
    EXPECT_EQ(second.ID(), 13);

    const auto loaded = LoadGroups();
    ASSERT_EQ(loaded.size(), 3u);
    const CKyvGroup& back = loaded.front();
    EXPECT_EQ(back.ID(), 1);
    EXPECT_EQ(back.Name(), "First");
    EXPECT_EQ(back.ContactLastName(), "Koch");
    EXPECT_EQ(back.ContactFirstName(), "Mira");
    EXPECT_EQ(back.ContactEmail(), "coach@example.org");
    EXPECT_EQ(back.AdditionalInfo(), "Mondays and Thursdays");
    EXPECT_DOUBLE_EQ(back.Created(), first.Created());
}

// An empty text and NULL look alike once loaded but differ in the file: Add stores a text of
// length 0, while NULL from another writer loads as an empty text, or as 0.0 for a time.
TEST_F(GroupsPersonsTables, EmptyTextsAreStoredAsTextsAndNullLoadsEmpty) {
    CKyvGroup group = MakeGroup("G");
    group.SetContactPhone("");
    ASSERT_TRUE(groups_->Add(group));
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT typeof(ContactPhone) FROM Groups"), "text");
    EXPECT_EQ(raw.Scalar("SELECT length(ContactPhone) FROM Groups"), "0");

    raw.Exec("INSERT INTO Groups (ID, Name, ContactPhone, Created) VALUES (5, 'H', NULL, NULL)");
    const auto loaded = LoadGroups();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.back().ContactPhone(), "");
    EXPECT_EQ(loaded.back().Created(), 0.0);
}

// The program's own connection drops the table, so its schema is current and the INSERT cannot be
// prepared. Add then throws, with a line on what was attempted followed by SQLite's text, and
// leaves the record as it was.
TEST_F(GroupsPersonsTables, InsertIntoADroppedTableThrowsAndChangesNothing) {
    ASSERT_TRUE(ExecSql(db_->GetHandle(), "DROP TABLE Groups"));
    CKyvGroup group = MakeGroup("G");
    group.SetID(4);
    try {
        groups_->Add(group);
        FAIL() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), "Adding a group.\nno such table: Groups");
    }
    EXPECT_EQ(group.ID(), 4);
    EXPECT_EQ(group.Created(), 0.0);
}

// Here Add returns false and shows the message itself instead of throwing. SQLite repeats a table
// name as the statement spells it, so the capitals in GROUPS point to the query for the next ID;
// the INSERT spells it Groups.
TEST_F(GroupsPersonsTables, InsertIntoATableAnotherProgramDroppedFailsWithTheMessage) {
    // The connection still knows the old schema, so the insert is prepared; the ID cannot be
    // chosen, and nothing becomes an ID.
    RawConnection raw(file_.Path());
    raw.Exec("DROP TABLE Groups");
    CKyvGroup group = MakeGroup("G");
    group.SetID(4);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(groups_->Add(group));
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Adding a group.\nno such table: GROUPS"});
    EXPECT_EQ(group.ID(), 4);
    EXPECT_EQ(group.Created(), 0.0);
}

TEST_F(GroupsPersonsTables, UpdateAndRemoveOfGroups) {
    CKyvGroup group = MakeGroup("Before");
    ASSERT_TRUE(groups_->Add(group));
    // Update of a group writes Created along with the name, unlike the update of a person, which
    // leaves the stored time alone.
    group.SetName("After");
    group.SetCreated(40000.5);
    ASSERT_TRUE(groups_->Update(group));
    auto loaded = LoadGroups();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().Name(), "After");
    EXPECT_DOUBLE_EQ(loaded.front().Created(), 40000.5);

    // No row has ID 99, yet Remove succeeds: true means that the statement ran, not that a row was
    // deleted.
    CKyvGroup missing;
    missing.SetID(99);
    EXPECT_TRUE(groups_->Remove(missing));
    EXPECT_TRUE(groups_->Remove(group));
    EXPECT_TRUE(LoadGroups().empty());
}

// Names are compared by byte value: B is 0x42, Z 0x5A, a 0x61 and b 0x62. All capitals therefore
// come before small letters, and Beta and beta are not neighbours.
TEST_F(GroupsPersonsTables, GroupsComeInByteOrderOfTheirNames) {
    for (const char* name : {"alpha", "Zeta", "Beta", "beta"}) {
        CKyvGroup group = MakeGroup(name);
        ASSERT_TRUE(groups_->Add(group));
    }
    std::vector<std::string> names;
    for (const CKyvGroup& group : LoadGroups())
        names.push_back(group.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Zeta", "alpha", "beta"}));
}

// Loading moves a time of creation found in AdditionalInfo into Created and empties the text. The
// text must be a plain decimal number, spaces around it allowed, within a range: 35000 is taken,
// 34999.5 and 3000000 are not. Exponents, words and units leave the row alone, with the Created of
// 1.0 it was inserted with.
TEST_F(GroupsPersonsTables, CreationTimesKeptInAdditionalInfoAreRepaired) {
    struct Case {
        const char* info;
        bool repaired;
        double created;
    } cases[] = {
        {"43000.5", true, 43000.5},
        {" 38000.25 ", true, 38000.25},
        {"41000", true, 41000.0},
        {"0", false, 0},
        {"2010 season", false, 0},
        {"12.5 kg", false, 0},
        {"", false, 0},
        {"1e5", false, 0},
        {"inf", false, 0},
        // Whole numbers a user writes as a note, which no version stored as a time of creation.
        {"12", false, 0},
        {"2024", false, 0},
        {" 7 ", false, 0},
        {"34999.5", false, 0},
        {"-40000", false, 0},
        {"35000", true, 35000.0},
        {"3000000", false, 0},
    };
    RawConnection raw(file_.Path());
    int id = 1;
    for (const auto& c : cases) {
        SqlStatement insert(raw.Handle(), "INSERT INTO Groups (ID, Name, Created, AdditionalInfo) "
                                          "VALUES (?, 'G', 1.0, ?)");
        ASSERT_TRUE(insert.BindInt(1, id++) && insert.BindText(2, c.info) && insert.StepDone());
    }
    const auto loaded = LoadGroups();
    ASSERT_EQ(loaded.size(), std::size(cases));
    // c has to be a reference, because the row number is worked out from its address: cases[0] was
    // inserted as row 1.
    for (const auto& c : cases) {
        // LoadAll sorts by name; all names are equal, so find the row by ID.
        const int rowID = static_cast<int>(&c - cases) + 1;
        const CKyvGroup* group = nullptr;
        for (const CKyvGroup& g : loaded)
            if (g.ID() == rowID)
                group = &g;
        ASSERT_NE(group, nullptr);
        if (c.repaired) {
            EXPECT_DOUBLE_EQ(group->Created(), c.created) << c.info;
            EXPECT_EQ(group->AdditionalInfo(), "") << c.info;
            // The repair is written to the file as well as to the loaded object.
            EXPECT_EQ(
                raw.Scalar("SELECT AdditionalInfo FROM Groups WHERE ID = " + std::to_string(rowID)),
                "")
                << c.info;
        } else {
            EXPECT_DOUBLE_EQ(group->Created(), 1.0) << c.info;
            EXPECT_EQ(group->AdditionalInfo(), c.info);
        }
    }
    // Rewritten rows load as they are now: nothing is repaired twice.
    for (const CKyvGroup& group : LoadGroups()) {
        // The text of row 1 is empty by now, so 43000.5 comes from the stored Created. Had the
        // first load written back just the emptied text, this would be 1.0.
        if (group.ID() == 1) {
            EXPECT_DOUBLE_EQ(group.Created(), 43000.5);
        }
    }
}

// The groups have no rows of their own. Add takes GroupID from the group the person points to, and
// LoadGroupPersons selects by the ID of the object it is given, fills that object's list and makes
// the persons point back to it.
TEST_F(GroupsPersonsTables, PersonRoundTripUnderItsGroup) {
    CKyvGroup five = MakeGroup("Five");
    five.SetID(5);
    CKyvGroup six = MakeGroup("Six");
    six.SetID(6);
    CKyvPerson person = MakePerson(&five, "Novak");
    person.SetID(77);
    const double before = classlib::Now();
    ASSERT_TRUE(persons_->Add(person));
    EXPECT_EQ(person.ID(), 1);
    EXPECT_GE(person.Created(), before);

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT GroupID FROM Persons"), "5");

    ASSERT_TRUE(persons_->LoadGroupPersons(six));
    EXPECT_TRUE(six.Persons().empty());
    ASSERT_TRUE(persons_->LoadGroupPersons(five));
    ASSERT_EQ(five.Persons().size(), 1u);
    const CKyvPerson& back = five.Persons().front();
    EXPECT_EQ(back.Group(), &five);
    EXPECT_EQ(back.ID(), 1);
    EXPECT_EQ(back.LastName(), "Novak");
    EXPECT_EQ(back.FirstName(), "Anna");
    EXPECT_EQ(back.StreetAddress(), "Main Street 1");
    EXPECT_EQ(back.PostCode(), "1000");
    EXPECT_EQ(back.Town(), "Ljubljana");
    EXPECT_EQ(back.Country(), "Slovenia");
    EXPECT_EQ(back.Phone(), "+386 1");
    EXPECT_EQ(back.EMail(), "anna@example.org");
    EXPECT_EQ(back.Sex(), "F");
    EXPECT_EQ(back.CustomID(), "A-17");
    EXPECT_DOUBLE_EQ(back.DateOfBirth(), 33000.0);
    EXPECT_EQ(back.Height(), 172);
    EXPECT_EQ(back.Weight(), 64500);
    EXPECT_EQ(back.AdditionalInfo(), "left-footed");
    EXPECT_DOUBLE_EQ(back.Created(), person.Created());
}

// A person's time of creation is fixed at the insert: the 1.0 set before Update does not reach the
// file, while the name and the weight do.
TEST_F(GroupsPersonsTables, PersonUpdateKeepsCreatedAndRemoveDeletes) {
    CKyvGroup group = MakeGroup("G");
    group.SetID(1);
    CKyvPerson person = MakePerson(&group, "Old");
    ASSERT_TRUE(persons_->Add(person));
    const double created = person.Created();
    person.SetLastName("New");
    person.SetCreated(1.0);
    person.SetWeight(70000);
    ASSERT_TRUE(persons_->Update(person));
    ASSERT_TRUE(persons_->LoadGroupPersons(group));
    ASSERT_EQ(group.Persons().size(), 1u);
    EXPECT_EQ(group.Persons().front().LastName(), "New");
    EXPECT_EQ(group.Persons().front().Weight(), 70000);
    EXPECT_DOUBLE_EQ(group.Persons().front().Created(), created);

    EXPECT_TRUE(persons_->Remove(person));
    // A new object with the same ID, because group still holds the person loaded into it above.
    CKyvGroup reread = MakeGroup("G");
    reread.SetID(1);
    ASSERT_TRUE(persons_->LoadGroupPersons(reread));
    EXPECT_TRUE(reread.Persons().empty());
}

TEST_F(GroupsPersonsTables, PersonsComeInByteOrderOfTheirLastNames) {
    CKyvGroup group = MakeGroup("G");
    group.SetID(3);
    for (const char* name : {"adams", "Zorn", "Berg"}) {
        CKyvPerson person = MakePerson(&group, name);
        ASSERT_TRUE(persons_->Add(person));
    }
    ASSERT_TRUE(persons_->LoadGroupPersons(group));
    std::vector<std::string> names;
    for (const CKyvPerson& person : group.Persons())
        names.push_back(person.LastName());
    EXPECT_EQ(names, (std::vector<std::string>{"Berg", "Zorn", "adams"}));
}

TEST_F(GroupsPersonsTables, TextsAreUtf8AndWindows1252IsReadAsSuch) {
    CKyvGroup group = MakeGroup("Gru\xC3\x9F"); // UTF-8 sharp s
    ASSERT_TRUE(groups_->Add(group));
    RawConnection raw(file_.Path());
    // The cast to BLOB shows the stored bytes without any conversion of text.
    EXPECT_EQ(raw.Blob("SELECT CAST(Name AS BLOB) FROM Groups"),
              (std::vector<unsigned char>{'G', 'r', 'u', 0xC3, 0x9F}));

    // Rows written by Windows programs may hold Windows-1252 bytes.
    SqlStatement insert(raw.Handle(), "INSERT INTO Persons (ID, LastName, FirstName, GroupID) "
                                      "VALUES (9, ?, ?, 1)");
    // These bytes are not valid UTF-8. In Windows-1252, 0xFC is U+00FC, 0xE9 is U+00E9 and 0x80 is
    // the euro sign U+20AC, so they load as C3 BC, C3 A9 and E2 82 AC. The euro sign tells this
    // code page from Latin-1, where 0x80 is a control character.
    ASSERT_TRUE(insert.BindText(1, "M\xFCller") && insert.BindText(2, "Ren\xE9\x80") &&
                insert.StepDone());
    CKyvGroup one = MakeGroup("G");
    one.SetID(1);
    ASSERT_TRUE(persons_->LoadGroupPersons(one));
    ASSERT_EQ(one.Persons().size(), 1u);
    EXPECT_EQ(one.Persons().front().LastName(), "M\xC3\xBCller");
    EXPECT_EQ(one.Persons().front().FirstName(), "Ren\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(LoadGroups().front().Name(), "Gru\xC3\x9F");
}

// Without a group there is no GroupID to store, so Add returns false, writes no row and leaves the
// ID alone.
TEST_F(GroupsPersonsTables, PersonWithoutGroupIsNotInserted) {
    CKyvPerson person(nullptr);
    person.SetID(3);
    EXPECT_FALSE(persons_->Add(person));
    EXPECT_EQ(person.ID(), 3);
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("Persons"), 0);
}

// Unlike Add, these calls put no line of their own before SQLite's text. They return false, or 0
// from LoadAll, and each shows one message, hence the four answers queued beforehand.
TEST_F(GroupsPersonsTables, FailedPrepareOfUpdateAndLoadShowsTheMessage) {
    RawConnection raw(file_.Path());
    raw.Exec("DROP TABLE Groups; DROP TABLE Persons;");
    CKyvGroup group = MakeGroup("G");
    CKyvPerson person = MakePerson(&group, "P");
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    std::list<CKyvGroup> groups;
    EXPECT_EQ(groups_->LoadAll(groups), 0);
    EXPECT_FALSE(groups_->Update(group));
    EXPECT_FALSE(persons_->Remove(person));
    EXPECT_FALSE(persons_->LoadGroupPersons(group));
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{"no such table: GROUPS", "no such table: Groups",
                                        "no such table: Persons", "no such table: PERSONS"}));
}

} // namespace
