#pragma once

// The synchronisation dialog's fixture: the program started on the browser's seeded database,
// a second database file beside it, a description of a database that leaves the IDs out (two
// files never share them), and a script that answers the password window.

#include "BrowserFixture.h"

#include "common/RecordFactory.h"
#include "shell/TEnterPassword.h"
#include "shell/TSyncForm.h"
#include "ui_TEnterPassword.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <deque>
#include <optional>
#include <sstream>

namespace shell_testing {

// One line per record, sorted, naming records by their contents: groups by name, persons by
// group and name, tests by person, name, kind and time with the number of their recordings in
// the file, elasticity tests with the names of their parts, baselines with their ratio.
inline std::string ContentsOf(const std::string& path, const char* key = nullptr) {
    auto database = std::make_unique<CKyvDatabase_SQLite>("probe");
    if (key)
        database->SetKey(key, static_cast<int>(std::string(key).size()));
    EXPECT_TRUE(database->Open(path));
    CKyvBDataManager m(std::move(database));
    std::vector<std::string> lines;
    for (CKyvGroup* g = m.FirstGroup(); g; g = m.NextGroup()) {
        lines.push_back("G " + g->Name() + "|" + g->ContactLastName());
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
            const std::string who = g->Name() + "/" + p->LastName() + " " + p->FirstName();
            lines.push_back("P " + who + "|" + p->CustomID());
            std::vector<CKyvFTest*> tests;
            for (CKyvFTest* t = m.FirstTest(p); t; t = m.NextTest())
                tests.push_back(t);
            for (CKyvFTest* t : tests) {
                m.LoadTestPerformances(*t);
                std::ostringstream line;
                line.precision(17);
                line << "T " << who << "|" << t->Name() << "|" << t->Type() << "|" << t->Created()
                     << "|recordings " << t->Performances().size();
                lines.push_back(line.str());
            }
            for (CKyvFElasticityTest* e = m.FirstElasticityTest(p); e; e = m.NextElasticityTest())
                lines.push_back("E " + who + "|" + e->Name() + "|" +
                                (e->CounterTest() ? e->CounterTest()->Name() : "-") + "+" +
                                (e->SquatTest() ? e->SquatTest()->Name() : "-"));
            std::vector<CKyvFGDATest*> gdas;
            for (CKyvFGDATest* d = m.FirstGDATest(p); d; d = m.NextGDATest())
                gdas.push_back(d);
            for (CKyvFGDATest* d : gdas) {
                m.LoadGDATestPerformances(*d);
                lines.push_back("D " + who + "|" + d->Name() + "|recordings " +
                                std::to_string(d->Performances().size()));
            }
            CKyvFlightContractionBaseline baseline;
            baseline.SetPerson(p);
            if (m.GetBaseline(baseline)) {
                std::ostringstream line;
                line << "B " << who << "|" << baseline.Ratio();
                lines.push_back(line.str());
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Answers each password window from the script as it is shown (a text is typed and OK clicked,
// nothing closes the window) and counts the questions; a question beyond the script fails the
// test and is cancelled, so that nothing hangs.
class PasswordScript {
public:
    explicit PasswordScript(std::deque<std::optional<std::string>> answers)
        : answers_(std::move(answers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<TEnterPassword*>(QApplication::activeModalWidget());
            if (!window)
                return;
            ++asked;
            if (answers_.empty()) {
                ADD_FAILURE() << "an unexpected password question";
                window->reject();
                return;
            }
            const std::optional<std::string> answer = answers_.front();
            answers_.pop_front();
            if (!answer) {
                window->reject();
                return;
            }
            window->Widgets().PassEdit->setText(QString::fromStdString(*answer));
            window->Widgets().OKBtn->click();
        });
        timer_.start();
    }
    ~PasswordScript() { EXPECT_TRUE(answers_.empty()) << answers_.size() << " answers unused"; }

    int asked = 0;

private:
    QTimer timer_;
    std::deque<std::optional<std::string>> answers_;
};

class SyncTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        otherPath = (dataHome.Path() / "KyvDB30" / "other.s3db").string();
        StartSeeded();
    }
    void TearDown() override {
        TSyncForm::SetFileChooser({});
        BrowserTest::TearDown();
    }

    // The program again on new files.
    void Restart() {
        TearDown();
        for (const std::string& file : {databasePath, otherPath})
            std::filesystem::remove(file);
        SetUp();
    }

    // Writes the other file through a manager of its own; `key` enciphers it.
    template <class Fill>
    void MakeOther(Fill fill, const std::string& path = {}, const std::string& key = {}) {
        auto database = std::make_unique<CKyvDatabase_SQLite>("writer");
        if (!key.empty())
            database->SetKey(key.data(), static_cast<int>(key.size()));
        ASSERT_TRUE(database->Open(path.empty() ? otherPath : path));
        CKyvBDataManager manager(std::move(database));
        fill(manager);
    }

    // A group "Throwers" with "Dahl Eva", who has three jump tests with recordings.
    static void Throwers(CKyvBDataManager& manager) {
        CKyvGroup* group = AddGroup(manager, "Throwers", 45003);
        CKyvPerson* eva = AddPerson(manager, group, "Dahl", "Eva", "F", 0.6);
        for (int i = 0; i < 3; ++i) {
            CKyvFTest test = dmtest::MakeJumpTest(eva, TestKind::CounterMovement,
                                                  "Throw " + std::to_string(i), 2);
            test.SetCreated(45100 + i);
            ASSERT_NE(manager.AddTest(test), nullptr);
        }
    }

    // A dialog over this database with the other file open in it.
    std::unique_ptr<TSyncForm> DialogOnOther() {
        auto dialog = std::make_unique<TSyncForm>(nullptr, &Manager());
        dialog->OpenDatabase(otherPath);
        EXPECT_NE(dialog->OtherDataManager(), nullptr);
        return dialog;
    }

    std::string ThisContents() { return ContentsOf(databasePath); }
    std::string OtherContents() { return ContentsOf(otherPath); }

    std::string otherPath;
};

} // namespace shell_testing
