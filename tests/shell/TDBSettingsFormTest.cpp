/*
 * Drives the settings dialog against a real settings file: a case writes the file, builds a dialog
 * that fills its controls from it, changes controls, ends with OK or Cancel and reads the file
 * back through a new Settings object. The file has to be written before the dialog is constructed.
 * A table covers the stored values one by one, and separate tests cover the country list, the
 * weight check, cleared number edits and a file that can't be written. A second fixture switches
 * the default locale to German and types with simulated keys, since the reading of a number
 * depends on the locale and on the edit losing focus.
 */
#include "EditorTestSupport.h"

#include "classlib/widgets/TCSpinEdit.h"
#include "data/DBLMapper.h"
#include "shell/TDBSettingsForm.h"
#include "ui_TDBSettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using namespace editor_testing;
using classlib::MessageButton;
using classlib::TCSpinEdit;

class TDBSettingsFormTest : public SettingsTest {};

// One row of the dialog: a non-default value in the file, what the control then shows, a new
// value entered in the control, and that value read back from the written file.
struct Row {
    const char* name;
    // The whole content of the file, so keys not listed here are absent while the row runs.
    const char* ini;
    std::function<bool(TDBSettingsForm&)> shows;
    std::function<void(TDBSettingsForm&)> change;
    // Receives settings newly read from the file, never the dialog's own values.
    std::function<bool(const Settings&)> written;
};

// Compares the position in the list, not the button itself, so a changed order of the radio
// buttons is noticed.
bool Checked(const std::vector<QRadioButton*>& items, int index) {
    return TDBSettingsForm::ItemIndex(items) == index;
}

