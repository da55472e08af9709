/*
 * Follows a printer's correction from the arithmetic on single dots to the settings file that
 * stores it per printer, and then checks which characters of a field fall outside their box, the
 * printable area or the sheet. The file tests share a fixture that gives them a directory of their
 * own, and they go through the same save and load calls, so what one call writes the other must
 * read. The overflow tests work on plain dot coordinates and on the German texts built from the
 * result.
 */
#include "forms/builtin_forms.h"
#include "forms/field_overflow.h"
#include "forms/printer_correction.h"
#include "platform/ini_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quor::forms {
namespace {

using folder::FormField;

TEST(PrinterCorrectionArithmetic, NoCorrectionKeepsEveryDot) {
    // The counter is an int because a 16-bit one could never pass the maximum and the loop would
    // not end.
    for (int dot = std::numeric_limits<std::int16_t>::min();
         dot <= std::numeric_limits<std::int16_t>::max(); ++dot) {
        ASSERT_EQ(correctedDot(static_cast<std::int16_t>(dot), 0, 0), dot);
    }
}

TEST(PrinterCorrectionArithmetic, ShiftAndScale) {
    struct Case {
        std::int16_t dot, shift, scale, expected;
    };
    // Scale counts in ten-thousandths of the position, and shift is added on top: -1000 with shift
    // 5 and scale 40 gives -1000 - 4 + 5 = -999. For 125 the scale adds 0.5, which rounds to 126,
    // while 124 gains 0.496 and stays.
    const Case cases[] = {
        {1000, 12, 0, 1012},   {1000, -12, 0, 988}, {1000, 0, 40, 1004},
        {1000, 0, -40, 996},   {125, 0, 40, 126},   {-125, 0, 40, -126}, // halves away
        {124, 0, 40, 124},     {0, 7, 1000, 7},     {-1000, 5, 40, -999},
        {32767, 1, 0, -32768}, // low 16 bits, as every device position
    };
    for (const Case& c : cases) {
        EXPECT_EQ(correctedDot(c.dot, c.shift, c.scale), c.expected)
            << c.dot << " " << c.shift << " " << c.scale;
    }
}

class PrintersIni : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's files.
        directory_ = std::filesystem::temp_directory_path() /
                     ("quor-printers-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left files behind. Nothing is created here, so a successful save
        // has to make the directories itself.
        std::filesystem::remove_all(directory_);
        file_ = directory_ / "quor" / "printers.ini";
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string content() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path directory_;
    std::filesystem::path file_;
};

TEST_F(PrintersIni, MissingFileOrPrinterMeansNoCorrection) {
    EXPECT_TRUE(loadPrinterCorrection(file_, "Buero").isNone());
    EXPECT_TRUE(findPrinterCorrection("[Andere]\nshift-x=5\n", "Buero").isNone());
}

TEST_F(PrintersIni, SavesReadsBackAndKeepsOtherPrinters) {
    const PrinterCorrection buero{12, -5, 0, -40};
    const PrinterCorrection keller{0, 3, 7, 0};
    // The name contains brackets and a byte above 127, both of which must survive as a section
    // name.
    ASSERT_TRUE(savePrinterCorrection(file_, "B\xFCro [oben]", buero).ok());
    ASSERT_TRUE(savePrinterCorrection(file_, "Keller", keller).ok());
    EXPECT_EQ(loadPrinterCorrection(file_, "B\xFCro [oben]"), buero);
    EXPECT_EQ(loadPrinterCorrection(file_, "Keller"), keller);

    const PrinterCorrection changed{1, 1, 1, 1};
    ASSERT_TRUE(savePrinterCorrection(file_, "Keller", changed).ok());
    EXPECT_EQ(loadPrinterCorrection(file_, "B\xFCro [oben]"), buero);
    EXPECT_EQ(loadPrinterCorrection(file_, "Keller"), changed);

    // Resetting removes the printer's section and nothing else.
    ASSERT_TRUE(savePrinterCorrection(file_, "Keller", PrinterCorrection{}).ok());
    EXPECT_EQ(content().find("Keller"), std::string::npos);
    EXPECT_EQ(loadPrinterCorrection(file_, "B\xFCro [oben]"), buero);
}

TEST_F(PrintersIni, BadValuesCountAsZeroAndBadNamesAreRefused) {
    // A plus sign and blanks around a number are accepted. A word or a value out of range, such as
    // 5000, becomes 0 without harming the other keys, and -1000 is still in range.
    const PrinterCorrection read = findPrinterCorrection(
        "; comment\n[P]\nshift-x = +12 \nshift-y=abc\nscale-x=5000\nscale-y=-1000\n", "P");
    EXPECT_EQ(read, (PrinterCorrection{12, 0, 0, -1000}));
    // A line break would split the section header, so the save fails before any file is created.
    EXPECT_FALSE(savePrinterCorrection(file_, "a\nb", PrinterCorrection{1, 0, 0, 0}).ok());
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(PrintersIni, AnUnreadableFileIsNotOverwritten) {
    // Root reads every file, so the case runs as an unprivileged user in a child.
    ASSERT_TRUE(savePrinterCorrection(file_, "P", PrinterCorrection{1, 2, 3, 4}).ok());
    constexpr uid_t kNobody = 65534;
    // The child gives up root below, so it must own the directories and the file to reach them and
    // change the file's mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(directory_.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(file_.parent_path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(file_.c_str(), kNobody, kNobody), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process has no right left to change it.
        // This cannot be undone, hence the child process.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        ::chmod(file_.c_str(), 0);
        // The exit code carries the result to the parent: 0 for refused, 1 for written, 2 if the
        // user could not be changed. _exit keeps the child from running the parent's test cleanup.
        const bool refused = !savePrinterCorrection(file_, "Q", PrinterCorrection{1, 0, 0, 0}).ok();
        ::chmod(file_.c_str(), 0600);
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unreadable file was written over";
    EXPECT_EQ(loadPrinterCorrection(file_, "P"), (PrinterCorrection{1, 2, 3, 4}));
    EXPECT_TRUE(loadPrinterCorrection(file_, "Q").isNone());
}

TEST(SettingsFile, SectionNamesKeepBracketsAndTheFirstLineOfAKeyCounts) {
    // Only the outer brackets belong to the header, so the name is "a [b]". Of the two values for
    // k the first, 1, wins, and the empty header yields no section that can be found.
    const std::vector<platform::IniSection> sections =
        platform::parseIni("[a [b]]\nk=1\nnot a line\n[a [b]]\nk=2\n[]\nk=3\n");
    ASSERT_TRUE(platform::findIniSection(sections, "a [b]", platform::IniName::data));
    EXPECT_EQ(
        platform::findIniSection(sections, "a [b]", platform::IniName::data)->integer("k", 0, 9),
        1);
    EXPECT_EQ(platform::findIniSection(sections, "", platform::IniName::data), std::nullopt);
}

// 300 dots per inch: a character cell is 30 dots wide, a line 50 dots high.
TEST(FieldOverflow, CharactersOutsideAnArea) {
    // The four numbers are the left, top, right and bottom edges. Ten cells end exactly at 300 and
    // fit; an eleventh would cover 300 to 330.
    const DotArea area{0, 0, 300, 500};
    EXPECT_EQ(charactersOutside(0, 0, 10, 300, 300, area), 0);
    EXPECT_EQ(charactersOutside(0, 0, 11, 300, 300, area), 1);
    EXPECT_EQ(charactersOutside(15, 0, 10, 300, 300, area), 1); // the last cell reaches out
    EXPECT_EQ(charactersOutside(-1, 0, 3, 300, 300, area), 1);  // the first cell starts out
    // Height concerns the whole line: 451 + 50 = 501 passes 500, so all four characters count.
    EXPECT_EQ(charactersOutside(0, 451, 4, 300, 300, area), 4); // the line reaches below
    EXPECT_EQ(charactersOutside(0, -1, 4, 300, 300, area), 4);
    EXPECT_EQ(charactersOutside(0, 0, 0, 300, 300, area), 0);
}

TEST(FieldOverflow, ChecksTheBoxThePrintableAreaAndTheSheet) {
    const FormDescription& form = classicForm();
    const DotArea printable{0, 0, 2400, 3400};
    const DotArea sheet{-50, -75, 2430, 3433};
    const FieldCheck fits =
        checkField(form, FormField::recipientName, 27, 189, 449, 300, 300, printable, sheet);
    EXPECT_FALSE(fits.overflows());
    const FieldCheck tooLong =
        checkField(form, FormField::recipientName, 32, 189, 449, 300, 300, printable, sheet);
    EXPECT_EQ(tooLong.pastBox, 5);
    EXPECT_EQ(overflowQuestion(form, tooLong),
              "Der Text im Feld \x84"
              "Empf\xE4nger\x93 ist l\xE4nger als das Feld auf dem "
              "Formular (32 statt 27 Zeichen). Trotzdem drucken?");
    EXPECT_NE(overflowNote(form, tooLong).find("5 Zeichen zu lang"), std::string::npos);

    // Cell i ends at 2340 + 30i. From i = 3 on that is past 2400, which makes 7 characters, and
    // from i = 4 past the sheet's edge at 2430, which makes 6.
    const FieldCheck atTheEdge =
        checkField(form, FormField::date, 10, 2310, 100, 300, 300, printable, sheet);
    EXPECT_EQ(atTheEdge.pastBox, 0);
    EXPECT_EQ(atTheEdge.pastPrintable, 7);
    EXPECT_EQ(atTheEdge.pastSheet, 6);
    EXPECT_NE(overflowQuestion(form, atTheEdge).find("Rand des Blattes hinaus (6 Zeichen)"),
              std::string::npos);
    // The first two cells start at -40 and -10, left of the printable area but still right of the
    // sheet's edge at -50.
    const FieldCheck inTheMargin =
        checkField(form, FormField::date, 10, -40, 100, 300, 300, printable, sheet);
    EXPECT_EQ(inTheMargin.pastSheet, 0);
    EXPECT_NE(overflowQuestion(form, inTheMargin).find("bedruckbaren Bereich"), std::string::npos);

    // A field the form has no place for is only checked against the page.
    const FieldCheck noBox =
        checkField(sepaForm(), FormField::bankName, 60, 189, 449, 300, 300, printable, sheet);
    // A capacity of 0 stands for no box here, not for a box without room, so 60 characters are not
    // reported as too many.
    EXPECT_EQ(noBox.pastBox, 0);
    EXPECT_EQ(noBox.capacity, 0);
}

} // namespace
} // namespace quor::forms
