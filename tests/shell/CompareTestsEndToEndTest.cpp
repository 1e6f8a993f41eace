// The program on the simulator, as a new user tries the comparison: three counter movement tests
// measured for a person, Compare > Counter Movement Tests lists them in the lower panel, its
// report previews and prints, and Analyze opens the selected one.

#include "EndToEndFixture.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "common/WhenShown.h"

#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonForm.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"
#include "ui_TComparisonForm.h"
#include "views/CAnalyzeCtrl.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace shell_testing;

using testing_support::WhenShown;

class CompareTestsEndToEndTest : public EndToEndTest {};

TEST_F(CompareTestsEndToEndTest, ThreeMeasuredTestsComparedAndTheSelectedOneAnalysed) {
    StartSeeded();
    ASSERT_EQ(form->PlatformReady, 1);
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    const double heights[] = {0.28, 0.33, 0.30};
    for (int i = 0; i < 3; ++i)
        MeasureCounterMovement(std::string("CMJ ") + std::to_string(i + 1), heights[i]);
    ASSERT_EQ(ContentsCaptions().size(), 3u);

    ASSERT_TRUE(form->TrainerToolButton->isEnabled());
    ASSERT_TRUE(form->Compare1->isEnabled());
    form->CounterMovementTests1->trigger();
    auto* comparison = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
    ASSERT_NE(comparison, nullptr);
    QPointer<comparison::TComparisonForm> view = comparison->ComparisonView();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), Form().LowerPanel());
    EXPECT_TRUE(view->isVisibleTo(form.get()));
    ASSERT_EQ(view->Widgets().DataStringGrid->rowCount(), 3);
    std::vector<std::string> names;
    for (int r = 0; r < 3; ++r)
        names.push_back(view->Widgets().DataStringGrid->item(r, 1)->text().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"CMJ 1", "CMJ 2", "CMJ 3"}));
    // The second jump was the highest: its row shows the greatest height.
    EXPECT_GT(view->Widgets().DataStringGrid->item(1, 4)->text().toDouble(),
              view->Widgets().DataStringGrid->item(2, 4)->text().toDouble());
    EXPECT_TRUE(form->ExportDataItem->isEnabled());
    ASSERT_TRUE(form->PrintItem->isEnabled());
    ASSERT_TRUE(form->PrintPreviewItem->isEnabled());

    // Print Preview shows the report of the three tests; Print writes it (to a PDF file in
    // place of the printer).
    int pages = 0;
    WhenShown<reporting::TReportPreviewForm>([&](reporting::TReportPreviewForm& preview) {
        for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 2; ++i)
            QTest::qWait(10);
        pages = preview.QRPreview->PageCount();
        preview.ToolButton11Click();
    });
    form->PrintPreviewItem->trigger();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const testing_support::TempDir dir;
    QPrinter& printer = reporting::ReportPrinter::Printer();
    const std::filesystem::path pdf = dir / "comparison.pdf";
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // The message that says where the report went.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    form->PrintItem->trigger();
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const std::string printed = pdftotext.readAllStandardOutput().toStdString();
    EXPECT_NE(printed.find("Comparison Report"), std::string::npos);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(printed.find(view->Widgets().DataStringGrid->item(r, 4)->text().toStdString()),
                  std::string::npos)
            << r;

    view->Widgets().DataStringGrid->setCurrentCell(1, 0);
    view->Widgets().AnalyzeBitBtn->click();
    auto* analysis = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(analysis->JumpTest(), nullptr);
    EXPECT_EQ(analysis->JumpTest()->Name(), "CMJ 2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());

    // A comparison that finds too few tests leaves the analysis in place.
    Responder().Answer(classlib::MessageButton::Ok);
    form->DropTests1->trigger();
    EXPECT_EQ(Responder().ShownTexts().back(), "Not enough tests to compare!");
    EXPECT_EQ(Controller().LowerController(), analysis);
    // The tool button runs the comparison chosen last.
    Responder().Answer(classlib::MessageButton::Ok);
    form->TrainerToolButton->click();
    EXPECT_EQ(Controller().LowerController(), analysis);
    // Where the print went, and the two comparisons refused.
    EXPECT_EQ(Responder().Shown().size(), 3u);
}

// The comparison reads the stored records themselves: a reload, which replaces them, and the
// removal of a record close it first, so no later click reaches a freed record. The reload opens
// it again from the records loaded now.
TEST_F(CompareTestsEndToEndTest, AReloadReopensAndARemovalClosesTheComparison) {
    StartSeeded();
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    for (int i = 0; i < 3; ++i)
        MeasureCounterMovement(std::string("CMJ ") + std::to_string(i + 1), 0.28 + 0.02 * i);
    const auto compare = [&] {
        form->CounterMovementTests1->trigger();
        auto* ctrl = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
        return QPointer<comparison::TComparisonForm>(ctrl ? ctrl->ComparisonView() : nullptr);
    };
    QPointer<comparison::TComparisonForm> view = compare();
    ASSERT_FALSE(view.isNull());
    Form().RefreshSpeedButtonClick();
    EXPECT_TRUE(view.isNull());
    auto* reopened = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->ComparisonView(), nullptr);
    EXPECT_EQ(reopened->ComparisonView()->RowCount(), 3);
    EXPECT_TRUE(form->ExportDataItem->isEnabled());

    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    view = compare();
    ASSERT_FALSE(view.isNull());
    ClickContentsEntry("CMJ 3");
    Responder().Answer(classlib::MessageButton::Yes);
    form->DeleteToolButton->click();
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"CMJ 1", "CMJ 2"}));
    EXPECT_EQ(Controller().LowerController(), nullptr);
    EXPECT_TRUE(view.isNull());
    // Compared again, the two tests that are left.
    view = compare();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->RowCount(), 2);
}

} // namespace