// Builds the table. In each row the stored value and the new one differ, so neither a control left
// unread nor a value left unwritten can pass by chance. Some rows show how a control maps to its
// key: SI Units=0 selects item 1, and checking item 0 stores true. The check weight row also ticks
// the weight check, because its edit is disabled otherwise.
std::vector<Row> Rows() {
    return {
        {"units", "[General]\nSI Units=0\n",
         [](auto& f) { return Checked(f.UnitsRadioGroupItems, 1); },
         [](auto& f) { f.UnitsRadioGroupItems[0]->setChecked(true); },
         [](const Settings& s) { return s.GetSIUnits(); }},
        {"country", "[General]\nCountry=Sweden\n",
         [](auto& f) { return f.Widgets().CountryComboBox->currentText() == "Sweden"; },
         [](auto& f) {
             // findText gives -1 for a name that isn't listed, which would select nothing;
             // "Norway" therefore has to be in the list.
             f.Widgets().CountryComboBox->setCurrentIndex(
                 f.Widgets().CountryComboBox->findText("Norway"));
         },
         [](const Settings& s) { return s.GetCountry() == "Norway"; }},
        {"backup path", "[BackupPath]\nPath=/srv/backups\n",
         [](auto& f) { return f.Widgets().backupDestinationEdit->text() == "/srv/backups"; },
         [](auto& f) { f.Widgets().backupDestinationEdit->setText("/media/usb/kyv"); },
         [](const Settings& s) { return s.GetBackupPath() == "/media/usb/kyv"; }},
        {"export name", "[Analysis]\nExport Subject Name=0\n",
         [](auto& f) { return !f.Widgets().SubjectNameCheckbox->isChecked(); },
         [](auto& f) { f.Widgets().SubjectNameCheckbox->setChecked(true); },
         [](const Settings& s) { return s.ExportSubjectName; }},
        {"calibration weight", "[Calibration]\nCalibrationWeight=50000\n",
         [](auto& f) { return f.Widgets().CalWeightSpinEdit->Text() == "50000"; },
         [](auto& f) { f.Widgets().CalWeightSpinEdit->SetText("25000"); },
         [](const Settings& s) { return s.GetCalibrationWeight() == 25000; }},
        {"calibration log", "[Calibration]\nLogFile=/var/tmp/cal.log\n",
         [](auto& f) { return f.Widgets().CalibrationLogEdit->text() == "/var/tmp/cal.log"; },
         [](auto& f) { f.Widgets().CalibrationLogEdit->setText("/home/me/calibration.log"); },
         [](const Settings& s) { return s.GetLogFile() == "/home/me/calibration.log"; }},
        {"start threshold", "[Analysis]\nStart Flight Threshold=12\n",
         [](auto& f) { return f.Widgets().FlightStartCSpinEdit->Text() == "12"; },
         [](auto& f) { f.Widgets().FlightStartCSpinEdit->SetText("7"); },
         [](const Settings& s) { return s.StartFlightThreshold == 7; }},
        {"end threshold", "[Analysis]\nEnd Flight Threshold=60\n",
         [](auto& f) { return f.Widgets().FlightEndCSpinEdit->Text() == "60"; },
         [](auto& f) { f.Widgets().FlightEndCSpinEdit->SetText("40"); },
         [](const Settings& s) { return s.EndFlightThreshold == 40; }},
        {"recruitment interval", "[Analysis]\nFRInterval=20\n",
         [](auto& f) {
             // This edit takes no typed text, so the row changes it by one step, from 20 to 21,
             // instead of setting a text.
             return f.Widgets().CSpinEdit1->Text() == "20" &&
                    !f.Widgets().CSpinEdit1->EditorEnabled();
         },
         [](auto& f) { f.Widgets().CSpinEdit1->stepBy(1); },
         [](const Settings& s) { return s.GetFRInterval() == 21; }},
        {"peak power", "[Analysis]\nMax Power Formula=2\n",
         [](auto& f) { return Checked(f.MaxPowerRadioGroupItems, 2); },
         [](auto& f) { f.MaxPowerRadioGroupItems[3]->setChecked(true); },
         [](const Settings& s) { return s.GetMaxPowerFormula() == 3; }},
        {"average power", "[Analysis]\nAverage Power Formula=1\n",
         [](auto& f) { return Checked(f.AvgPowerFormulaRadioGroupItems, 1); },
         [](auto& f) { f.AvgPowerFormulaRadioGroupItems[2]->setChecked(true); },
         [](const Settings& s) { return s.GetAveragePowerFormula() == 2; }},
        {"weight check", "[Test]\nUse Weight Check=1\n",
         [](auto& f) { return f.Widgets().WeightCheckBox->isChecked(); },
         [](auto& f) { f.Widgets().WeightCheckBox->setChecked(false); },
         [](const Settings& s) { return !s.GetUseWeightCheck(); }},
        {"check weight", "[Test]\nUse Weight Check=1\n[Calibration]\nCheck Weight=800\n",
         [](auto& f) { return f.Widgets().WeightCheckCSpinEdit->Text() == "800"; },
         [](auto& f) { f.Widgets().WeightCheckCSpinEdit->SetText("1200"); },
         [](const Settings& s) { return s.GetCheckWeight() == 1200; }},
        {"countdown", "[Test]\nCountdown=5\n",
         [](auto& f) { return f.Widgets().CountdownCSpinEdit->Text() == "5"; },
         [](auto& f) { f.Widgets().CountdownCSpinEdit->SetText("12"); },
         [](const Settings& s) { return s.Countdown == 12; }},
        {"save automatically", "[Test]\nSave Test Automatically=1\n",
         [](auto& f) { return f.Widgets().SaveAutomaticallyCheckBox->isChecked(); },
         [](auto& f) { f.Widgets().SaveAutomaticallyCheckBox->setChecked(false); },
         [](const Settings& s) { return !s.SaveTestAutomatically; }},
        {"remember weight", "[Test]\nRemember Weight=1\n",
         [](auto& f) { return f.Widgets().RememberWeightCheckbox->isChecked(); },
         [](auto& f) { f.Widgets().RememberWeightCheckbox->setChecked(false); },
         [](const Settings& s) { return !s.RememberWeight; }},
        {"repeat jump", "[Test]\nVudud Repeat Jump=1\n",
         [](auto& f) { return f.Widgets().ForceRepeatJump->isChecked(); },
         [](auto& f) { f.Widgets().ForceRepeatJump->setChecked(false); },
         [](const Settings& s) { return !s.VududRepeatJump; }},
    };
}

