#pragma once

// A test comparison view without a database: grids filled with cells that name their grid, row
// and column, a few chart points, and the captions a comparison shows. The reports only copy
// what the view shows, so every printed line can be traced to its cell.

#include "charting/ChartWidget.h"
#include "charting/PointSeries.h"
#include "common/PdfText.h"
#include "comparison/TComparisonForm.h"
#include "reporting/Report.h"
#include "ui_TComparisonForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace comparison_report_testing {

// The cell of a grid: "<grid letter><row>.<column>"; column 0 holds the row number from 1.
inline std::string Cell(char grid, int row, int column) {
    if (column == 0)
        return std::to_string(row + 1);
    std::string cell(1, grid);
    cell += std::to_string(row);
    cell += '.';
    cell += std::to_string(column);
    return cell;
}

inline void Fill(QTableWidget& grid, char letter, int rows, int columns) {
    grid.setColumnCount(columns);
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QString::fromStdString(Cell(letter, r, c))));
}

// A view of `rows` tests of the kind: data grid 'd', recruitment 'm', drop 'f', elasticity 'e'.
inline std::unique_ptr<comparison::TComparisonForm> MakeView(int kind, int rows) {
    auto view = std::make_unique<comparison::TComparisonForm>(nullptr);
    view->CompareKind = static_cast<comparison::ComparisonKind>(kind);
    view->Widgets().TypeLabel->setText(kind == 2   ? "Drop"
                                       : kind == 3 ? "Elasticity"
                                                   : "Counter Movement");
    view->Widgets().OwnerLabel->setText("Group:");
    view->Widgets().FromLabel->setText("Runners");
    view->Widgets().MaxFRLabel->setText("Max (50ms)");
    {
        // The view without rows has no graph choices to redraw the chart by.
        const QSignalBlocker quiet(view->Widgets().SortComboBox);
        view->Widgets().SortComboBox->addItems({"JH by Takeoff Velocity", "JH by Flight Time"});
        view->Widgets().SortComboBox->setCurrentIndex(1);
    }
    if (kind == 3) {
        Fill(*view->Widgets().ElasticStringGrid, 'e', rows, 6);
    } else {
        Fill(*view->Widgets().DataStringGrid, 'd', rows, kind == 2 ? 15 : 19);
        Fill(*view->Widgets().RecrStringGrid, 'm', rows, kind == 2 ? 4 : 11);
        if (kind == 2)
            Fill(*view->Widgets().DropStringGrid, 'f', rows, 6);
    }
    charting::Chart& chart = view->Widgets().CompareChart->Model();
    chart.BottomAxis().SetMinMax(0.5, rows + 0.5);
    chart.LeftAxis().SetMinMax(20, 60);
    chart.LeftAxis().SetTitle("Jump Height [cm]");
    for (int i = 0; i < std::min(rows, 200); ++i)
        view->PointSeries()->AddXY(i + 1, 30 + (i % 7) * 3);
    view->HighLightSeries()->AddXY(1, 30);
    return view;
}

// Checks the radio button of the group without the rebuild a user's click starts.
inline void Check(QButtonGroup* group, int id) {
    const QSignalBlocker quiet(group);
    group->button(id)->setChecked(true);
}

inline std::vector<std::string> AllTexts(const reporting::Report& report) {
    std::vector<std::string> texts;
    for (int page = 0; page < report.PageCount(); ++page)
        for (const std::string& text : report.PageTexts(page))
            texts.push_back(text);
    return texts;
}

inline int Count(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

using testing_support::PdfText;

// The PNG pages of a PDF in the screenshot folder, when PEXIL_SCREENSHOT_DIR names one.
inline void SaveScreenshots(const std::filesystem::path& pdf, const std::string& name) {
    const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR");
    if (!folder)
        return;
    QProcess process;
    process.start("pdftoppm",
                  {"-png", "-r", "80", QString::fromStdString(pdf.string()),
                   QString::fromStdString((std::filesystem::path(folder) / name).string())});
    process.waitForFinished(60000);
}

} // namespace comparison_report_testing
