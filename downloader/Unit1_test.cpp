// The downloader's window on the fake device and on a pseudo-terminal: the
// command line, the port it opens, one transfer per run, every byte of the
// stream on the line and the program's end, a board that stops answering.
#include "downloader/Unit1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "comport/ComPortTestSupport.h"
#include "downloader/SerialLamp.h"
#include "gui/DialogAnswers.h"
#include "gui/DisplayWindows.h"
#include "gui/PrivateDisplay.h"
#include "platform/comm/FakeCommApi.h"
#include "platform/comm/PosixCommApi.h"
#include "platform/comm/PtyBoard.h"

// Readable failures: boxes are QStrings.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using namespace comm;
using namespace Tolvex;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Three records, one of them longer than the talker takes at once.
const char kProgram[] =
    "S00600004844521B\n"
    "S107B6000102030400\n"
    "S105B61020FE00\n"
    "S124B620404142434445464748494A4B4C4D4E4F505152535455565758595A5B5C5D5E5F6000\n"
    "S9030000FC\n";

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// kProgram on the line: start byte, records, end byte.
std::string ProgramOnTheLine() {
    std::string wire = Bytes({0xFF, 4, 0xB6, 0x00, 1, 2, 3, 4, 0, 0, 2, 0xB6, 0x10, 0x20, 0xFE, 0, 0, 32, 0xB6, 0x20});
    for (int i = 0; i < 32; ++i) wire += static_cast<char>(0x40 + i);
    wire += Bytes({0, 0, 1, 0xB6, 0x40, 0x60, 0, 0, 0xFF});
    return wire;
}

// Both ticks: the first only arms the timer.
void TwoTicks(TForm1& form) {
    form.Timer1Timer();
    form.Timer1Timer();
}

// A folder of its own as the current directory, and every box answered.
class DownloaderFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }
    void WriteObjectFile(const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    QString previous;
    // "caption|text" of every box, in order.
    QStringList Boxes() const { return answers.Messages(); }
    gui::TDialogAnswers answers;
};

class DownloaderWindow : public DownloaderFolder {
protected:
    DownloaderWindow() {
        for (const char* port : {"COM1", "COM2", "COM3"}) api.AddPort(port);
        api.SetTxEmptyAfterWrite("COM1", true);
    }
    // The port names the fake saw opened.
    std::vector<std::string> Opened() {
        std::vector<std::string> names;
        for (const auto& call : api.Calls([](const auto& c) { return c.Name == "CreateFileA"; }))
            names.push_back(call.Text);
        return names;
    }
    FakeCommApi api;
};

// ------------------------------------------------------------- the window