// Runs each row twice from the same file content, once ending with OK and once with Cancel.
TEST_F(TDBSettingsFormTest, EveryRowShowsItsStoredValueWritesANewOneAndCancelWritesNothing) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        WriteSettings(row.ini);
        {
            TDBSettingsForm form;
            EXPECT_TRUE(row.shows(form));
            row.change(form);
            form.BitBtn1Click();
            EXPECT_EQ(form.result(), QDialog::Accepted);
        }
        // A new object reads the file, so the value has gone to disk and back and isn't just the
        // one left in memory.
        Settings written(File());
        EXPECT_TRUE(row.written(written));

        // OK has changed the file, so the stored value is put back before the Cancel run.
        WriteSettings(row.ini);
        // Bytes are compared rather than values, so even a rewrite with the same settings but
        // another layout would be noticed.
        const std::string before = ReadBytes(File());
        {
            TDBSettingsForm form;
            // The control is changed first, so that Cancel has something to discard.
            row.change(form);
            form.Widgets().BitBtn2->click();
            EXPECT_EQ(form.result(), QDialog::Rejected);
        }
        EXPECT_EQ(ReadBytes(File()), before);
    }
}

TEST_F(TDBSettingsFormTest, WithoutACountryKeyFinlandIsSelected) {
    TDBSettingsForm form;
    // Expects the display name the mapper gives for Finland, since the list shows display names.
    EXPECT_EQ(form.Widgets().CountryComboBox->currentText().toStdString(),
              DBLMapper::Instance().GetDisplayName("Finland"));
    // An index of 0 or more means that the text is an entry of the list and not merely text in the
    // edit.
    EXPECT_GE(form.SelectedCountry(), 0);
    // The list holds the display names, sorted.
    ASSERT_EQ(form.Widgets().CountryComboBox->count(),
              static_cast<int>(DBLMapper::Instance().DisplayNames().size()));
    // Compares neighbours as UTF-8 bytes. Equal names would pass, and a list with fewer than two
    // entries skips the loop.
    for (int i = 1; i < form.Widgets().CountryComboBox->count(); ++i)
        EXPECT_LE(form.Widgets().CountryComboBox->itemText(i - 1).toStdString(),
                  form.Widgets().CountryComboBox->itemText(i).toStdString());
}

TEST_F(TDBSettingsFormTest, ACountryTheListDoesNotHoldIsKept) {
    WriteSettings("[General]\nCountry=Atlantis\n");
    {
        TDBSettingsForm form;
        // -1 stands for a text that matches no entry. The dialog must not replace it with another
        // country, so OK writes the same name back.
        EXPECT_EQ(form.SelectedCountry(), -1);
        form.BitBtn1Click();
    }
    EXPECT_EQ(Settings(File()).GetCountry(), "Atlantis");
    // OK also updates the copy kept in memory, which has to agree with the file.
    EXPECT_EQ(DBTools::CachedPreferredCountry, "Atlantis");
}

TEST_F(TDBSettingsFormTest, ACountryTypedInAnyCaseIsTheListsEntry) {
    TDBSettingsForm form;
    // Sets only the text and picks no entry. OK must find the entry regardless of case and store
    // its spelling, "Norway", not the typed one.
    form.Widgets().CountryComboBox->setEditText("norway");
    form.BitBtn1Click();
    EXPECT_EQ(Settings(File()).GetCountry(), "Norway");
}

TEST_F(TDBSettingsFormTest, UntickingTheWeightCheckDisablesItsEditAndStillWritesItsValue) {
    // Both keys are needed: the tick enables the edit, and 800 is the value that must survive.
    WriteSettings("[Test]\nUse Weight Check=1\n[Calibration]\nCheck Weight=800\n");
    TDBSettingsForm form;
    EXPECT_TRUE(form.Widgets().WeightCheckCSpinEdit->isEnabled());
    form.Widgets().WeightCheckBox->setChecked(false);
    EXPECT_FALSE(form.Widgets().WeightCheckCSpinEdit->isEnabled());
    form.BitBtn1Click();
    Settings written(File());
    EXPECT_FALSE(written.GetUseWeightCheck());
    // Disabling the edit doesn't drop its number, so it is there again when the check is next
    // switched on.
    EXPECT_EQ(written.GetCheckWeight(), 800);
}

