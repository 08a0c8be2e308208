/*
 * Gives each tool-window test a fresh main window with the watch editor and an opened listing, and
 * tears both down afterwards. The helpers drive the simulator through the same entry points a user
 * reaches: memory cells, the Step button and key presses on a grid.
 */
#include "simulator/ui/ToolWindowsTestSupport.h"

#include "gui/Guard.h"
#include "simulator/ui/Childwin.h"
#include "simulator/ui/SampleListing.h"
#include "simulator/ui/TextGrid.h"
#include "simulator/ui/UnitOrodjeWatches.h"
#include "tests/support/TestSupport.h"

#include <QApplication>

namespace VantrelSIM {

void ToolWindowTest::SetUp() {
    Form = new TMainForm;
    // The editor is built with Form as parent only while the global pointer is empty; TearDown
    // clears that pointer so the next test builds a new one.
    if (!FormOrodjeWatches) new TFormOrodjeWatches(Form);
    ClearModel();
    // Without a listing every window but the ports' closes at the next
    // change of the active window.
    ASSERT_TRUE(testsupport::WriteFileBytes(ListingFolder / "PROGRAM.LST", ListingBytes.toStdString()));
    ASSERT_TRUE(Form->OpenListingWindow(QString::fromStdString(ListingFolder.File("PROGRAM.LST"))));
}

void ToolWindowTest::TearDown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != Form && window->parentWidget() == Form && window->isVisible()) window->close();
    // Deferred deletes from these closes run now, while Form still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormOrodjeWatches = nullptr;
    delete Form;
}

void ToolWindowTest::LoadProgram(uint16_t address, std::initializer_list<uint8_t> bytes) {
    uint16_t at = address;
    // `at` is 16-bit, so bytes past $FFFF continue at $0000.
    for (uint8_t byte : bytes) StoreByte(at++, byte);
    CpuRegs.PC = address;
}

void ToolWindowTest::Step(int count) {
    for (int i = 0; i < count; ++i) Form->ToolButton15Click();
}

void ToolWindowTest::Type(TextGrid* grid, const char* keys) {
    for (const char* c = keys; *c; ++c) QTest::keyClick(grid, *c);
}

void ToolWindowTest::Key(TextGrid* grid, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(grid, key, modifiers);
}

void ToolWindowTest::Select(TextGrid* grid, int column, int row) {
    grid->setFocus();
    grid->setCurrentCell(row, column);
}

}  // namespace VantrelSIM
