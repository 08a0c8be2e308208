/*
 * Drives the user-variables window through its own entry points. A menu click opens it, and a
 * double click on a row opens the watch editor, whose modal answer is scripted. Each Step
 * refreshes the values. Definitions live in WatchTable, which outlives the window and is emptied
 * around every test. The checks read the grid as Cell(column, row), with the name in column 0, the
 * address in 1 and the value in 2.
 */
#include "simulator/ui/UnitViewSprem.h"

#include "gui/MdiFrame.h"
#include "simulator/ui/TextGrid.h"
#include "simulator/ui/ToolWindowsTestSupport.h"
#include "simulator/ui/UnitOrodjeWatches.h"
#include "tests/support/QtTestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace VantrelSIM {
namespace {

using testsupport::PumpUntil;

class UserVariablesWindow : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        WatchTable = {};
        Form->Uporabnikespremenljivke1Click();
        // The window must exist after the menu click; stopping here keeps Grid from being read
        // through a null pointer.
        ASSERT_NE(FormViewSprem, nullptr);
        Grid = FormViewSprem->StringGSpremen;
    }
    void TearDown() override {
        WatchTable = {};
        ToolWindowTest::TearDown();
    }
    // Defines row `row` through the editor, as a user does.
    void Define(int row, const char* name, const char* address, int size, int format, bool isSigned) {
        // Runs when the double click opens the editor modally. The size list picks the byte count,
        // with row 0 meaning one byte as the cases below use it. The format list picks the format,
        // and the two radio buttons pick signed or unsigned.
        OnModal = [&](QDialog&) {
            TFormOrodjeWatches* editor = FormOrodjeWatches;
            editor->EditIme->setText(name);
            editor->EditNaslov->setText(address);
            editor->ListBStBytov->setCurrentRow(size);
            editor->ListBFormat->setCurrentRow(format);
            (isSigned ? editor->RadioButton1 : editor->RadioButton2)->setChecked(true);
            editor->Button1->click();
            return 0;
        };
        // `row` counts from 1 while the grid counts from 0.
        Grid->setCurrentCell(row - 1, 0);
        emit Grid->cellDoubleClicked(row - 1, 0);
        // The callback refers to this call's arguments by reference, so it must not outlive the
        // call.
        OnModal = nullptr;
    }
    TextGrid* Grid = nullptr;
};

