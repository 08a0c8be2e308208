// The simulator's shell driven through its real widgets: open, reset, step,
// run, breakpoints, interrupts, memory commands, find and settings.
#include "simulator/ui/Main.h"
#include "gui/DialogAnswers.h"
#include "gui/MdiFrame.h"
#include "gui/StandardDialogs.h"
#include "simulator/Hc11.h"
#include "simulator/ui/Childwin.h"
#include "simulator/ui/SampleListing.h"
#include "simulator/ui/TextGrid.h"
#include "simulator/ui/ToolWindow.h"
#include "simulator/ui/UnitCPUreg.h"
#include "simulator/ui/UnitNaslovi.h"
#include "simulator/ui/UnitPisava.h"
#include "simulator/ui/UnitRegistri.h"
#include "simulator/ui/UnitResetVekt.h"
#include "simulator/ui/UnitSklad.h"
#include "simulator/ui/UnitViewSprem.h"
#include "simulator/ui/UnitVrata.h"
#include "tests/support/QtTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace VantrelSIM {
namespace {

using testsupport::PumpUntil;

// Drives the simulator's main frame through its real slots, actions and widgets, and checks the
// CPU registers, memory cells, listing selection and status panels that result. Each test gets a
// fresh temporary folder holding a sample listing and object file, with the working directory set
// to it before CreateSimulatorForms builds the frame and its child forms. The fixture answers
// every modal dialog and message box itself, and the reset-vector dialog takes the row the test
// asked for. PumpUntil spins the event loop until a condition holds, which is how runs, closes and
// window activations are awaited. Cell gives a memory byte as its text form, so checks compare
// strings such as "86" or "00".
std::string Cell(uint16_t address) { return MemoryImage[address].Str(); }

// Answers dialogs in place of a user; a test sets ResetRow, DuringReset, OnModal, OnBox or
// BoxAnswer before the command that raises the dialog, and reads ResetDialogs and Boxes
// afterwards.
class SimulatorShell : public ::testing::Test, public gui::TDialogAnswers {
protected:
    void SetUp() override {
        // Both files are written upper-case; the listing's object file is looked up beside it by
        // the open command, and removing it is how the missing-object test is made.
        Write(QStringLiteral("TEMP$$.LST"), ListingBytes);
        Write(QStringLiteral("TEMP$$.S19"), ObjectBytes);
        // The case differs from the file on disk; the first test checks that the proposed and
        // shown path comes back as the upper-case TEMP$$.LST.
        ChosenFile = Folder + QStringLiteral("/Temp$$.LST");  // as the user types it
        // Must come before the forms are built: FormCreate takes StartDirectory from the current
        // path when the frame is constructed.
        QDir::setCurrent(Folder);

        Form = CreateSimulatorForms();
        Form->show();
    }

    void TearDown() override {
        // Cleared so that deleting the frame closes the listing without a question box; a modified
        // listing otherwise asks before closing.
        if (Form->ListingWindow()) Form->ListingWindow()->Modified = false;
        // The frame owns the child forms CreateSimulatorForms parented to it, so they go with it.
        delete Form;
        // Moves the working directory out of the test folder before the fixture's members, the
        // folder among them, are destroyed.
        QDir::setCurrent(QDir::tempPath());
    }

    void Write(const QString& name, const QByteArray& bytes) {
        // An ASSERT here only ends this helper; the calling test goes on, with a failure recorded.
        ASSERT_TRUE(testsupport::WriteFileBytes(Dir / name.toStdString(), bytes.toStdString()));
    }

    void Open(int resetRow = 0) {
        // Stored before opening because the reset dialog comes up inside FileOpen1Execute and
        // AnswerModal reads it then; row 0 resets to 0x0000 and row 1 to 0xB600, as the tests
        // below show.
        ResetRow = resetRow;
        Form->FileOpen1Execute();
        ASSERT_NE(Form->ListingWindow(), nullptr);
    }

    // Valid only while a listing is open; ListingWindow() is null otherwise.
    QPlainTextEdit* Edit() { return Form->ListingWindow()->RichEdit1; }
    // OdprtoOkno11 .. OdprtoOkno61 by position.
    QAction* WindowListItem(int i) const {
        // Position 0 names "OdprtoOkno11", position 5 "OdprtoOkno61".
        return gui::Component(*Form, ("OdprtoOkno" + std::to_string(i + 1) + "1").c_str());
    }

    // Line and column are 1-based, as the caret panel reports them: PutCaret(8, 12) takes block 7
    // and moves 11 characters right.
    void PutCaret(int line, int column = 1) {
        QTextCursor cursor(Edit()->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column - 1);
        Edit()->setTextCursor(cursor);
    }