TEST_F(DownloaderWindow, TheWindowAsDesignedAndFilledFromTheCommandLine) {
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    EXPECT_EQ(form.size(), QSize(226, 128));
    EXPECT_EQ(form.font().family(), "Times New Roman");
    EXPECT_EQ(form.windowTitle(), "Programator EEPROMA!");
    EXPECT_EQ(form.Label1->text(), "DATOTEKA: TEMP$$.S19");
    EXPECT_EQ(form.Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(form.Label2->text(), "KAPACITETA: 512 B");
    EXPECT_EQ(form.Label2->pos(), QPoint(8, 24));
    EXPECT_EQ(form.Gauge1->geometry(), QRect(8, 48, 201, 41));
    EXPECT_EQ(form.Gauge1->minimum(), 0);
    EXPECT_EQ(form.Gauge1->maximum(), 100);
    EXPECT_EQ(form.Gauge1->value(), 0);
    EXPECT_EQ(form.ComLed1->geometry(), QRect(184, 8, 25, 25));
    EXPECT_EQ(form.ComLed1->ComPort(), form.ComPort1.get());
    EXPECT_EQ(form.ComLed1->LedSignal(), lsDSR);
    EXPECT_EQ(form.ComLed1->Kind(), lkRedLight);
    EXPECT_EQ(form.ComLed1->RingDuration(), 1000);
    EXPECT_EQ(form.Timer1->interval(), 1000);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Capacity, 512);
    EXPECT_EQ(form.Sending, 0);
    EXPECT_EQ(form.TimerArmed, 0);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(DownloaderWindow, ThePortGetsExactlyItsSettingsAndDtr) {
    api.SetDsrFollowsDtr("COM1", true);
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    ASSERT_TRUE(api.IsOpen("COM1"));
    const auto state = api.LastCall("SetCommState");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Dcb.BaudRate, 1200u);
    EXPECT_EQ(state->Dcb.ByteSize, 8);
    EXPECT_EQ(state->Dcb.Parity, NOPARITY);
    EXPECT_EQ(state->Dcb.StopBits, ONESTOPBIT);
    // XON/XOFF on output only; DTR and RTS not driven by the driver, no
    // CTS, DSR or DSR-sensitivity, no transmit past an XOFF.
    EXPECT_EQ(state->Dcb.Flags, DCB::fBinary | DCB::fOutX);
    EXPECT_EQ(state->Dcb.XonChar, 0x11);
    EXPECT_EQ(state->Dcb.XoffChar, 0x13);
    const auto queues = api.LastCall("SetupComm");
    ASSERT_TRUE(queues);
    EXPECT_THAT(queues->Args, ElementsAre(2u, 2u));
    const auto timeouts = api.LastCall("SetCommTimeouts");
    ASSERT_TRUE(timeouts);
    EXPECT_EQ(timeouts->Timeouts, (COMMTIMEOUTS{MAXDWORD, 0, 0, 100, 1000}));
    EXPECT_EQ(api.Mask("COM1"), EV_RXCHAR | EV_TXEMPTY | EV_DSR);
    EXPECT_TRUE(api.Dtr("COM1")) << "raised once open";
    // The board answers DTR with DSR, and the lamp shows it.
    EXPECT_TRUE(PumpUntil([&] { return form.ComLed1->State() == lsOn; }));
}

TEST_F(DownloaderWindow, OnlyThePortTheCommandLineNamesIsOpenedAndOnlyOnce) {
    struct Row {
        TParameters parameters;
        std::vector<std::string> opened;
        int capacity;
        const char* box;
    };
    const Row rows[] = {
        {{"F.S19", "1", "512"}, {"\\\\.\\COM1"}, 512, nullptr},
        {{"F.S19", "2", "512"}, {"\\\\.\\COM2"}, 512, nullptr},
        {{"F.S19", "3", "2048"}, {"\\\\.\\COM3"}, 2048, nullptr},
        {{"F.S19", "0", "512"}, {"\\\\.\\COM2"}, 512, nullptr},
        {{"F.S19", "4", "512"}, {"\\\\.\\COM2"}, 512, nullptr},
        // A bad word ends the start-up at its conversion: nothing is opened.
        {{"F.S19"}, {}, 0, "Tolvex|'' is not a valid integer value"},
        {{"F.S19", "x", "512"}, {}, 0, "Tolvex|'x' is not a valid integer value"},
        {{"F.S19", "1"}, {}, 0, "Tolvex|'' is not a valid integer value"},
        {{"F.S19", "1", "5l2"}, {}, 0, "Tolvex|'5l2' is not a valid integer value"},
    };
    for (const Row& row : rows) {
        api.ClearCalls();
        answers.Boxes.clear();
        {
            TForm1 form(api, row.parameters);
            EXPECT_EQ(Opened(), row.opened) << row.parameters.size();
            EXPECT_EQ(form.Capacity, row.capacity);
            if (row.box) {
                EXPECT_THAT(Boxes(), ElementsAre(row.box));
                // The window keeps its design texts.
                EXPECT_EQ(form.windowTitle(), "Tolvex");
                EXPECT_EQ(form.Label2->text(), "KAPACITETA: ");
                EXPECT_EQ(api.CallCount("EscapeCommFunction"), 0) << "no DTR";
                // With no port there is no transfer, whatever the folder holds.
                WriteObjectFile("F.S19", kProgram);
                TwoTicks(form);
                EXPECT_EQ(api.CallCount("WriteFile"), 0);
            } else {
                EXPECT_THAT(Boxes(), IsEmpty());
            }
        }
        QFile::remove(folder.filePath("F.S19"));
    }
}