TEST_F(UserVariablesWindow, FormatsEachKindOfVariable) {
    const struct {
        const char* bytes[3];
        int size, format;
        bool isSigned;
        const char* shown;
    } cases[] = {
        {{"05"}, 0, 2, false, "+5"},
        {{"FB"}, 0, 2, true, "-5"},
        {{"7F"}, 0, 2, true, "+127"},
        {{"FB"}, 0, 2, false, "+251"},
        {{"FF", "FE"}, 1, 2, true, "-2"},
        {{"80", "00", "00"}, 2, 2, true, "-8388608"},
        {{"01", "02", "03"}, 2, 0, false, "$010203"},
        {{"A5"}, 0, 1, false, "%10100101"},
        {{"48", "69"}, 1, 3, false, " \" Hi \" "},
        {{"E8"}, 0, 3, false, " \" \u010D \" "},  // the sources' code page
    };
    // Each case reuses row 3 at $0080, and size n writes n+1 bytes. For example, FB read as a
    // signed byte is 251-256 = -5, and 80 00 00 read signed over three bytes is -2^23 = -8388608.
    for (const auto& c : cases) {
        for (int i = 0; i <= c.size; ++i) SetCell(static_cast<uint16_t>(0x0080 + i), c.bytes[i]);
        Define(3, "X", "0080", c.size, c.format, c.isSigned);
        Step();
        EXPECT_EQ(Grid->Cell(2, 2), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST_F(UserVariablesWindow, ShowsAVariableTheProgramChanges) {
    Define(1, "stevec", "0010", 0, 2, false);
    EXPECT_EQ(Grid->Cell(0, 0), "STEVEC");
    EXPECT_EQ(WatchTable[0].Name, "STEVEC");
    // INC $0010 twice
    LoadProgram(0x0100, {0x7C, 0x00, 0x10, 0x7C, 0x00, 0x10});
    Step(2);
    EXPECT_EQ(Grid->Cell(2, 0), "+2");
}

TEST_F(UserVariablesWindow, EditorSignRuleAndRemove) {
    TFormOrodjeWatches* editor = FormOrodjeWatches;
    // Format row 1 forces the unsigned button and disables the signed one. Going back to row 2
    // enables it again but leaves unsigned chosen.
    editor->ListBFormat->setCurrentRow(2);
    editor->RadioButton1->setChecked(true);
    editor->ListBFormat->setCurrentRow(1);
    EXPECT_TRUE(editor->RadioButton2->isChecked());
    EXPECT_FALSE(editor->RadioButton1->isEnabled());
    editor->ListBFormat->setCurrentRow(2);
    EXPECT_TRUE(editor->RadioButton1->isEnabled());
    EXPECT_TRUE(editor->RadioButton2->isChecked());

    Define(2, "B", "0020", 1, 1, false);
    Step();
    // WatchRow picks the second definition for the editor's remove button. Its name and value then
    // stay empty even after another step, while the stored entry still holds format 1.
    WatchRow = 2;
    editor->ButtonOdstrani->click();
    EXPECT_EQ(Grid->Cell(0, 1), "");
    EXPECT_EQ(Grid->Cell(2, 1), "");
    Step();
    EXPECT_EQ(Grid->Cell(2, 1), "");
    EXPECT_EQ(WatchTable[1].Format, 1);
}

TEST_F(UserVariablesWindow, AddressesStayInsideTheImage) {
    SetCell(0xFFFF, "12");
    SetCell(0x0000, "34");
    // Two bytes from $FFFF take the second one from $0000, so $12 followed by $34 shows as $1234.
    Define(1, "KONEC", "FFFF", 1, 0, false);
    FormViewSprem->RefreshView();
    EXPECT_EQ(Grid->Cell(2, 0), "$1234");
    // The editor and the grid take four hex digits at most.
    FormOrodjeWatches->EditNaslov->clear();
    // The g is dropped as a non-hex key, and the 5 is refused by the four-digit limit.
    QTest::keyClicks(FormOrodjeWatches->EditNaslov, "12g345");
    EXPECT_EQ(FormOrodjeWatches->EditNaslov->text(), "1234");
    Grid->setFocus();
    Grid->setCurrentCell(1, 1);
    // Letters come out upper-case and are cut at four.
    Type(Grid, "abcde");
    EXPECT_EQ(Grid->Cell(1, 1), "ABCD");
}

TEST_F(UserVariablesWindow, BadCellShowsOneMessageAndStopsTheRefresh) {
    Define(1, "A", "0010", 0, 0, false);
    Define(2, "B", "0011", 0, 0, false);
    SetCell(0x0010, "G1");
    SetCell(0x0011, "22");
    // With ToolButton2 checked, the bad hex in A's cell stops the refresh. It shows exactly one
    // message, Running() is false afterwards, and B in the next row gets no value.
    gui::Component(*Form, "ToolButton2")->setChecked(true);
    FormViewSprem->RefreshView();
    EXPECT_FALSE(Form->Running());
    EXPECT_EQ(Messages(), QStringList{"VantrelSIM|Neveljaven znak v HEX nizu"});
    EXPECT_EQ(Grid->Cell(2, 1), "");
}

TEST_F(UserVariablesWindow, DefinitionsOutliveTheWindow) {
    Define(4, "N", "0040", 0, 0, false);
    FormViewSprem->close();
    // Closing clears the global window pointer and removes the window from OpenWindowList.
    EXPECT_EQ(FormViewSprem, nullptr);
    EXPECT_TRUE(Form->OpenWindowList.isEmpty());
    SetCell(0x0040, "7E");
    Form->Uporabnikespremenljivke1Click();
    TextGrid* grid = FormViewSprem->StringGSpremen;
    // The reopened window rebuilds its rows from WatchTable.
    EXPECT_EQ(grid->Cell(0, 3), "N");
    EXPECT_EQ(grid->Cell(1, 3), "0040");
    // The value waits for the next step or reset, whether or not the window
    // is activated.
    EXPECT_EQ(grid->Cell(2, 3), "");
    ASSERT_TRUE(PumpUntil([&] { return FormViewSprem->isActiveWindow(); }));
    EXPECT_EQ(grid->Cell(2, 3), "");
    Form->Reset1Click();
    EXPECT_EQ(grid->Cell(2, 3), "$7E");
    FormViewSprem->close();
    Form->Uporabnikespremenljivke1Click();
    // A newly opened window again waits for a step; the one-byte NOP at $0100 is enough.
    EXPECT_EQ(FormViewSprem->StringGSpremen->Cell(2, 3), "");
    LoadProgram(0x0100, {0x01});  // NOP
    Step();
    EXPECT_EQ(FormViewSprem->StringGSpremen->Cell(2, 3), "$7E");
}

}  // namespace
}  // namespace VantrelSIM
