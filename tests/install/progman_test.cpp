/*
 * Checks the program manager's side of a DDE conversation, from the text of a command to the menu
 * files it leaves on disk. Plain tests cover parsing, escaping, file ids and replacing writes; the
 * Server fixture drives a ProgmanServer through a DdeExchange with a recording Client. An initiate
 * is answered during its broadcast, while posted messages wait in a ScriptedPoster until runAll
 * delivers them. The server has to be made first and the client has to initiate next, because
 * executes from a window that has not initiated get no answer.
 */
#include "platform/progman/desktop_entry.h"
#include "platform/progman/progman_command.h"
#include "platform/progman/progman_server.h"
#include "tests/install/desktop_entry_reader.h"
#include "tests/install/scripted_platform.h"
#include "tests/install/temporary_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quor::platform::progman {
namespace {

using install::testing::desktopEntryKeys;
using install::testing::execArguments;
using install::testing::readText;
using install::testing::ScriptedPoster;
using install::testing::TemporaryDirectory;
using install::testing::unescapeDesktopString;
using install::testing::validateDesktopFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct ParseCase {
    const char* text;
    std::vector<ProgmanCommand> commands;
};

// Blanks around brackets, names and arguments are dropped, but those inside an argument stay, as
// in "C:\Mein Quor". Quotes let an argument hold commas and parentheses. An empty pair of
// parentheses means no arguments, while "(, Quor)" means two, the first of them empty.
TEST(ProgmanCommands, AreReadWithTheirArguments) {
    const ParseCase cases[] = {
        {"[CreateGroup(Quor)]", {{"CreateGroup", {"Quor"}}}},
        {"[AddItem(C:\\Quor\\QUOR.EXE, Quor)]", {{"AddItem", {"C:\\Quor\\QUOR.EXE", "Quor"}}}},
        {"  [ AddItem ( C:\\Mein Quor\\QUOR.EXE ,  Quor  ) ]  ",
         {{"AddItem", {"C:\\Mein Quor\\QUOR.EXE", "Quor"}}}},
        {"[AddItem(\"C:\\a, (b)\\Q.EXE\", Quor)]", {{"AddItem", {"C:\\a, (b)\\Q.EXE", "Quor"}}}},
        {"[CreateGroup(Quor)][ShowGroup(Quor, 1)]",
         {{"CreateGroup", {"Quor"}}, {"ShowGroup", {"Quor", "1"}}}},
        {"[Reload]", {{"Reload", {}}}},
        {"[Reload()]", {{"Reload", {}}}},
        {"[AddItem(, Quor)]", {{"AddItem", {"", "Quor"}}}},
    };
    for (const ParseCase& item : cases) {
        const auto parsed = parseCommands(item.text);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << item.text;
        EXPECT_EQ(*parsed, item.commands) << item.text;
    }
}

// Parsing is all or nothing: "[CreateGroup(Quor)] x" starts with a good command, yet the trailing
// x makes the whole text unreadable. A quote must open and close the complete argument, so both
// a"b and "a"b are refused.
TEST(ProgmanCommands, ThatCouldBeMisreadAreNotReadAtAll) {
    for (const char* text : {"", "   ", "CreateGroup(Quor)", "[CreateGroup(Quor)",
                             "[CreateGroup(Quor]", "[CreateGroup(Qu(or)]", "[CreateGroup(Qu]or)]",
                             "[CreateGroup(Quor)] x", "[AddItem(a, \"b)]", "[AddItem(a\"b, c)]",
                             "[Create Group(Quor)]", "[(Quor)]", "[AddItem(\"a\"b, c)]"}) {
        EXPECT_FALSE(parseCommands(text).has_value()) << text;
    }
}

TEST(DesktopEntryTexts, AnExecArgumentReadsBackAsItWasWritten) {
    // Each path holds something that an Exec value treats specially, such as a blank, a dollar
    // sign, a backslash or a quote. "/h/%f" matters because a bare %f is a field code that a
    // launcher replaces with a file name. It has to come back as one literal argument.
    for (const std::string argument :
         {"/home/u/Quor/QUOR.EXE", "/home/u/Mein Quor/QUOR.EXE", "/h/$HOME/`id`/x",
          "/h/back\\slash", "/h/100%/x", "/h/%f", "/h/\"q\"", "/h/'s", "/h/a;b&c|d<e>f~g#h*i?j",
          "/h/\xC3\xA4"}) {
        const std::string exec = execArgument(argument);
        const auto arguments = execArguments(exec);
        ASSERT_TRUE(arguments.has_value()) << exec;
        EXPECT_THAT(*arguments, ElementsAre(argument)) << exec;
    }
}

TEST(DesktopEntryTexts, StringsAndXmlAreEscaped) {
    EXPECT_EQ(escapeDesktopString("a\\b"), "a\\\\b");
    // Blanks after the equals sign are ignored in a desktop file, so a leading one survives only
    // as \s.
    EXPECT_EQ(escapeDesktopString(" lead"), "\\slead");
    EXPECT_EQ(unescapeDesktopString(escapeDesktopString(" a \\ b")), " a \\ b");
    EXPECT_EQ(escapeXml("<a & 'b' \"c\">"), "&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;");
}

// Characters that cannot be used become a hyphen between usable ones and vanish at either end:
// "../x\xE4y!" loses its dots, slash and exclamation mark and gives "x-y". A name with nothing
// usable gives an empty id.
TEST(DesktopEntryTexts, FileIdsAreLowerCaseLettersAndDigits) {
    EXPECT_EQ(ProgmanServer::fileId("Quor"), "quor");
    EXPECT_EQ(ProgmanServer::fileId("Mein Programm 2"), "mein-programm-2");
    EXPECT_EQ(ProgmanServer::fileId("../x\xE4y!"), "x-y");
    EXPECT_EQ(ProgmanServer::fileId("\xE4\xF6"), "");
}

// A client window of the exchange that records the answers it gets.
class Client final : public DdeParticipant {
public:
    // Attaching yields the window id under which the exchange delivers to this object. The
    // destructor gives it back, and copying is barred because two objects would then detach the
    // same id.
    explicit Client(DdeExchange& exchange) : exchange_(exchange) { id = exchange_.attach(*this); }
    ~Client() override { exchange_.detach(id); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    void receive(const DdeMessage& message) override { received.push_back(message); }

    DdeWindowId id = 0;
    std::vector<DdeMessage> received;

private:
    // Not owned; it must outlive the client, whose destructor still calls it.
    DdeExchange& exchange_;
};

// The members' order matters: they are destroyed from the bottom up, so the server goes first and
// the client is gone before the exchange it refers to.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        places.home = temporary.path();
        places.dataHome = temporary.path() / "data";
        places.configHome = temporary.path() / "config";
        drives.driveA = temporary.path() / "disk";
        drives.driveB = temporary.path();
        drives.driveC = temporary.path() / "home";
        std::filesystem::create_directories(drives.driveA);
        // Written in capitals although makeServer asks for quor.svg, so on a case-sensitive file
        // system the icon is found only when case is ignored. The temporary stream closes at the
        // end of the statement, which puts the text on disk.
        std::ofstream(drives.driveA / "QUOR.SVG") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    }