// The box names the port, so the user knows which one to free or plug in.
TEST_F(DownloaderWindow, APortThatCannotOpenIsReportedByNameAndNotDriven) {
    TForm1 form(api, {"F.S19", "3", "512"});
    api.ClearCalls();
    TForm1 second(api, {"F.S19", "3", "512"});  // the first holds COM3
    api.Unplug("COM1");
    TForm1 third(api, {"F.S19", "1", "512"});
    EXPECT_THAT(Boxes(), ElementsAre("Tolvex|COM3: Unable to open com port (win error code: 5)",
                                     "Tolvex|COM1: Unable to open com port (win error code: 2)"));
    EXPECT_EQ(api.CallCount("EscapeCommFunction"), 0);
    EXPECT_FALSE(second.ComPort1->Connected());
    EXPECT_FALSE(third.ComPort1->Connected());
}

// ------------------------------------------------------------- one transfer

TEST_F(DownloaderWindow, TheTimerStartsOneTransferAtItsSecondTickAndStops) {
    WriteObjectFile("TEMP$$.S19", kProgram);
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    form.Timer1Timer();
    EXPECT_EQ(form.TimerArmed, 1);
    EXPECT_EQ(api.Written("COM1"), "") << "the first tick only arms";
    form.Timer1Timer();
    EXPECT_FALSE(form.Timer1->isActive()) << "no tick restarts the stream";
    EXPECT_EQ(api.Written("COM1").substr(0, 1), "\xFF");
    ASSERT_TRUE(PumpUntil([&] { return form.Terminated(); }));
    EXPECT_EQ(api.Written("COM1"), ProgramOnTheLine());
}

TEST_F(DownloaderWindow, AMissingFileIsLookedForAgainAtEveryTick) {
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    TwoTicks(form);
    form.Timer1Timer();
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Gauge1->value(), 0);
    EXPECT_EQ(api.CallCount("WriteFile"), 0);
    WriteObjectFile("temp$$.s19", kProgram);  // written in another letter case
    form.Timer1Timer();
    EXPECT_FALSE(form.Timer1->isActive());
    ASSERT_TRUE(PumpUntil([&] { return form.Terminated(); }));
    EXPECT_EQ(api.Written("COM1"), ProgramOnTheLine());
}

TEST_F(DownloaderWindow, ATooLongStreamSendsTheStartByteAndOneMessage) {
    WriteObjectFile("TEMP$$.S19", kProgram);
    TForm1 form(api, {"TEMP$$.S19", "1", "20"});
    TwoTicks(form);
    EXPECT_THAT(Boxes(), ElementsAre("NAPAKA!|Programska koda je predolga!"));
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.Sending, 0);
    // The event thread waits again: the start byte's transmit-empty was handled.
    ASSERT_TRUE(PumpUntil([&] { return api.WaitPending("COM1"); }));
    EXPECT_EQ(api.Written("COM1"), "\xFF");
    EXPECT_FALSE(form.Terminated()) << "the window stays open until the user closes it";
    EXPECT_EQ(Boxes().size(), 1);
}

TEST_F(DownloaderWindow, AMalformedRecordSendsOnlyTheStartByteAndNamesItsLine) {
    WriteObjectFile("TEMP$$.S19", "S107B6000102030400\nS1020070\nS105B61020FE00\n");
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    TwoTicks(form);
    EXPECT_THAT(Boxes(), ElementsAre("NAPAKA!|Napačen zapis S1 v vrstici 2 datoteke TEMP$$.S19:\nS1020070"));
    ASSERT_TRUE(PumpUntil([&] { return api.WaitPending("COM1"); }));
    EXPECT_EQ(api.Written("COM1"), "\xFF");
    EXPECT_EQ(form.Sending, 0);
}