    QString SelectedText() { return Edit()->textCursor().selectedText(); }
    // One step right so the cursor sits after the line's first character; a cursor's charFormat is
    // that of the character before it, which at the block start would not be the line's own
    // colour.
    QColor LineColour(int line) {
        QTextCursor cursor(Edit()->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::Right);
        return cursor.charFormat().foreground().color();
    }

    // Counts each reset dialog, picks the requested vector row, runs the test's hook while the
    // dialog is still up, then accepts it; every other dialog goes to the base answers.
    int AnswerModal(QDialog& dialog) override {
        if (auto* reset = qobject_cast<TFormResetVek*>(&dialog)) {
            ++ResetDialogs;
            reset->ListBox1->setCurrentRow(ResetRow);
            if (DuringReset) DuringReset();
            return QDialog::Accepted;
        }
        return TDialogAnswers::AnswerModal(dialog);
    }

    testsupport::TTempFolder Dir;
    // The folder as a QString, for building the paths the open command and its boxes report.
    const QString Folder = QString::fromStdString(Dir.Path().string());
    int ResetRow = 0;
    int ResetDialogs = 0;
    // Empty unless a test needs to act while the reset dialog is showing, such as ticking the run
    // timer.
    std::function<void()> DuringReset;
    TMainForm* Form = nullptr;
};

// A and a RAM cell are dirtied first: reset must zero A while loading leaves unrelated memory
// alone.
TEST_F(SimulatorShell, OpenShowsListingLoadsObjectAndResetsToRam) {
    CpuRegs.A = 0x33;
    MemoryImage[0x2000].Assign("AB");
    Open();
    EXPECT_EQ(ProposedFile, Folder + QStringLiteral("/TEMP$$.LST"));
    EXPECT_EQ(Form->ListingWindow()->windowTitle(), Folder + QStringLiteral("/TEMP$$.LST"));
    EXPECT_TRUE(Edit()->toPlainText().contains(QStringLiteral("* Šolski primer: čšž")));
    EXPECT_EQ(Form->ListingWindow()->LineCount(), 16);
    // The object bytes land at 0x0000, 0x0001 and 0x000C, and at 0xB601 for the EEPROM part.
    EXPECT_EQ(Cell(0x0000) + Cell(0x0001) + Cell(0x000C), "860501");
    EXPECT_EQ(Cell(0xB601), "41");
    EXPECT_EQ(Cell(0x2000), "AB");  // loading does not clear memory
    EXPECT_EQ(ResetDialogs, 1);
    EXPECT_EQ(CpuRegs.PC, 0x0000);
    EXPECT_EQ(CpuRegs.A, 0);
    // CCR after reset is 0xD0, and the two on-chip register cells get their reset values.
    EXPECT_EQ(CpuRegs.CCR, 0xD0);
    EXPECT_EQ(Cell(0x103F) + Cell(0x1039), "0F10");
    EXPECT_TRUE(Form->Timer1->isActive());
    EXPECT_TRUE(Boxes.empty());

    ResetDialogs = 0;
    // With a listing open the command stops before any reset dialog, so the count stays zero.
    Form->FileOpen1Execute();  // a second listing needs the first one closed
    EXPECT_EQ(ResetDialogs, 0);
}

// Row 1 of the reset dialog makes 0xB600 the reset address, and a later Reset1Click returns PC to
// it from anywhere.
TEST_F(SimulatorShell, ResetToEepromAndBack) {
    Open(1);
    EXPECT_EQ(Form->ResetAddress, 0xB600);
    EXPECT_EQ(CpuRegs.PC, 0xB600);
    CpuRegs.PC = 0x1234;
    Form->Reset1Click();
    EXPECT_EQ(CpuRegs.PC, 0xB600);
}

TEST_F(SimulatorShell, StepHighlightsTheLineOfPcBeforeExecutingIt) {
    Open();
    Form->ToolButton15Click();
    EXPECT_EQ(Form->CurrentLine, 2);
    EXPECT_EQ(SelectedText(), Form->ListingWindow()->LineText(2));
    EXPECT_EQ(CpuRegs.PC, 0x0002);
    EXPECT_EQ(CpuRegs.A, 0x05);
    Form->ToolButton15Click();
    EXPECT_EQ(Form->CurrentLine, 3);
    EXPECT_EQ(Form->StatusPanels[1]->text(), QStringLiteral("Vrs: 3     Kol: 1  "));
    EXPECT_TRUE(Form->ListingWindow()->Modified);
    // Colouring leaves no history behind, however long the run.
    EXPECT_FALSE(Edit()->document()->isUndoAvailable());
}

// A breakpoint is stored as the four-digit address of the caret's line, "0005", and the line turns
// red.
TEST_F(SimulatorShell, RunStopsAfterTheBreakpointLineHasRun) {
    Open();
    PutCaret(5);
    Form->Vstaviustavitvenotoko1Click();
    EXPECT_EQ(Form->MemoBreake, QStringList{QStringLiteral("0005")});
    EXPECT_EQ(LineColour(5), QColor(Qt::red));
    PutCaret(1);
    Form->StartStop1Click();
    ASSERT_TRUE(Form->Running());
    ASSERT_TRUE(PumpUntil([&] { return !Form->Running(); }));
    // The run stops with PC on the breakpoint address after the instruction before it has run, so
    // A has gone from 5 to 6.
    EXPECT_EQ(CpuRegs.PC, 0x0005);  // INCA at $0004 has run
    EXPECT_EQ(CpuRegs.A, 0x06);
    EXPECT_TRUE(Form->updatesEnabled());
    EXPECT_EQ(Form->CurrentLine, 5);
    EXPECT_EQ(LineColour(5), QColor(Qt::red));

    // Starting on the breakpoint stops at once, without a step.
    Form->StartStop1Click();
    ASSERT_TRUE(PumpUntil([&] { return !Form->Running(); }));
    EXPECT_EQ(CpuRegs.PC, 0x0005);

    // Removing it clears the list and puts the line back to black.
    PutCaret(5);
    Form->Odstrani1Click();
    EXPECT_TRUE(Form->MemoBreake.isEmpty());
    EXPECT_EQ(LineColour(5), QColor(Qt::black));
}

// PC takes the address of the caret's line whatever the column; a line without an address sets PC
// to 0x0000.
TEST_F(SimulatorShell, RunFromTheCursor) {
    Open();
    PutCaret(8, 12);
    Form->Odkurzorja1Click();
    EXPECT_EQ(CpuRegs.PC, 0x0008);
    EXPECT_EQ(Form->CurrentLine, 8);
    PutCaret(16);  // no address there
    Form->Odkurzorja1Click();
    EXPECT_EQ(CpuRegs.PC, 0x0000);
}

// Both buttons follow the check state of the external-interrupts option, which starts unchecked.
TEST_F(SimulatorShell, IrqAndNmiArePressedOnlyWhileExternalInterruptsAreAllowed) {
    QAction* allowed = gui::Component(*Form, "Stimulacije1");
    const auto buttons = [&] {
        return std::pair{gui::Component(*Form, "SpeedBIRQ")->isEnabled(),
                         gui::Component(*Form, "SpeedBNMI")->isEnabled()};
    };
    EXPECT_EQ(buttons(), std::pair(false, false)) << "at start";
    allowed->trigger();
    ASSERT_TRUE(allowed->isChecked());
    EXPECT_EQ(buttons(), std::pair(true, true));
    allowed->trigger();
    ASSERT_FALSE(allowed->isChecked());
    EXPECT_EQ(buttons(), std::pair(false, false)) << "after the option is unchecked";
}

TEST_F(SimulatorShell, IrqIsDroppedWhileMaskedAndEnteredOnceCleared) {
    Open();
    gui::Component(*Form, "Stimulacije1")->trigger();

    gui::Component(*Form, "SpeedBIRQ")->trigger();
    Form->ToolButton15Click();  // FlagI = 1 after reset
    EXPECT_EQ(IrqPending, 0);
    EXPECT_EQ(CpuRegs.PC, 0x0002);

    // PC is moved to the CLI instruction; after it clears I, the next IRQ is taken on the
    // following step.
    CpuRegs.PC = 0x0007;
    Form->ToolButton15Click();  // CLI
    gui::Component(*Form, "SpeedBIRQ")->trigger();
    Form->ToolButton15Click();
    EXPECT_EQ(CpuRegs.PC, PseudoVectors::Irq);
}

// Unlike IRQ, an NMI raised while X is set stays pending and is entered on the first step after
// TAP clears X.
TEST_F(SimulatorShell, NmiWaitsForXToClear) {
    Open();
    gui::Component(*Form, "Stimulacije1")->trigger();
    CpuRegs.PC = 0x0009;
    gui::Component(*Form, "SpeedBNMI")->trigger();
    Form->ToolButton15Click();  // LDAA #$00, X still set
    EXPECT_EQ(XirqPending, 1);
    EXPECT_EQ(CpuRegs.PC, 0x000B);
    Form->ToolButton15Click();  // TAP clears X
    EXPECT_EQ(XirqPending, 0);
    EXPECT_EQ(CpuRegs.PC, PseudoVectors::Xirq);
}

// Reset row 1 starts at 0xB600, where the byte after 0x01 is 0x41, which the simulator rejects as
// an illegal opcode.
TEST_F(SimulatorShell, IllegalOpcodeStopsTheRunBeforeItsOneBox) {
    Open(1);
    uint16_t pcDuringBox = 0;
    bool runningDuringBox = true;
    // Runs when the box shows: records the run state and PC, then presses the run switch again and
    // ticks, to prove no step happens while the box is up.
    OnBox = [&] {
        runningDuringBox = Form->Running();
        pcDuringBox = CpuRegs.PC;
        gui::Component(*Form, "ToolButton2")->setChecked(true);  // even a switch pressed again must not step now
        Form->Timer1Timer();
        Form->StopRun();
    };
    Form->StartStop1Click();
    ASSERT_TRUE(PumpUntil([&] { return !Boxes.empty(); }));
    // A further tick after the box must neither step nor raise a second box.
    Form->Timer1Timer();  // a tick after the box steps no further
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("NAPAKA!"));
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Nepravilna operacijska koda! \"41\""));
    EXPECT_FALSE(runningDuringBox);
    EXPECT_EQ(CpuRegs.PC, pcDuringBox);
    // PC is left on the illegal-opcode trap both during and after the box.
    EXPECT_EQ(CpuRegs.PC, PseudoVectors::IllegalOpcodeTrap);
    EXPECT_FALSE(Form->Running());
}

