#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class CKyvBDataManager;
class CKyvFElasticityTest;
class CKyvFTest;
class CKyvPerson;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Ui {
class TCreateElasticForm;
}

// The elasticity composer: builds an elasticity test from one stored counter movement test and
// one stored squat test of a person, names it through the save dialog and stores it.
//
// Created by the application shell with the person selected in the database tree and an
// elasticity test it made beforehand (Type 3, TypeName "Elasticity"); shown modally and
// destroyed by the shell, which afterwards shows the test when the composer ended with OK. The
// composer owns neither the test, the person nor the data manager; the tests it lists belong
// to the data manager. User-interface thread only.
class TCreateElasticForm : public QDialog {
    Q_OBJECT

public:
    TCreateElasticForm(QWidget* owner, CKyvBDataManager* dataManager,
                       CKyvFElasticityTest* elasticityTest, CKyvPerson* person);
    ~TCreateElasticForm() override;

    int ShowModal() { return exec(); }
    // The data manager's stored copy of the composed test once it was saved, else null.
    CKyvFElasticityTest* StoredTest() const { return storedTest_; }

    // The widgets as the form's .ui file names them (callers include "ui_TCreateElasticForm.h").
    const Ui::TCreateElasticForm& Widgets() const { return *ui_; }

    CKyvPerson* Person() const { return person_; }
    CKyvFTest* SelectedCounterTest() const { return counterTest_; }
    CKyvFTest* SelectedSquatTest() const { return squatTest_; }
    const std::vector<CKyvFTest*>& CounterTests() const { return counterTests_; }
    const std::vector<CKyvFTest*>& SquatTests() const { return squatTests_; }

    // Event handlers.
    void FormShow();
    void SelectPersonBitBtnClick();
    void TestsPageControlChange();
    void ListViewChange();
    void ListDoubleClick();
    void SelectCounterClick();
    void SelectSquatClick();
    void CreateBitBtnClick();
    void CloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TCreateElasticForm> ui_;

    CKyvFElasticityTest* storedTest_ = nullptr;
    struct SelectionRow {
        QLabel* groupImage;
        QLabel* groupLabel;
        QLabel* personImage;
        QLabel* personLabel;
        QLabel* testImage;
        QLabel* testLabel;
    };

    void ConnectHandlers();
    // The person's counter movement and squat tests, the lists and the person's name.
    void LoadTests(CKyvPerson* person);
    // Fills the list of the active page only; the other is emptied.
    void FillTestLists();
    void ShowSelection();
    static void ShowSelectionRow(const SelectionRow& row, const CKyvFTest* test);
    void PickPerson();
    // The test of a list's selected row; null without one.
    static CKyvFTest* SelectedTestOf(const QTreeWidget* list);
    void EnableCreateWhenComplete();

    CKyvBDataManager* dataManager_;
    CKyvFElasticityTest* elasticityTest_;
    CKyvPerson* person_;
    std::vector<CKyvFTest*> counterTests_;
    std::vector<CKyvFTest*> squatTests_;
    CKyvFTest* counterTest_ = nullptr;
    CKyvFTest* squatTest_ = nullptr;
};
