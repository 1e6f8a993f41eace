#pragma once

// The browser's test fixture: a database of several groups, persons and tests of every kind,
// written through a data manager of its own before the program starts on it, and helpers that
// act on the browser as a user would (focus a node, focus an entry, click a header).

#include "ShellFixture.h"

#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/TestKind.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "ui_TBaseDBBrowserForm.h"

#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

#include <set>

#include <map>

namespace shell_testing {

// "Another program": a plain connection to the same database file.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherProgram() { sqlite3_close_v2(db_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        const int result = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(result, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    int Count(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return count;
    }

private:
    sqlite3* db_ = nullptr;
};

class BrowserTest : public ShellTest {
protected:
    // Writes the database the program opens: group "Sprinters" with "Adler Jon" (man) and
    // "Berg Anna", group "Jumpers" with "Cole Ida", who has a test of every kind and two
    // elasticity tests sharing one counter movement test, and the empty group "Alpha".
    void Seed() {
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(databasePath));
        CKyvBDataManager manager(std::move(database));
        CKyvGroup* sprinters = AddGroup(manager, "Sprinters", 45001.5);
        CKyvGroup* jumpers = AddGroup(manager, "Jumpers", 45000.25);
        AddGroup(manager, "Alpha", 45002.75);
        AddPerson(manager, sprinters, "Berg", "Anna", "F", 0.8);
        AddPerson(manager, sprinters, "Adler", "Jon", "M", 0.7);
        CKyvPerson* ida = AddPerson(manager, jumpers, "Cole", "Ida", "F", 0.9);