TEST_F(DownloaderWindow, AWholeTransferWritesEveryByteOnceOneAtATimeThenEnds) {
    struct Row {
        const char* what;
        QByteArray file;
        std::string wire;
        int gauge;
    };
    const Row rows[] = {
        // 4 data bytes at $B600, capacity 512: a stream of 9, the gauge at 1
        // after its last data byte (7 of 512).
        {"one record", "S107B600DEADBEEF00\nS9030000FC\n",
         Bytes({0xFF, 4, 0xB6, 0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0xFF}), 1},
        {"no data", "S00600004844521B\nS9030000FC\n", "\xFF\xFF", 0},
        {"records split and skipped", kProgram, ProgramOnTheLine(), 11},
    };
    for (const Row& row : rows) {
        FakeCommApi api;
        api.AddPort("COM1");
        api.SetTxEmptyAfterWrite("COM1", true);
        WriteObjectFile("TEMP$$.S19", row.file);
        TForm1 form(api, {"TEMP$$.S19", "1", "512"});
        form.show();
        TwoTicks(form);
        EXPECT_EQ(form.Gauge1->value(), row.gauge) << row.what;
        ASSERT_TRUE(PumpUntil([&] { return form.Terminated() && !api.IsOpen("COM1"); })) << row.what;
        EXPECT_EQ(api.Written("COM1"), row.wire) << row.what;
        EXPECT_EQ(form.SendLength + 2, static_cast<int>(row.wire.size())) << row.what;
        for (const auto& write : api.Calls([](const auto& c) { return c.Name == "WriteFile"; }))
            EXPECT_EQ(write.Data.size(), 1u) << row.what << ": one byte per transmit-empty event";
        EXPECT_FALSE(form.isVisible()) << row.what << ": the window closed";
        // The port's close came after the last write.
        EXPECT_EQ(api.CallNames({"WriteFile", "PurgeComm", "CloseHandle"}).back(), "CloseHandle") << row.what;
        EXPECT_THAT(Boxes(), IsEmpty()) << row.what;
    }
}

TEST_F(DownloaderWindow, AShortOrFailedWriteEndsTheTransferWithABox) {
    struct Row {
        const char* what;
        std::function<void(FakeCommApi&)> sixthWrite;
        const char* box;
    };
    const Row rows[] = {
        // The driver takes nothing of a write the board held back with XOFF
        // past the timeout, and the transmit-empty event still comes.
        {"held past the timeout", [](FakeCommApi& a) { a.SetWriteLimit("COM1", 0); },
         "NAPAKA!|Ploščica se ne odziva: prenos je prekinjen!"},
        {"the device fails", [](FakeCommApi& a) { a.FailCall("WriteFile", ERROR_GEN_FAILURE); },
         "Tolvex|WriteFile function failed (win error code: 31)"},
    };
    WriteObjectFile("TEMP$$.S19", kProgram);
    for (const Row& row : rows) {
        FakeCommApi api;
        api.AddPort("COM1");
        api.SetTxEmptyAfterWrite("COM1", true);
        answers.Boxes.clear();
        TForm1 form(api, {"TEMP$$.S19", "1", "512"});
        int writes = 0;
        api.SetHook("WriteFile", [&] {
            if (++writes == 6) row.sixthWrite(api);
        });
        TwoTicks(form);
        ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); })) << row.what;
        EXPECT_THAT(Boxes(), ElementsAre(row.box)) << row.what;
        api.SetWriteLimit("COM1", std::nullopt);  // the board answers again: too late
        api.RaiseEvents("COM1", EV_TXEMPTY);
        ASSERT_TRUE(PumpUntil([&] { return api.WaitPending("COM1"); })) << row.what;
        EXPECT_EQ(api.Written("COM1"), ProgramOnTheLine().substr(0, 5)) << row.what;
        EXPECT_EQ(api.CallCount("WriteFile"), 6) << row.what << ": nothing after the sixth write";
        EXPECT_EQ(form.Sending, 0);
        EXPECT_FALSE(form.Terminated());
        api.SetHook("WriteFile", nullptr);
    }
}

TEST_F(DownloaderWindow, ClosingTheWindowClosesThePort) {
    TForm1 form(api, {"TEMP$$.S19", "2", "512"});
    ASSERT_TRUE(api.IsOpen("COM2"));
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(api.IsOpen("COM2"));
    EXPECT_FALSE(form.ComPort1->Connected());
}

// ------------------------------------------------------------- pseudo-terminal

// Plays the EEPROM talker on the master side of a pseudo-terminal: waits for
// the start byte, then per record sends XON, reads the count, the address
// and the data, sends XOFF once the last data byte would have arrived on a
// real line, reads the two fillers and "programs" for a while, the line held.
class Talker {
public:
    explicit Talker(PtyBoard& board) : Board(board) {}

