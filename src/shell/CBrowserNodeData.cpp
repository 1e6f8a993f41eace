/*
 * Ties an object kind and an untyped record pointer together and derives from them what the
 * browser's tree and list show: captions, cell texts, pictures, sort order and search hits. The
 * three factories store a record with its matching kind, and the three accessors cast it back only
 * when the kind fits, so the text functions can ask them in turn and use the first that is not
 * null. Cell texts are read from the record at each call, while Caption and ID are copies taken
 * when the entry was made.
 */
#include "shell/CBrowserNodeData.h"

#include "classlib/StringTable.h"
#include "data/CKyvFBaseTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/TestKind.h"
#include "shell/ShellIcons.h"

#include <QLocale>
#include <QString>

CBrowserNodeData CBrowserNodeData::ForGroup(CKyvGroup* group) {
    return {BrowserKind::Group, group, group->Name(), group->ID()};
}

CBrowserNodeData CBrowserNodeData::ForPerson(CKyvPerson* person) {
    return {BrowserKind::Person, person, BrowserTexts::PersonCaption(*person), person->ID()};
}

// The record is stored as a pointer to the base class, the type Test() casts back to. A void
// pointer has to return to the type it came from, so a pointer to a derived test is converted by
// the parameter before it is stored.
CBrowserNodeData CBrowserNodeData::ForTest(CKyvFBaseTest* test) {
    return {BrowserKindOf(test->Kind()), test, test->Name(), test->ID()};
}

CKyvGroup* CBrowserNodeData::Group() const {
    return Kind == BrowserKind::Group ? static_cast<CKyvGroup*>(Object) : nullptr;
}

CKyvPerson* CBrowserNodeData::Person() const {
    return Kind == BrowserKind::Person ? static_cast<CKyvPerson*>(Object) : nullptr;
}

CKyvFBaseTest* CBrowserNodeData::Test() const {
    return IsTestEntry(Kind) ? static_cast<CKyvFBaseTest*>(Object) : nullptr;
}

namespace BrowserTexts {

std::string PersonCaption(const CKyvPerson& person) {
    return person.LastName() + " " + person.FirstName();
}

// In Qt's format MM is the month and mm the minutes; hh runs to 23 because no AM/PM part is given.
// A time that converts to no valid date gives an empty cell.
std::string CreatedText(classlib::DateTime created) {
    const QDateTime time = classlib::ToQDateTime(created);
    if (!time.isValid())
        return {};
    return time.toString("dd.MM.yyyy hh:mm:ss").toStdString();
}

classlib::DateTime Created(const CBrowserNodeData& entry) {
    if (const CKyvGroup* group = entry.Group())
        return group->Created();
    if (const CKyvPerson* person = entry.Person())
        return person->Created();
    if (const CKyvFBaseTest* test = entry.Test())
        return test->Created();
    return 0;
}

// A column outside 0 to 3 matches no case and ends at the empty text below, as does an entry with
// a null record, for which the three accessors give null.
std::string ContentsText(const CBrowserNodeData& entry, int column) {
    if (const CKyvGroup* group = entry.Group()) {
        switch (column) {
        case 0:
            return group->Name();
        case 1:
            return classlib::LoadStr(10341);
        case 2:
            return classlib::LoadStr(10342);
        case 3:
            return CreatedText(group->Created());
        }
    } else if (const CKyvPerson* person = entry.Person()) {
        switch (column) {
        case 0:
            return PersonCaption(*person);
        case 1:
            return person->Group() ? person->Group()->Name() : std::string();
        case 2:
            return classlib::LoadStr(10343);
        case 3:
            return CreatedText(person->Created());
        }
    } else if (const CKyvFBaseTest* test = entry.Test()) {
        switch (column) {
        case 0:
            return test->Name();
        case 1:
            return test->Person() ? PersonCaption(*test->Person()) : std::string();
        case 2:
            return test->TypeName();
        case 3:
            return CreatedText(test->Created());
        }
    }
    return {};
}

namespace {

using ShellIcons::BrowserImage;

// Only the exact text "M" gives the man's picture; an empty text gives the other one. The caller
// chooses through without what a missing record shows.
int PersonImage(const CKyvPerson* person, int without) {
    if (!person)
        return without;
    return Code(person->Sex() == "M" ? BrowserImage::Man : BrowserImage::OtherPerson);
}

} // namespace

int TreeImage(const CBrowserNodeData& node) {
    switch (node.Kind) {
    case BrowserKind::Database:
        return Code(BrowserImage::Database);
    case BrowserKind::Group:
        return Code(BrowserImage::Group);
    case BrowserKind::Person:
        return PersonImage(node.Person(), -1);
    default:
        return -1;
    }
}

int ContentsImage(const CBrowserNodeData& entry) {
    switch (entry.Kind) {
    case BrowserKind::Database:
        return Code(BrowserImage::Database);
    case BrowserKind::Group:
        return Code(BrowserImage::Group);
    case BrowserKind::Person:
        return PersonImage(entry.Person(), Code(BrowserImage::Man));
    // A plain test's picture follows the kind in its record, so an entry with a null record has
    // none. GDA and Elasticity entries are decided by the entry's kind alone.
    case BrowserKind::Test: {
        const CKyvFBaseTest* test = entry.Test();
        if (!test)
            return -1;
        switch (test->Kind()) {
        case TestKind::CounterMovement:
            return Code(BrowserImage::CounterMovement);
        case TestKind::Squat:
            return Code(BrowserImage::Squat);
        case TestKind::Drop:
            return Code(BrowserImage::Drop);
        case TestKind::Elasticity:
            return Code(BrowserImage::Elasticity);
        case TestKind::Fatigue:
            return Code(BrowserImage::Fatigue);
        default:
            return -1;
        }
    }
    case BrowserKind::GDA:
        return Code(BrowserImage::GDA);
    case BrowserKind::Elasticity:
        return Code(BrowserImage::Elasticity);
    default:
        return -1;
    }
}

// Works on bytes taken as unsigned, so those above 127 sort after the ASCII letters. "ann" against
// "Anna" is equal for three letters, then the shorter text comes first: -1.
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        const int ca = up(static_cast<unsigned char>(a[i]));
        const int cb = up(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareEntries(const CBrowserNodeData& a, const CBrowserNodeData& b, int column) {
    int result = 0;
    // Times are compared as values, not as shown: as text "01.02.2024" would stand before
    // "02.01.2024" although it is the later day. An entry without a record counts as time 0.
    if (column == 3) {
        const classlib::DateTime ta = Created(a);
        const classlib::DateTime tb = Created(b);
        result = ta < tb ? -1 : (tb < ta ? 1 : 0);
    } else {
        result = CompareText(ContentsText(a, column), ContentsText(b, column));
    }
    return result != 0 ? result : CompareText(a.Caption, b.Caption);
}

// With "berg" as the text and case ignored, "Anna Berg" matches anywhere but not for begins-with.
bool Matches(const std::string& caption, const std::string& text, bool beginsWith,
             bool caseSensitive) {
    if (text.empty() || caption.empty())
        return false;
    QString c = QString::fromStdString(caption);
    QString t = QString::fromStdString(text);
    if (!caseSensitive) {
        const QLocale locale = QLocale::system();
        c = locale.toUpper(c);
        t = locale.toUpper(t);
    }
    return beginsWith ? c.startsWith(t) : c.contains(t);
}

} // namespace BrowserTexts