// The run switch is on before opening, so the run timer would step if nothing held it back.
TEST_F(SimulatorShell, NoStepRunsWhileTheOpenCommandIsUnderWay) {
    gui::Component(*Form, "ToolButton2")->setChecked(true);  // left on from before
    uint16_t pcDuringDialog = 0xFFFF;
    bool highlightedDuringDialog = true;
    DuringReset = [&] {
        // A tick during the reset dialog must leave PC at zero and the listing unhighlighted.
        Form->Timer1Timer();  // the run timer ticks while the dialog is up
        pcDuringDialog = CpuRegs.PC;
        highlightedDuringDialog = Form->ListingWindow()->Modified;
    };
    Open();
    EXPECT_EQ(pcDuringDialog, 0x0000);
    EXPECT_FALSE(highlightedDuringDialog);
    // The switch itself stays on, and once opening ends the run moves PC off zero.
    EXPECT_TRUE(Form->Running());  // the switch itself survives
    EXPECT_TRUE(PumpUntil([&] { return CpuRegs.PC != 0x0000; }));
}

// Without the object file one error box appears, yet the reset dialog still follows and memory at
// 0x0000 stays zero.
TEST_F(SimulatorShell, MissingObjectFileIsReportedAndTheResetStillFollows) {
    QFile::remove(Folder + QStringLiteral("/TEMP$$.S19"));
    Open(1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Napaka pri odpiranju datoteke!"));
    EXPECT_EQ(ResetDialogs, 1);
    EXPECT_EQ(CpuRegs.PC, 0xB600);
    EXPECT_EQ(Cell(0x0000), "00");
}

// A listing that cannot be read leaves no window, one error box and no reset dialog.
TEST_F(SimulatorShell, UnreadableListingOpensNothing) {
    ChosenFile = Folder + QStringLiteral("/NIC.LST");
    Form->FileOpen1Execute();
    EXPECT_EQ(Form->ListingWindow(), nullptr);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Napaka pri odpiranju datoteke!"));
    EXPECT_EQ(ResetDialogs, 0);
}

TEST_F(SimulatorShell, MalformedRecordsAreSkippedAndTheRestLoads) {
    // The first record's count byte claims more bytes than the line holds and the third has
    // non-hex digits; only the middle record loads, without any box.
    Write(QStringLiteral("TEMP$$.S19"), "S1100000860501\r\nS105B600014102\r\nS1060010ZZ0101FF\r\n");
    Open();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Cell(0x0000) + Cell(0x0010), "0000");
    EXPECT_EQ(Cell(0xB600) + Cell(0xB601), "0141");
}