    // Left to each test instead of SetUp, so that a test can first spoil the directories. The
    // result has to be stored in server before execute is called, which dereferences it.
    std::unique_ptr<ProgmanServer> makeServer() {
        return std::make_unique<ProgmanServer>(exchange, drives, places,
                                               drives.driveA / "quor.svg");
    }

    // Initiates as the installer does; the answers come during the broadcast.
    void initiate(std::string_view application = "PROGMAN", std::string_view topic = "PROGMAN") {
        // Both atoms must live until the broadcast returns, because the server compares their
        // names during it. They are deleted straight afterwards, which lets a test count what is
        // left over.
        const DdeAtom app = exchange.addAtom(application);
        const DdeAtom top = exchange.addAtom(topic);
        exchange.broadcast({WM_DDE_INITIATE, client.id, app, top});
        exchange.deleteAtom(app);
        exchange.deleteAtom(top);
    }

    // Posts one execute and runs the loop; the answer's status.
    std::uint32_t execute(std::string_view text) {
        std::string bytes(text);
        // The block carries its own terminating zero: the 19 characters of "[CreateGroup(Quor)]"
        // make 20 bytes.
        bytes += '\0';
        const DdeMemory block = exchange.allocate(bytes);
        EXPECT_TRUE(exchange.post(server->window(), {WM_DDE_EXECUTE, client.id, 0, block}));
        // The post has only been queued, so this discards older messages such as the answer to
        // initiate, and the count below covers this execute alone.
        client.received.clear();
        poster.runAll();
        EXPECT_EQ(client.received.size(), 1U);
        if (client.received.empty()) {
            // Stands for no answer; it differs from the 0 that a refusal returns.
            return 0xFFFF;
        }
        const DdeMessage answer = client.received[0];
        EXPECT_EQ(answer.message, WM_DDE_ACK);
        // The answer hands the same block back, and the client that allocated it frees it. A
        // successful free shows that the server has not done so already.
        EXPECT_EQ(answer.high, block);
        EXPECT_TRUE(exchange.free(block));
        return answer.low;
    }