    void Run() {
        if (Read() != 0xFF) return Fail("no start byte");
        for (;;) {
            Send(0x11);
            const int count = Read();
            if (count < 0) return Fail("no count");
            if (count == 0xFF) break;  // the end byte, read where the next count would be
            Record record;
            record.Address = static_cast<uint16_t>(Read() << 8);
            record.Address |= static_cast<uint16_t>(Read());
            for (int i = 0; i < count; ++i) record.Data.push_back(static_cast<uint8_t>(Read()));
            // The last byte's stop bit, then our XOFF's own frame (1200 baud).
            std::this_thread::sleep_for(std::chrono::microseconds(3 * 8334));
            Send(0x13);
            bool released = false;
            for (int i = 0; i < 2; ++i) {
                int filler = Read(500);
                if (filler < 0) {
                    // The host stopped before its fillers (a loaded machine
                    // answered late): a board would hang here. Let the one
                    // held back through, then hold the line again, so that
                    // what follows never depends on how late the host is.
                    released = true;
                    Send(0x11);
                    filler = Read();
                    Send(0x13);
                }
                if (filler != 0) return Fail("filler missing or not zero");
            }
            Released += released ? 1 : 0;
            Records.push_back(record);
            if (HoldForMs > 0) {
                // A board stuck after its XOFF; it wakes up only once the host
                // has given up (a loaded machine may take longer than the write
                // timeout to say so), then takes whatever still comes.
                if (!Board.WaitStopped(10000)) return Fail("the line is not held");
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HoldForMs);
                while (!HostGaveUp && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                Board.Receive(1000, 50);
                BeforeXon = Board.ReceivedSoFar();
                Send(0x11);
                AfterXon = Board.Receive(1000, 500);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * count / 8 + 1));
        }
        Done = true;
    }

    int HoldForMs = 0;  // after the first record's XOFF, when set: at most this long
    std::atomic<bool> HostGaveUp{false};
    std::string BeforeXon, AfterXon;

    struct Record {
        uint16_t Address = 0;
        std::vector<uint8_t> Data;
        bool operator==(const Record&) const = default;
    };
    std::vector<Record> Records;
    std::string Error;
    std::atomic<bool> Done{false};
    std::atomic<bool> Failed{false};
    int Released = 0;  // records whose fillers the XOFF held back

private:
    int Read(int ms = 10000) {
        const std::string byte = Board.Receive(1, ms);
        return byte.empty() ? -1 : static_cast<unsigned char>(byte[0]);
    }
    void Send(unsigned char byte) { Board.Send(std::string(1, static_cast<char>(byte))); }
    void Fail(const char* what) {
        Error = what;
        Failed = true;
    }

    PtyBoard& Board;
};

class DownloaderPty : public DownloaderFolder {
protected:
    void SetUp() override {
        DownloaderFolder::SetUp();
        ASSERT_FALSE(board.SlavePath().empty());
    }

    PtyBoard board;
    const std::string& slave = board.SlavePath();
};

TEST_F(DownloaderPty, AWholeTransferPacedByXonXoffAndTheProgramEnds) {
    WriteObjectFile("TEMP$$.S19", kProgram);
    PosixCommApi api;
    api.SetPortMap(ComPortMap{{1, slave}});
    Talker talker(board);
    std::thread talking([&] { talker.Run(); });
    {
        TForm1 form(api, {"TEMP$$.S19", "1", "512"});
        ASSERT_TRUE(form.ComPort1->Connected());
        TwoTicks(form);
        const bool ended =
            PumpUntil([&] { return (form.Terminated() && !form.ComPort1->Connected()) || talker.Failed; }, 20s);
        talking.join();
        ASSERT_TRUE(ended);
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("; ").toStdString();
    }
    ASSERT_FALSE(talker.Failed) << talker.Error;
    EXPECT_TRUE(talker.Done);
    // Timing on a shared machine, not the program: reported, not checked.
    RecordProperty("RecordsWithFillersHeld", talker.Released);
    EXPECT_EQ(board.ReceivedSoFar(), ProgramOnTheLine()) << "every byte once, in order, the end byte last";
    std::vector<uint8_t> long1(32);
    for (int i = 0; i < 32; ++i) long1[i] = static_cast<uint8_t>(0x40 + i);
    EXPECT_THAT(talker.Records, ElementsAre(Talker::Record{0xB600, {1, 2, 3, 4}}, Talker::Record{0xB610, {0x20, 0xFE}},
                                            Talker::Record{0xB620, long1}, Talker::Record{0xB640, {0x60}}));
}