// SFR1Click zeroes the on-chip register area but not EEPROM; EEPROM1Click zeroes 0xB600 to 0xB7FF.
TEST_F(SimulatorShell, MemoryCommandsClearAndReload) {
    Open(1);
    MemoryImage[0xB600].Assign("FF");
    MemoryImage[0x1020].Assign("12");
    MemoryImage[0x2000].Assign("AB");
    Form->SFR1Click();
    EXPECT_EQ(Cell(0x1020), "00");
    EXPECT_EQ(Cell(0xB600), "FF");
    Form->EEPROM1Click();
    EXPECT_EQ(Cell(0xB600) + Cell(0xB7FF), "0000");
    CpuRegs.PC = 0x0003;
    // Reloading clears memory, 0x2000 included, loads the object again and resets PC to the reset
    // address chosen when opening, 0xB600.
    Form->Osveiprogpomnilnik1Click();
    EXPECT_EQ(Cell(0xB600) + Cell(0xB601) + Cell(0x0000), "014186");
    EXPECT_EQ(Cell(0x2000), "00");
    EXPECT_EQ(CpuRegs.PC, 0xB600);
}

// The search ignores case: "nop" selects each "NOP" in turn, continuing after the previous match.
TEST_F(SimulatorShell, FindContinuesAfterTheMatchAndReportsTheEnd) {
    Open();
    Form->Find1Execute();
    EXPECT_TRUE(Form->FindDialog1->isVisible());
    Form->FindDialog1->SetFindText(QStringLiteral("nop"));
    const int nops = 5;
    for (int i = 0; i < nops; ++i) {
        Form->FindDialog1Find();
        EXPECT_EQ(SelectedText(), QStringLiteral("NOP"));
    }
    EXPECT_TRUE(Boxes.empty());
    Form->FindDialog1Find();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("Obvestilo"));
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Ne najdem besede \"nop\""));
    EXPECT_EQ(Form->CurrentLine, 14);  // the selection stays on the last one
}

