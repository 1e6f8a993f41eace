#pragma once

#include "data/CaKyvConvertForm.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TDBConvertForm;
}

// The options and progress of the import of a database in the earlier Paradox format: groups and
// persons are always imported, the tests when their box is ticked (ticking it ticks the groups
// too). Convert ends the modal dialog with OK; the browser then shows it again without being
// modal while the import reports its steps and progress through it.
//
// Created, shown and destroyed by the browser's import command. User-interface thread only.
class TDBConvertForm : public QDialog, public CaKyvConvertForm {
    Q_OBJECT

public:
    explicit TDBConvertForm(QWidget* owner);
    ~TDBConvertForm() override;

    // The import's status line, repainted at once.
    void ShowConversionStatus(const std::string& text) override;
    // The bar at the position of the maximum, the maximum first when it is below the position,
    // so that the bar never clips the position; repainted at once.
    void ShowConversionProgress(int position, int maximum) override;
    // Keeps the line for the browser's report after the import.
    void ReportConversionProblem(const std::string& text) override;
    // What the import could not read, in the order reported.
    const std::vector<std::string>& ConversionProblems() const { return problems_; }

    // Handlers.
    void ConvertButtonClick();
    void GroupsCheckBoxClick();
    void OtherCheckBoxClick();

    // The widgets as the form's .ui file names them (callers include "ui_TDBConvertForm.h").
    const Ui::TDBConvertForm& Widgets() const { return *ui_; }

private:
    std::unique_ptr<Ui::TDBConvertForm> ui_;
    std::vector<std::string> problems_;
};