TEST_F(DownloaderPty, ABoardHoldingXoffPastTheWriteTimeoutGetsNothingMore) {
    WriteObjectFile("TEMP$$.S19", kProgram);
    PosixCommApi api;
    api.SetPortMap(ComPortMap{{1, slave}});
    Talker talker(board);
    talker.HoldForMs = 30000;  // the write timeout is 100 ms + 1000 ms per byte
    std::thread talking([&] { talker.Run(); });
    TForm1 form(api, {"TEMP$$.S19", "1", "512"});
    TwoTicks(form);
    PumpUntil([&] { return !Boxes().isEmpty() || talker.Failed; }, 30s);
    const bool boxed = !Boxes().isEmpty();
    talker.HostGaveUp = true;
    // The board's XON after the box must find nothing waiting.
    PumpUntil([&] { return talker.Done || talker.Failed; }, 5s);
    talking.join();
    ASSERT_FALSE(talker.Failed) << talker.Error;
    ASSERT_TRUE(boxed);
    EXPECT_THAT(Boxes(), ElementsAre("NAPAKA!|Ploščica se ne odziva: prenos je prekinjen!"));
    EXPECT_EQ(form.Sending, 0);
    EXPECT_FALSE(form.Terminated());
    // The start byte, the first record and as much of the next as passed
    // before the XOFF took hold (how much depends on the machine's load);
    // the byte held back is dropped: nothing after the XON.
    const std::string wire = ProgramOnTheLine();
    RecordProperty("BytesBeforeXon", static_cast<int>(talker.BeforeXon.size()));
    EXPECT_GE(talker.BeforeXon.size(), 10u);
    EXPECT_LT(talker.BeforeXon.size(), wire.size());
    EXPECT_EQ(talker.BeforeXon, wire.substr(0, talker.BeforeXon.size()));
    EXPECT_EQ(talker.AfterXon.size(), 0u) << "after " << talker.BeforeXon.size() << " bytes";
    EXPECT_EQ(board.ReceivedSoFar(), talker.BeforeXon);
}

// The program itself, started as the development environment starts it, in
// a folder holding the object file, its COM1 a pseudo-terminal.
TEST_F(DownloaderPty, TheProgramStreamsTheFileToCom1AndQuits) {
    const QString program = QString::fromUtf8(TOLVEX_PROGRAM);
    ASSERT_TRUE(QFile::exists(program)) << "the program is not built";
    WriteObjectFile("TEMP$$.S19", kProgram);
    Talker talker(board);
    std::thread talking([&] { talker.Run(); });
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_COMPORTS", QString::fromStdString("COM1=" + slave));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(program, {"TEMP$$.S19", "1", "512"});
    const bool finished = process.waitForFinished(20000);
    if (!finished) process.kill();
    talking.join();
    ASSERT_TRUE(finished) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    ASSERT_FALSE(talker.Failed) << talker.Error;
    EXPECT_EQ(board.ReceivedSoFar(), ProgramOnTheLine());
}

// The program itself on a port that is not there, on a display of its own
// where its box can be closed as a user closes it: it waits for that, then
// ends with a failure, so Vantrel takes its port back.
TEST_F(DownloaderFolder, TheProgramWithoutItsPortEndsOnceTheBoxIsClosed) {
    const QString program = QString::fromUtf8(TOLVEX_PROGRAM);
    ASSERT_TRUE(QFile::exists(program)) << "the program is not built";
    WriteObjectFile("TEMP$$.S19", kProgram);
    gui::TPrivateDisplay display;
    QString err;
    ASSERT_TRUE(display.Start(&err)) << err.toStdString();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_COMPORTS", "COM3=" + folder.filePath("no-such-device"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", display.Name());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(program, {"TEMP$$.S19", "3", "512"});
    ASSERT_TRUE(process.waitForStarted(10000));

    const bool boxed = gui::CloseWindowByCaption("Tolvex", 20000);
    const bool finished = process.waitForFinished(10000);
    if (!finished) process.kill();
    ASSERT_TRUE(boxed) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(finished) << "the program sits there after its box";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
}

}  // namespace