TEST_F(TDBSettingsFormTest, TheFourCheckedEditsShowAClearedTextAsZeroAndKeepAnyOtherText) {
    // Pointers to members rather than widgets, because each text gets a new dialog and the edit
    // doesn't exist until then.
    const std::pair<TCSpinEdit * Ui::TDBSettingsForm::*, const char*> edits[] = {
        {&Ui::TDBSettingsForm::WeightCheckCSpinEdit, "check weight"},
        {&Ui::TDBSettingsForm::CountdownCSpinEdit, "countdown"},
        {&Ui::TDBSettingsForm::FlightStartCSpinEdit, "start threshold"},
        {&Ui::TDBSettingsForm::FlightEndCSpinEdit, "end threshold"},
    };
    // Pairs of text set and text shown. Only the empty text and the leading zeros change; "-5" and
    // "1,5" stay as they are, because an unsuitable value is refused at OK and not corrected while
    // it is entered.
    const std::pair<const char*, const char*> shown[] = {
        {"", "0"}, {"007", "7"}, {"abc", "abc"}, {"12a", "12a"}, {"1,5", "1,5"}, {"-5", "-5"}};
    for (const auto& [edit, name] : edits) {
        SCOPED_TRACE(name);
        for (const auto& [text, after] : shown) {
            // A new dialog for each text, so no result depends on the text set before it.
            TDBSettingsForm form;
            (form.Widgets().*edit)->SetText(text);
            EXPECT_EQ((form.Widgets().*edit)->Text(), after) << text;
        }
    }
}

TEST_F(TDBSettingsFormTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheValuesStillApply) {
    // Built while the settings file is still in its ordinary state; the file is replaced by a
    // folder only afterwards, so the failure concerns writing alone.
    TDBSettingsForm form;
    form.Widgets().CountdownCSpinEdit->SetText("9");
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::remove(File());
    std::filesystem::create_directory(File());
    Responder().Answer(MessageButton::Ok);
    form.BitBtn1Click();
    // Asserted, because the lines below read the first message and must not do so on an empty
    // list.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Error);
    EXPECT_NE(Responder().Shown()[0].text.find(File().string()), std::string::npos);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The value is applied in memory although the file couldn't take it, so it counts until the
    // program ends.
    EXPECT_EQ(Settings::Instance().Countdown, 9);
}

// The dialog in the German locale, used with the keyboard and the mouse: a value typed into a
// checked edit is stored as typed, or refused at OK with its field and range named; the
// dialog then stays open on that field and nothing is written.
class TDBSettingsFormTypingTest : public SettingsTest {
protected:
    // The locale is set after the base set-up and before a test builds its dialog, because a
    // QLocale made earlier keeps the locale it was made with.
    void SetUp() override {
        SettingsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        // The default locale belongs to the whole process; left as German it would change how
        // later tests read numbers.
        QLocale::setDefault(kept_);
        SettingsTest::TearDown();
    }

    // Finds the tab page that contains the edit, at whatever depth. The result is null if the edit
    // is on none of the three pages.
    static QWidget* PageOf(TDBSettingsForm& form, QWidget* edit) {
        for (QWidget* page :
             {form.Widgets().TabSheet1, form.Widgets().TabSheet4, form.Widgets().TestTabSheet})
            if (page->isAncestorOf(edit))
                return page;
        return nullptr;
    }

    // Shows the dialog on the page of the edit, types the keys over the edit's text and
    // clicks OK with the mouse (so that the edit loses the focus first).
    static void TypeAndClickOK(TDBSettingsForm& form, TCSpinEdit* edit, const QString& keys) {
        form.show();
        form.activateWindow();
        // Lets the window become active, without which the edit can't get the keyboard focus.
        QApplication::processEvents();
        // The page comes before the focus: a widget on a hidden page doesn't receive it.
        form.Widgets().PageControl1->setCurrentWidget(PageOf(form, edit));
        edit->setFocus(Qt::TabFocusReason);
        // Selecting and deleting the old text first keeps the typed keys from being joined to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, keys);
        QTest::mouseClick(form.Widgets().BitBtn1, Qt::LeftButton);
    }

private:
    // A default-constructed QLocale copies the current default. The fixture is constructed before
    // SetUp runs, so this holds the locale from before the switch to German.
    QLocale kept_;
};