TEST_F(SimulatorShell, TheCaretPanelReportsOnlyTheOpenListing) {
    // A long listing with the caret on line 41, then a 9-line one.
    QByteArray longListing;
    for (int line = 1; line <= 45; ++line) longListing += QByteArray::number(line).rightJustified(4, '0') + " \r\n";
    Write(QStringLiteral("DOLG.LST"), longListing);
    // Keeps the sample listing up to the line starting "0010 ", which is nine lines.
    Write(QStringLiteral("KRATEK.LST"), ListingBytes.left(ListingBytes.indexOf("0010 ")));
    ChosenFile = Folder + QStringLiteral("/DOLG.LST");
    Open();
    PutCaret(41, 3);
    EXPECT_EQ(Form->StatusPanels[1]->text(), QStringLiteral("Vrs: 41    Kol: 3  "));
    Form->FileClose1Execute();
    ASSERT_TRUE(PumpUntil([&] { return Form->ListingWindow() == nullptr; }));
    // With no listing the caret panel is emptied.
    EXPECT_EQ(Form->StatusPanels[1]->text(), QString());

    ChosenFile = Folder + QStringLiteral("/KRATEK.LST");
    Open();
    ASSERT_EQ(Form->ListingWindow()->LineCount(), 9);
    EXPECT_EQ(Form->StatusPanels[1]->text(), QStringLiteral("Vrs: 1     Kol: 1  "));
    EXPECT_EQ(Form->CurrentLine, 1);
    // The caret where the last listing's report left it is reported again.
    Form->ListingWindow()->Modified = false;
    Form->FileClose1Execute();
    ASSERT_TRUE(PumpUntil([&] { return Form->ListingWindow() == nullptr; }));
    Open();
    EXPECT_EQ(Form->StatusPanels[1]->text(), QStringLiteral("Vrs: 1     Kol: 1  "));
}

// One step marks the listing modified, so closing asks; answering No keeps the window.
TEST_F(SimulatorShell, ClosingAModifiedListingAsksFirst) {
    Open();
    Form->ToolButton15Click();
    BoxAnswer = QMessageBox::No;
    Form->FileClose1Execute();
    QCoreApplication::processEvents();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Izvajanje programa ") + Folder + QStringLiteral("/TEMP$$.LST zaključim?"));
    ASSERT_NE(Form->ListingWindow(), nullptr);
    BoxAnswer = QMessageBox::Yes;
    int steps = 0;
    // Counting StepDone tells the test that the run has really stepped before it closes the
    // listing.
    QObject::connect(Form, &TMainForm::StepDone, Form, [&] { ++steps; });
    Form->StartStop1Click();
    ASSERT_TRUE(PumpUntil([&] { return steps > 0; }));  // the close comes during the run
    Form->FileClose1Execute();
    ASSERT_TRUE(PumpUntil([&] { return Form->ListingWindow() == nullptr; }));
    // Closing the listing stops the run timer; updateMenuitems stops it whenever no listing
    // remains.
    EXPECT_FALSE(Form->Timer1->isActive());
    // The run switch keeps its state across the close, and screen updates are back on.
    EXPECT_TRUE(Form->Running());  // the switch survives the listing
    EXPECT_TRUE(Form->updatesEnabled());
}

TEST_F(SimulatorShell, AdPageAppliesLiveAndCancelRestores) {
    // Slider 16 gives an A/D input value of 64, the state the cancel must restore.
    FormPisava->TrackBar1->setValue(16);
    ASSERT_EQ(AdInputValue, 64);
    OnModal = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, FormPisava);
        EXPECT_EQ(FormPisava->TabControl1->tabText(0), QStringLiteral("Simulator"));
        EXPECT_TRUE(FormPisava->GroupBox1->isHidden());
        // Moving the slider in the dialog applies at once: 48 shows "  3.75" and sets the value to
        // 191.
        FormPisava->TrackBar1->setValue(48);
        EXPECT_EQ(FormPisava->Edit2->text(), QStringLiteral("  3.75"));
        EXPECT_EQ(AdInputValue, 191);
        return int(QDialog::Rejected);
    };
    Form->Nastavitve1Click();
    // Rejecting the dialog puts both the slider and the A/D value back.
    EXPECT_EQ(FormPisava->TrackBar1->value(), 16);
    EXPECT_EQ(AdInputValue, 64);
}