    TemporaryDirectory temporary;
    DesktopPlaces places;
    DriveMap drives;
    ScriptedPoster poster;
    DdeExchange exchange{poster};
    Client client{exchange};
    std::unique_ptr<ProgmanServer> server;
};

TEST_F(Server, AnswersTheProgramManagersInitiateWithItsOwnAtoms) {
    server = makeServer();
    initiate();
    ASSERT_EQ(client.received.size(), 1U);
    const DdeMessage& answer = client.received[0];
    EXPECT_EQ(answer.message, WM_DDE_ACK);
    EXPECT_EQ(answer.sender, server->window());
    EXPECT_EQ(exchange.atomName(static_cast<DdeAtom>(answer.low)), "PROGMAN");
    EXPECT_EQ(exchange.atomName(static_cast<DdeAtom>(answer.high)), "PROGMAN");
    // The answer's atoms are the client's to delete.
    exchange.deleteAtom(static_cast<DdeAtom>(answer.low));
    exchange.deleteAtom(static_cast<DdeAtom>(answer.high));
    // Two atoms from initiate and two from the answer have been deleted by now, so any remainder
    // would be one the server kept.
    EXPECT_EQ(exchange.atomCount(), 0U);
}

// Application and topic must both match, but case does not count. The list is still empty before
// the last initiate, so the single answer belongs to "progman".
TEST_F(Server, IgnoresOtherServicesAndTopics) {
    server = makeServer();
    initiate("WINWORD", "PROGMAN");
    initiate("PROGMAN", "System");
    EXPECT_THAT(client.received, IsEmpty());
    initiate("progman", "Progman");
    EXPECT_EQ(client.received.size(), 1U);
}

TEST_F(Server, DoesNotAnswerWhenItCannotWriteTheMenuDirectories) {
    // A file where the data directory would be: nothing can be made inside it.
    std::ofstream(places.dataHome.string()) << "in the way";
    server = makeServer();
    EXPECT_FALSE(server->canWriteMenuDirectories());
    initiate();
    EXPECT_THAT(client.received, IsEmpty());
}