        CKyvFTest* cm = AddJumpTest(manager, ida, TestKind::CounterMovement, "CMJ morning", 45010);
        CKyvFTest* squat = AddJumpTest(manager, ida, TestKind::Squat, "SJ one", 45011);
        CKyvFTest* squat2 = AddJumpTest(manager, ida, TestKind::Squat, "sj two", 45012);
        AddJumpTest(manager, ida, TestKind::Drop, "DJ 40 cm", 45013);
        AddJumpTest(manager, ida, TestKind::Fatigue, "Fatigue 30", 45009);
        CKyvFGDATest gda(ida);
        gda.SetType(TestKind::GDA);
        gda.SetTypeName("GDA");
        gda.SetName("GDA raw");
        gda.SetCreated(45014);
        ASSERT_NE(manager.AddGDATest(gda), nullptr);
        AddElasticity(manager, ida, "Elastic A", cm, squat, 45015);
        AddElasticity(manager, ida, "Elastic B", cm, squat2, 45016);
    }

    static CKyvGroup* AddGroup(CKyvBDataManager& manager, const std::string& name, double created) {
        CKyvGroup group;
        group.SetName(name);
        group.SetContactLastName("Koch");
        group.SetContactFirstName("Mira");
        group.SetCreated(created);
        CKyvGroup* stored = manager.AddGroup(group);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    static CKyvPerson* AddPerson(CKyvBDataManager& manager, CKyvGroup* group,
                                 const std::string& last, const std::string& first,
                                 const std::string& sex, double baseline) {
        CKyvPerson person(group);
        person.SetLastName(last);
        person.SetFirstName(first);
        person.SetSex(sex);
        person.SetPhone("+386 1 " + last);
        person.SetEMail(first + "@example.org");
        person.SetCreated(44000);
        person.SetFlightContractionBaseline(baseline);
        CKyvPerson* stored = manager.AddPerson(person);
        EXPECT_NE(stored, nullptr);
        CKyvFlightContractionBaseline record;
        record.SetPerson(stored);
        record.SetRatio(baseline);
        EXPECT_NE(manager.AddBaseline(record), nullptr);
        return stored;
    }

    static CKyvFTest* AddJumpTest(CKyvBDataManager& manager, CKyvPerson* person, TestKind type,
                                  const std::string& name, double created) {
        CKyvFTest test(person);
        test.SetType(type);
        test.SetTypeName(TestKindName(type));
        test.SetName(name);
        test.SetCreated(created);
        test.SetSamplingRate(1200);
        CKyvFTest* stored = manager.AddTest(test);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    static void AddElasticity(CKyvBDataManager& manager, CKyvPerson* person,
                              const std::string& name, CKyvFTest* cm, CKyvFTest* squat,
                              double created) {
        CKyvFElasticityTest test(person);
        test.SetType(TestKind::Elasticity);
        test.SetTypeName("Elasticity");
        test.SetName(name);
        test.SetCreated(created);
        test.SetCounterTest(cm);
        test.SetSquatTest(squat);
        EXPECT_NE(manager.AddElasticityTest(test, false), nullptr);
    }

    void StartSeeded() {
        Seed();
        Start();
        ASSERT_NE(Controller().Browser(), nullptr);
    }

    CKyvBDBBrowserCtrl& Browser() { return *Controller().Browser(); }
    TBaseDBBrowserForm& Form() { return *Browser().Form(); }
    CKyvBDataManager& Manager() { return *Controller().DataManager(); }

    using Node = TBaseDBBrowserForm::Node;

    // The tree node by its captions below the root ("Sprinters", "Berg Anna").
    Node* TreeNode(const std::string& group, const std::string& person = {}) {
        Node* root = Form().RootNode();
        for (const auto& g : root->children) {
            if (g->data.Caption != group)
                continue;
            if (person.empty())
                return g.get();
            for (const auto& p : g->children)
                if (p->data.Caption == person)
                    return p.get();
        }
        ADD_FAILURE() << "no node " << group << "/" << person;
        return nullptr;
    }

    // Focuses the node as a click of the user does: the contents list loses the focus, then
    // the tree's change handler runs.
    void ClickTreeNode(Node* node) {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(Form().Widgets().ContentsTree, &out);
        if (Form().FocusedTreeNode() == node)
            Form().DBTreeChange(node);
        else
            Form().Widgets().DBTree->setCurrentIndex(Form().TreeModel->IndexOf(node));
    }

    int ContentsRow(const std::string& caption) {
        const auto& entries = Form().ContentsModel->Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Caption == caption)
                return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << caption;
        return -1;
    }

    // Focuses the entry of the contents list as a click does, the list taking the focus.
    void ClickContentsEntry(const std::string& caption) {
        const int row = ContentsRow(caption);
        Form().Widgets().ContentsTree->setFocus();
        Form().Widgets().ContentsTree->setCurrentIndex(Form().ContentsModel->index(row, 0));
    }

    std::vector<std::string> ContentsCaptions() {
        std::vector<std::string> captions;
        for (const CBrowserNodeData& entry : Form().ContentsModel->Entries())
            captions.push_back(entry.Caption);
        return captions;
    }

    // The texts of one column of the contents list, as painted.
    std::vector<std::string> ContentsColumn(int column) {
        std::vector<std::string> texts;
        CBrowserContentsModel& model = *Form().ContentsModel;
        for (int row = 0; row < model.Count(); ++row)
            texts.push_back(model.data(model.index(row, column)).toString().toStdString());
        return texts;
    }

    // Every record the browser points at (tree, contents, container, selection) is one the data
    // manager holds now. With `forgottenAllowed`, a node or entry that points at nothing passes
    // too (while a removal is under way).
    void ExpectNoStaleEntry(bool forgottenAllowed = false) {
        std::set<const void*> live;
        CKyvBDataManager& m = Manager();
        for (CKyvGroup* g = m.FirstGroup(); g; g = m.NextGroup()) {
            live.insert(g);
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
                live.insert(p);
                for (CKyvFTest* t = m.FirstTest(p); t; t = m.NextTest())
                    live.insert(static_cast<CKyvFBaseTest*>(t));
                for (CKyvFGDATest* t = m.FirstGDATest(p); t; t = m.NextGDATest())
                    live.insert(static_cast<CKyvFBaseTest*>(t));
                for (CKyvFElasticityTest* t = m.FirstElasticityTest(p); t;
                     t = m.NextElasticityTest())
                    live.insert(static_cast<CKyvFBaseTest*>(t));
            }
        }
        if (forgottenAllowed)
            live.insert(nullptr);
        for (const auto& g : Form().RootNode()->children) {
            EXPECT_TRUE(live.count(g->data.Object)) << g->data.Caption;
            for (const auto& p : g->children)
                EXPECT_TRUE(live.count(p->data.Object)) << p->data.Caption;
        }
        for (const CBrowserNodeData& entry : Form().ContentsModel->Entries())
            EXPECT_TRUE(live.count(entry.Object)) << entry.Caption;
        for (const CDataReference& entry : Browser().Container())
            EXPECT_TRUE(live.count(entry.Object)) << Code(entry.Kind) << "/" << entry.ID;
        const CKyvBMainCtrl::Selection& s = Controller().CurrentSelection();
        for (const void* selected :
             {static_cast<const void*>(s.group), static_cast<const void*>(s.person),
              static_cast<const void*>(s.test)})
            if (selected) {
                EXPECT_TRUE(live.count(selected));
            }
    }
};

} // namespace shell_testing