TEST_F(SimulatorShell, FontApplyChangesTheSelectionOnly) {
    Open();
    Form->ToolButton15Click();  // line 2 selected
    OnModal = [&](QDialog& dialog) {
        // The settings dialog comes first; its button opens the font dialog as a second modal,
        // handled below.
        if (&dialog == FormPisava) {
            EXPECT_EQ(FormPisava->TabControl1->tabText(0), QStringLiteral("Pisava"));
            FormPisava->Button1Click();
            return int(QDialog::Accepted);
        }
        Form->FontDialog1->SizeBox->setCurrentText(QStringLiteral("14"));
        // Apply is emitted with the dialog still open, and size 14 then reaches the selection and
        // the settings form's label.
        emit Form->FontDialog1->Apply();
        return int(QDialog::Accepted);
    };
    Form->Izbirapisave1Click();
    EXPECT_EQ(FormPisava->Label6->text(), QStringLiteral("14"));
    QTextCursor line2(Edit()->document()->findBlockByNumber(1));
    line2.movePosition(QTextCursor::Right);
    QTextCursor line3(Edit()->document()->findBlockByNumber(2));
    line3.movePosition(QTextCursor::Right);
    EXPECT_EQ(line2.charFormat().font().pointSize(), 14);
    EXPECT_NE(line3.charFormat().font().pointSize(), 14);
}

// The menu shows the list in order, numbered from 1, and hides the unused items; removing the
// first renumbers the rest.
TEST_F(SimulatorShell, WindowMenuListsOpenToolWindowsInOrder) {
    Form->OpenWindowList = {QStringLiteral("Sklad"), QStringLiteral("Registri CPE")};
    Form->UpdateWindowMenu();
    EXPECT_EQ(WindowListItem(0)->text(), QStringLiteral("&1 Sklad"));
    EXPECT_EQ(WindowListItem(1)->text(), QStringLiteral("&2 Registri CPE"));
    EXPECT_TRUE(WindowListItem(1)->isVisible());
    EXPECT_FALSE(WindowListItem(2)->isVisible());
    Form->OpenWindowList.removeFirst();
    Form->UpdateWindowMenu();
    EXPECT_EQ(WindowListItem(0)->text(), QStringLiteral("&1 Registri CPE"));
    EXPECT_FALSE(WindowListItem(1)->isVisible());
}

// The first six items of the "O&kno" menu are the six tool windows, in the order of the window
// table.
TEST_F(SimulatorShell, WindowMenuOffersTheSixToolWindowsInItsOrder) {
    Open();
    QMenu* okno = nullptr;
    for (QAction* item : Form->menuBar()->actions())
        if (item->text() == QStringLiteral("O&kno")) okno = item->menu();
    ASSERT_NE(okno, nullptr);
    QStringList offered;
    for (QAction* item : okno->actions().mid(0, 6)) offered << item->text();
    EXPECT_EQ(offered, (QStringList{"Registri CPE", "Registri vgrajenih enot", "Sklad", "Spominske lokacije",
                                    "Uporabniške spremenljivke", "V/I vrata"}));
    EXPECT_EQ(okno->actions().value(0), gui::Component(*Form, "OknoregistrovCPE1"));
    EXPECT_EQ(okno->actions().value(5), gui::Component(*Form, "VrataA1"));
    gui::Component(*Form, "Sklad1")->trigger();
    EXPECT_NE(FormSklad, nullptr);
    EXPECT_EQ(FormSklad->windowTitle(), QStringLiteral("Sklad"));
}