TEST_F(Server, CreatesTheGroupAndItsItemAsValidMenuFiles) {
    server = makeServer();
    initiate();
    EXPECT_EQ(execute("[CreateGroup(Quor)]"), kDdeAckPositive);
    EXPECT_EQ(execute("[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"), kDdeAckPositive);

    // The icon is copied out of drive A under a lower-case name, and both the group and the item
    // point to the copy.
    const std::filesystem::path icon = places.icons() / "quor.svg";
    EXPECT_EQ(readText(icon), readText(drives.driveA / "QUOR.SVG"));

    const std::filesystem::path directory = places.desktopDirectories() / "quor.directory";
    EXPECT_EQ(readText(directory),
              "[Desktop Entry]\nType=Directory\nName=Quor\nIcon=" + icon.string() + "\n");

    const std::filesystem::path menu = places.mergedMenus() / "quor.menu";
    const std::string menuText = readText(menu);
    EXPECT_NE(menuText.find("<Name>Applications</Name>"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("<Name>Quor</Name>"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("<Directory>quor.directory</Directory>"), std::string::npos);
    // This category ties the menu to its items: the desktop entry checked below lists the same
    // one, with the semicolon that ends a list value.
    EXPECT_NE(menuText.find("<Category>X-Progman-quor</Category>"), std::string::npos);

    const std::filesystem::path entry = places.applications() / "quor-quor.desktop";
    // C:\Quor\QUOR.EXE becomes a path below driveC with its case kept. No program is ever put
    // there, so adding an item does not depend on the program's existence.
    const std::filesystem::path program = drives.driveC / "Quor" / "QUOR.EXE";
    const auto keys = desktopEntryKeys(readText(entry));
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Quor");
    // An unreadable Exec value turns into an empty list, which fails the comparison instead of
    // dereferencing nothing.
    EXPECT_THAT(execArguments(keys.at("Exec")).value_or(std::vector<std::string>{}),
                ElementsAre(program.string()));
    EXPECT_EQ(unescapeDesktopString(keys.at("Path")), program.parent_path().string());
    EXPECT_EQ(keys.at("Icon"), icon.string());
    EXPECT_EQ(keys.at("Categories"), "X-Progman-quor;");

    struct stat status {};
    ASSERT_EQ(::stat(entry.c_str(), &status), 0);
    // Group and others may not write the entry, and at least one read bit is set. Mode 0644
    // passes: masked with 0022 it gives 0, with 0444 it gives 0444.
    EXPECT_EQ(status.st_mode & 0022, 0U);
    EXPECT_NE(status.st_mode & 0444, 0U);

    for (const std::filesystem::path& file : {entry, directory}) {
        const auto verdict = validateDesktopFile(file);
        // No verdict means that the validator could not be run. The skip comes last, so the checks
        // above have been made by then.
        if (!verdict) {
            GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
        }
        EXPECT_EQ(*verdict, "") << file;
    }
}

TEST_F(Server, ReplacesTheFilesOfAGroupCreatedAgain) {
    server = makeServer();
    initiate();
    // Two commands in one text get one answer, which is positive when both were carried out.
    ASSERT_EQ(execute("[CreateGroup(Quor)][AddItem(C:\\Alt\\QUOR.EXE, Quor)]"), kDdeAckPositive);
    ASSERT_EQ(execute("[CreateGroup(Quor)][AddItem(C:\\Neu\\QUOR.EXE, Quor)]"), kDdeAckPositive);

    const auto keys = desktopEntryKeys(readText(places.applications() / "quor-quor.desktop"));
    EXPECT_THAT(execArguments(keys.at("Exec")).value_or(std::vector<std::string>{}),
                ElementsAre((drives.driveC / "Neu" / "QUOR.EXE").string()));
    // Nothing of the writes is left beside the files.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& file :
         std::filesystem::directory_iterator(places.applications())) {
        ++entries;
    }
    // The same group and item lead to the same file name, so the second round overwrites; a
    // left-over temporary file would raise the count to 2.
    EXPECT_EQ(entries, 1U);
}

// The order counts: the first AddItem fails for want of a group, while the last two fail on their
// paths, since the group exists by then. A line break is refused because it would start a new line
// in the desktop file.
TEST_F(Server, RefusesCommandsItCannotCarryOut) {
    server = makeServer();
    initiate();
    EXPECT_EQ(execute("[AddItem(C:\\Quor\\QUOR.EXE, Quor)]"), 0U); // no group yet
    EXPECT_EQ(execute("[CreateGroup(Quor"), 0U);
    EXPECT_EQ(execute("[DeleteGroup(Quor)]"), 0U);
    EXPECT_EQ(execute("[CreateGroup(\"Qu\nor\")]"), 0U);
    EXPECT_EQ(execute("[CreateGroup(Quor)]"), kDdeAckPositive);
    EXPECT_EQ(execute("[AddItem(\"C:\\Qu\nor\\QUOR.EXE\", Quor)]"), 0U);
    EXPECT_EQ(execute("[AddItem(Z:\\Quor\\QUOR.EXE, Quor)]"), 0U); // a drive without a place
    EXPECT_FALSE(std::filesystem::exists(places.applications() / "quor-quor.desktop"));
}

TEST_F(Server, TakesExecutesOnlyFromItsPartnersAndAnswersTheirTerminate) {
    server = makeServer();
    // The length of 20 is given so that the zero at the end is part of the block.
    const DdeMemory block = exchange.allocate(std::string("[CreateGroup(Quor)]\0", 20));
    ASSERT_TRUE(exchange.post(server->window(), {WM_DDE_EXECUTE, client.id, 0, block}));
    poster.runAll();
    // The client has not initiated yet, so its execute is neither answered nor carried out.
    EXPECT_THAT(client.received, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(places.mergedMenus() / "quor.menu"));

    // From here on the client is a partner, and its terminate is answered in kind by the server's
    // window.
    initiate();
    client.received.clear();
    ASSERT_TRUE(exchange.post(server->window(), {WM_DDE_TERMINATE, client.id, 0, 0}));
    poster.runAll();
    ASSERT_EQ(client.received.size(), 1U);
    EXPECT_EQ(client.received[0].message, WM_DDE_TERMINATE);
    EXPECT_EQ(client.received[0].sender, server->window());

    // Ended: a second terminate is not answered again.
    client.received.clear();
    ASSERT_TRUE(exchange.post(server->window(), {WM_DDE_TERMINATE, client.id, 0, 0}));
    poster.runAll();
    EXPECT_THAT(client.received, IsEmpty());
}

TEST(ReplacingWrites, LeaveTheOldFileWhenTheNewOneCannotBeWritten) {
    TemporaryDirectory temporary;
    const std::filesystem::path file = temporary.path() / "quor.menu";
    ASSERT_TRUE(writeFileReplacing(file, "old"));
    EXPECT_EQ(readText(file), "old");
    // The parent directory is missing and is not created on the way, so this write reports false.
    EXPECT_FALSE(writeFileReplacing(temporary.path() / "missing" / "quor.menu", "new"));
    ASSERT_TRUE(writeFileReplacing(file, "new"));
    EXPECT_EQ(readText(file), "new");
}

} // namespace
} // namespace quor::platform::progman