TEST_F(TDBSettingsFormTypingTest, ANumberInItsRangeIsStoredAsTyped) {
    struct Case {
        const char* keys;
        // Names the edit before there is a dialog; it is applied to each row's own dialog in the
        // loop.
        TCSpinEdit* Ui::TDBSettingsForm::*edit;
        std::function<int(const Settings&)> written;
        int value;
    };
    const auto calibration = [](const Settings& s) { return s.GetCalibrationWeight(); };
    // In German the point separates thousands, so "20.000" is 20000 and "1.500" is 1500. The
    // values 1000 and 300000 are the two ends of the calibration range and 2 is the lowest
    // countdown, so the limits themselves must be accepted.
    const Case cases[] = {
        {"20.000", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration, 20000},
        {"1.000", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration, 1000},
        {"300000", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration, 300000},
        {"2", &Ui::TDBSettingsForm::CountdownCSpinEdit,
         [](const Settings& s) { return s.Countdown; }, 2},
        {"1.500", &Ui::TDBSettingsForm::WeightCheckCSpinEdit,
         [](const Settings& s) { return s.GetCheckWeight(); }, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Ticks the weight check, because the row for its edit can only type into an enabled one.
        WriteSettings("[Test]\nUse Weight Check=1\n");
        TDBSettingsForm form;
        TypeAndClickOK(form, form.Widgets().*c.edit, c.keys);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(Responder().Shown().empty());
        EXPECT_EQ(c.written(Settings(File())), c.value);
    }
}

TEST_F(TDBSettingsFormTypingTest, ANumberOutsideItsRangeOrNoNumberIsRefusedWhereItIsTyped) {
    struct Case {
        const char* keys;
        TCSpinEdit* Ui::TDBSettingsForm::*edit;
        // %1 is replaced by the typed keys, so the message must quote the text exactly as entered.
        const char* message;
    };
    const char* calibration = "The calibration weight must be a whole number from 1000 to "
                              "300000 grams; \"%1\" is not.";
    // The rows cover no number, a decimal comma, a misplaced thousands point ("1.0"), a number too
    // large for a 32-bit int, and values just outside a range: 999 below 1000, 1 below 2 and 1001
    // above 1000.
    const Case cases[] = {
        {"abc", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"0", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"12,5", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"9999999999", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"999", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"1.0", &Ui::TDBSettingsForm::CalWeightSpinEdit, calibration},
        {"1", &Ui::TDBSettingsForm::CountdownCSpinEdit,
         "The countdown before a jump must be a whole number from 2 to 10000 s; \"%1\" is not."},
        {"1,5", &Ui::TDBSettingsForm::WeightCheckCSpinEdit,
         "The weight check must be a whole number from 0 to 10000 grams; \"%1\" is not."},
        {"1001", &Ui::TDBSettingsForm::FlightEndCSpinEdit,
         "The end flight threshold must be a whole number from 0 to 1000 N; \"%1\" is not."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The countdown of 5 is a known value to check for afterwards; the tick enables the weight
        // edit for its row.
        WriteSettings("[Test]\nUse Weight Check=1\nCountdown=5\n");
        const std::string before = ReadBytes(File());
        TDBSettingsForm form;
        TCSpinEdit* edit = form.Widgets().*c.edit;
        Responder().Answer(MessageButton::Ok);
        TypeAndClickOK(form, edit, c.keys);
        // The dialog is still open, so it has no final result yet; it only must not have been
        // accepted.
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        // The typed text stands, on its page, with the focus.
        EXPECT_EQ(edit->Text(), c.keys);
        EXPECT_EQ(form.Widgets().PageControl1->currentWidget(), PageOf(form, edit));
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{QString(c.message).arg(c.keys).toStdString()});
        EXPECT_EQ(ReadBytes(File()), before);
        // Refusing one field must also leave the settings in memory alone, not just the file.
        EXPECT_EQ(Settings::Instance().Countdown, 5);
        form.close();
        // Clears the message and any unused answer before the next row queues its own.
        Responder().Reset();
    }
}

} // namespace