// updateMenuitems closes every tool window that is not kept without a listing each time the active
// window changes; opening one activates it, so it closes at once.
TEST_F(SimulatorShell, WithoutAListingOnlyThePortsWindowStaysOpen) {
    // The ports window stays while the others open and close again: each
    // opening is a change of the active window.
    const auto openAndSettle = [&](const TToolWindowKind& kind) {
        gui::Component(*Form, kind.MenuItemName)->trigger();
        // Waits until the window is gone or has become active, so the activation change has been
        // handled before checking.
        return PumpUntil([&] {
            const TToolWindow* window = kind.Form.Current();
            return window == nullptr || window->isActiveWindow();
        });
    };
    ASSERT_TRUE(openAndSettle(ToolWindowTable[PortsWindow]));
    ASSERT_NE(FormVrata, nullptr);
    for (const TToolWindowKind& kind : ToolWindowTable) {
        if (&kind == &ToolWindowTable[PortsWindow]) continue;
        ASSERT_TRUE(openAndSettle(kind)) << kind.Caption;
        EXPECT_EQ(kind.Form.Current(), nullptr) << kind.Caption;
    }
    EXPECT_NE(FormVrata, nullptr);
    EXPECT_EQ(Form->OpenWindowList, QStringList{QStringLiteral("V/I vrata")});
    EXPECT_FALSE(WindowListItem(1)->isVisible());

    // With a listing they stay, even when the main window comes to the front.
    Open();
    ASSERT_TRUE(openAndSettle(ToolWindowTable[StackWindow]));
    ASSERT_NE(FormSklad, nullptr);
    QApplication::setActiveWindow(Form);
    ASSERT_TRUE(PumpUntil([&] { return Form->isActiveWindow(); }));
    EXPECT_NE(FormSklad, nullptr);

    // Once the listing has gone, a window opened later closes again.
    Form->ListingWindow()->Modified = false;
    Form->FileClose1Execute();
    ASSERT_TRUE(PumpUntil([&] { return Form->ListingWindow() == nullptr && FormSklad == nullptr; }));
    // Once the listing is gone, a newly opened window is closed again while the ports window
    // stays.
    ASSERT_TRUE(openAndSettle(ToolWindowTable[CpuRegistersWindow]));
    EXPECT_EQ(FormCPUreg, nullptr);
    EXPECT_NE(FormVrata, nullptr);
    EXPECT_EQ(Form->OpenWindowList, QStringList{QStringLiteral("V/I vrata")});
}

// Opening an already open window only brings it forward, so the list keeps six entries in order of
// opening.
TEST_F(SimulatorShell, ToolWindowsAreListedRenumberedAndClosedWithTheListing) {
    Open();
    Form->OknoregistrovCPE1Click();
    Form->Registrivgrajenihenot1Click();
    Form->Sklad1Click();
    Form->Spominskelokacije1Click();
    Form->Uporabnikespremenljivke1Click();
    Form->VrataA1Click();
    Form->OknoregistrovCPE1Click();  // open already: only focused
    const QStringList opened = {"Registri CPE",       "Registri vgrajenih enot",   "Sklad",
                                "Spominske lokacije", "Uporabniške spremenljivke", "V/I vrata"};
    EXPECT_EQ(Form->OpenWindowList, opened);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(WindowListItem(i)->text(), QStringLiteral("&%1 ").arg(i + 1) + opened[i]);
    EXPECT_EQ(FormCPUreg->windowTitle(), QStringLiteral("Registri CPE"));

    // Closing a window removes its caption and renumbers the entries after it; the sixth item is
    // hidden.
    FormRegistri->close();
    ASSERT_TRUE(PumpUntil([] { return FormRegistri == nullptr; }));
    EXPECT_EQ(WindowListItem(1)->text(), QStringLiteral("&2 Sklad"));
    EXPECT_FALSE(WindowListItem(5)->isVisible());

    // Item 2 now names "Sklad", and triggering it brings that window forward.
    WindowListItem(1)->trigger();
    EXPECT_TRUE(FormSklad->isVisible());

    Form->ToolButton15Click();  // every open window refreshes without complaint
    EXPECT_TRUE(Boxes.empty());

    Form->ListingWindow()->Modified = false;
    Form->FileClose1Execute();
    // Closing the listing closes every tool window except ports.
    ASSERT_TRUE(PumpUntil([&] { return Form->ListingWindow() == nullptr && FormCPUreg == nullptr; }));
    EXPECT_EQ(FormSklad, nullptr);
    EXPECT_EQ(FormNaslovi, nullptr);
    EXPECT_EQ(FormViewSprem, nullptr);
    ASSERT_NE(FormVrata, nullptr);  // the pins can be set up without a program
    EXPECT_EQ(Form->OpenWindowList, QStringList{QStringLiteral("V/I vrata")});
}

TEST_F(SimulatorShell, EachTableRowOpensItsWindowAndTheWindowsForgetThemselvesWithTheMainWindow) {
    Open();
    TMainForm& form = *Form;
    for (const TToolWindowKind& kind : ToolWindowTable) {
        (form.*kind.OpenHandler)();
        TToolWindow* window = kind.Form.Current();
        ASSERT_NE(window, nullptr) << kind.Caption;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(kind.Caption));
        EXPECT_EQ(&window->Kind(), &kind);
        EXPECT_EQ(gui::Component(form, kind.MenuItemName)->text(), QString::fromUtf8(kind.Caption));
        EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    }
    EXPECT_EQ(Form->OpenWindowList.size(), 6);
    Form->ListingWindow()->Modified = false;
    // The windows forget themselves when the frame is deleted; a fresh frame is made so TearDown
    // has one to delete.
    delete Form;
    for (const TToolWindowKind& kind : ToolWindowTable) EXPECT_EQ(kind.Form.Current(), nullptr) << kind.Caption;
    Form = CreateSimulatorForms();
}

