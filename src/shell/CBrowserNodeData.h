#pragma once

#include "classlib/DateTime.h"
#include "data/BrowserKind.h"

#include <string>

class CKyvFBaseTest;
class CKyvGroup;
class CKyvPerson;

// What one node of the database tree or one entry of the contents list carries: the kind of
// object, the record (owned by the data manager; null only for the database root) and the
// caption. ID is the record's ID when the node was made: after a reload of the data manager
// every entry is found again by (Kind, ID), never through the old record.
struct CBrowserNodeData {
    BrowserKind Kind = BrowserKind::Database;
    void* Object = nullptr;
    std::string Caption;
    int ID = -1;

    static CBrowserNodeData ForGroup(CKyvGroup* group);
    static CBrowserNodeData ForPerson(CKyvPerson* person);
    // A test's entry: its kind follows the test's kind code.
    static CBrowserNodeData ForTest(CKyvFBaseTest* test);

    CKyvGroup* Group() const;
    CKyvPerson* Person() const;
    CKyvFBaseTest* Test() const;
};

// The texts, pictures and comparisons of the browser's lists.
namespace BrowserTexts {

// Last name, one blank, first name.
std::string PersonCaption(const CKyvPerson& person);
// A cell of the contents list: column 0 "Name", 1 "Owner", 2 "Type", 3 "Created". Empty for an
// entry without a record.
std::string ContentsText(const CBrowserNodeData& entry, int column);
// "dd.mm.yyyy hh:nn:ss".
std::string CreatedText(classlib::DateTime created);
// The creation time of the entry's record; 0 without one.
classlib::DateTime Created(const CBrowserNodeData& entry);
// The index into the small image list (a ShellIcons::BrowserImage); -1 for none. The tree and
// the contents list differ only for a person entry without a record (none in the tree, a man's
// in the list).
int TreeImage(const CBrowserNodeData& node);
int ContentsImage(const CBrowserNodeData& entry);
// Case-insensitive comparison of two texts, letter case of A to Z ignored: <0, 0, >0.
int CompareText(const std::string& a, const std::string& b);
// The order of two entries by column, then by caption; <0, 0, >0 for ascending order.
int CompareEntries(const CBrowserNodeData& a, const CBrowserNodeData& b, int column);
// Whether the search text stands in the caption: at its start for begins-with, anywhere
// otherwise; both upper-cased by the locale first unless case-sensitive. An empty text or an
// empty caption never matches.
bool Matches(const std::string& caption, const std::string& text, bool beginsWith,
             bool caseSensitive);

} // namespace BrowserTexts