// The commands' shortcuts work while the listing's editor has focus: Ctrl+K steps, F2 sets a
// breakpoint, Ctrl+R resets.
TEST_F(SimulatorShell, ShortcutsReachTheCommandsFromTheListing) {
    Open();
    QApplication::setActiveWindow(Form);
    Edit()->setFocus();
    QTest::keyClick(Edit(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(CpuRegs.PC, 0x0002);
    QTest::keyClick(Edit(), Qt::Key_F2);
    EXPECT_EQ(Form->MemoBreake, QStringList{QStringLiteral("0002")});
    QTest::keyClick(Edit(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(CpuRegs.PC, 0x0000);
    BoxAnswer = QMessageBox::Yes;
    // Ctrl+Z reaches the close command instead of the editor's undo, and its question box appears.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);  // "&Zapri", not undo
    EXPECT_EQ(Boxes.size(), 1u);
}

// The frame's event override routes status tips to the first panel; the short tooltip stays
// separate.
TEST_F(SimulatorShell, LongHintsGoToTheFirstPanel) {
    QStatusTipEvent tip(gui::Component(*Form, "ToolButton15")->statusTip());
    QCoreApplication::sendEvent(Form, &tip);
    EXPECT_EQ(Form->StatusPanels[0]->text(), QStringLiteral("Izvajaj po korakih!"));
    EXPECT_EQ(gui::Component(*Form, "ToolButton15")->toolTip(), QStringLiteral("Po korakih!"));
}

// Four upper-case hex digits, zero-padded: 0x2a gives "002A".
QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QChar('0')).toUpper(); }

// The test stops the timer and ticks by hand, so every step below is one it made.
TEST_F(SimulatorShell, DuringARunTheWindowsReadAsIfRefreshedAtEveryStep) {
    Open();
    Form->OknoregistrovCPE1Click();
    Form->Timer1->stop();  // the test makes the ticks
    gui::Component(*Form, "ToolButton2")->setChecked(true);
    // From this tick the run holds its frames, yet the grid, caret panel and selection still read
    // correctly after each step.
    Form->Timer1Timer();  // the run holds its frames from here on
    // Lines of PC $0002, $0003, $0004, $0005, $0000 and $0002 again.
    for (int line : {3, 4, 5, 6, 2, 3}) {
        Form->ToolButton15Click();
        EXPECT_EQ(Form->CurrentLine, line);
        EXPECT_EQ(Form->StatusPanels[1]->text(), QStringLiteral("Vrs: %1     Kol: 1  ").arg(line));
        EXPECT_EQ(FormCPUreg->RowText(RowPC), Hex4(CpuRegs.PC));
        EXPECT_EQ(FormCPUreg->RowText(RowA), Hex4(CpuRegs.A).right(2));
        EXPECT_EQ(SelectedText(), Form->ListingWindow()->LineText(line));
        ASSERT_TRUE(Form->Running());
    }
    Form->StopRun();
    // Stopped, the grid's items show what it reads.
    EXPECT_EQ(FormCPUreg->StringGCPUreg->item(RowPC - 1, 0)->text(), Hex4(CpuRegs.PC));
}

// While idle the timer runs at one second or more; with the run switch on it ticks every
// millisecond.
TEST_F(SimulatorShell, TheRunTimerRestsWhileTheRunSwitchIsUp) {
    Open();
    EXPECT_TRUE(Form->Timer1->isActive());
    EXPECT_GE(Form->Timer1->interval(), 1000);
    Form->StartStop1Click();
    EXPECT_EQ(Form->Timer1->interval(), 1);
    EXPECT_TRUE(Form->Timer1->isActive());
    Form->StartStop1Click();
    EXPECT_GE(Form->Timer1->interval(), 1000);
    EXPECT_TRUE(Form->Timer1->isActive());
}

// Each row is one tick: milliseconds elapsed since the run began, the steps expected, and the done
// count after it, with a cap of 10.
TEST(RunTickSteps, KeepsOneStepPerMillisecondWithinTheCap) {
    const struct {
        int64_t elapsedMs, steps, doneAfter;
    } ticks[] = {
        {1, 1, 1},      // the first tick
        {1, 1, 2},      // a second tick in the same millisecond still steps
        {5, 3, 5},      // late ticks catch up
        {100, 10, 90},  // a long stall: ten steps, the rest is forgotten
        {101, 10, 100}, {102, 2, 102},
    };
    int64_t done = 0;
    for (const auto& tick : ticks) {
        EXPECT_EQ(RunTickSteps(tick.elapsedMs, done, 10), tick.steps) << tick.elapsedMs;
        EXPECT_EQ(done, tick.doneAfter) << tick.elapsedMs;
    }
}

}  // namespace
}  // namespace VantrelSIM
