/*
 * Checks the INI code at two levels: lookup, parsing and formatting on strings in memory, then
 * reading and updating a real file. The lookup table fixes the reading rules, and the round trip
 * shows that formatted sections parse back to equal ones. The disk tests share a fixture that
 * gives each test its own temporary directory and removes it afterwards. They rely on a
 * distinction in the results: a missing file reads as an empty string, an unreadable one as
 * nullopt.
 */
#include "platform/ini_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace quor::platform {
namespace {

using namespace std::string_literals;

// The kind decides how a section name is compared. A data name must match byte for byte, blanks
// included; a word is trimmed and compared without regard to ASCII case, so \xDC and \xFC stay
// different.
constexpr IniName data = IniName::data;
constexpr IniName word = IniName::word;

struct LookupCase {
    const char* what;
    // A std::string rather than a C string, because one case has a zero byte inside its content.
    std::string content;
    const char* section;
    IniName kind;
    const char* key;
    // nullopt means that no line was found; an empty string means a line such as "k=" with nothing
    // after the sign.
    std::optional<std::string> value;
};

TEST(IniFile, OneRuleForEveryFile) {
    // Where several lines fit, the first one wins. With [W] k=1 before [w] k=2, the word "w" takes
    // in both sections and gives 1, while the data name "w" skips [W] and gives 2. A section name
    // reaches to the last ] of its line, and a CR within a line does not end it.
    const LookupCase cases[] = {
        {"plain", "[windows]\ndevice=A,PDF,/tmp/a.pdf\n", "windows", word, "device",
         "A,PDF,/tmp/a.pdf"},
        {"word and key in other case", "[WINDOWS]\nDevice=x\n", "windows", word, "device", "x"},
        {"blanks around words and =", "  [ windows ]  \n\t device \t=\t x y \t\n", "windows", word,
         "device", "x y"},
        {"data names keep their case", "[/a/A.DAT]\nk=1\n", "/a/a.DAT", data, "k", std::nullopt},
        {"data names keep their blanks", "[ Buero ]\nk=1\n", "Buero", data, "k", std::nullopt},
        {"data name with blanks", "[ Buero ]\nk=1\n", " Buero ", data, "k", "1"},
        {"non-ASCII letters keep their case", "[\xDC]\nk=1\n", "\xFC", word, "k", std::nullopt},
        {"quotes keep blanks", "[w]\nk=\" a \"\n", "w", data, "k", " a "},
        {"one quote stays", "[w]\nk=\"a\n", "w", data, "k", "\"a"},
        {"inner quotes stay", "[w]\nk=a \"b\" c\n", "w", data, "k", "a \"b\" c"},
        {"empty value", "[w]\nk=\n", "w", data, "k", ""},
        {"comments", "[w]\n;k=1\n  # k=2\nk=3 ; not a comment\n", "w", data, "k",
         "3 ; not a comment"},
        {"commented section", ";[w]\nk=1\n", "w", word, "k", std::nullopt},
        {"] inside a name", "[B\xFCro [oben]]\nk=1\n", "B\xFCro [oben]", data, "k", "1"},
        {"text after the last ]", "[a] b]\nk=1\n", "a] b", data, "k", "1"},
        {"no ] starts no section", "[w]\nk=1\n[w\nk=2\n", "w", data, "k", "1"},
        {"lines of no section", "[w\nk=1\n", "w", word, "k", std::nullopt},
        {"empty name", "[]\nk=1\n", "", data, "k", std::nullopt},
        {"empty word", "[ ]\nk=1\n", "", word, "k", std::nullopt},
        {"before any section", "k=1\n[w]\n", "w", data, "k", std::nullopt},
        {"= in the value", "[w]\nk=a=b\n", "w", data, "k", "a=b"},
        {"empty key", "[w]\n=1\n", "w", data, "", std::nullopt},
        {"line without =", "[w]\nk\n", "w", data, "k", std::nullopt},
        {"duplicate key: the first", "[w]\nk=1\nk=2\n", "w", data, "k", "1"},
        {"key in other case: the first", "[w]\nKey=1\nkey=2\n", "w", data, "key", "1"},
        {"duplicate section: read as one", "[w]\na=1\n[x]\nk=0\n[w]\nk=2\n", "w", data, "k", "2"},
        {"duplicate section: the first line", "[w]\nk=1\n[w]\nk=2\n", "w", data, "k", "1"},
        {"data: only the same name", "[W]\nk=1\n[w]\nk=2\n", "w", data, "k", "2"},
        {"word: every spelling", "[W]\nk=1\n[w]\nk=2\n", "w", word, "k", "1"},
        {"CRLF", "[windows]\r\nk = 1 \r\n", "windows", word, "k", "1"},
        {"CR in a name", "[w]\r\n[v]\rk=1\n", "w", data, "k", std::nullopt},
        {"no final line feed", "[w]\nk=1", "w", data, "k", "1"},
        {"bytes that are not UTF-8", "[\xFF\xFE]\n\x80=\xC3\x28\x00z\n"s, "\xFF\xFE", data, "\x80",
         "\xC3\x28\x00z"s},
        {"other section", "[v]\nk=1\n", "w", word, "k", std::nullopt},
        {"empty file", "", "w", word, "k", std::nullopt},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT lets the remaining cases run after a failure, and the trace above names the case
        // that failed.
        EXPECT_EQ(findIniValue(c.content, c.section, c.kind, c.key), c.value);
    }
}

TEST(IniFile, IntegersInTheirRange) {
    const std::optional<IniSection> section = findIniSection(
        parseIni("[w]\na=+12\nb=-7\nc=abc\nd=5000\ne=\nf=1 2\ng=+\n"), "w", IniName::data);
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(section);
    EXPECT_EQ(section->integer("a", -100, 100), 12);
    EXPECT_EQ(section->integer("b", -100, 100), -7);
    // A number out of range is refused, not clamped: d=5000 gives nullopt, not 100. The whole
    // value must be a number, so "1 2" and a lone "+" fail too.
    for (const char* key : {"c", "d", "e", "f", "g", "missing"}) {
        EXPECT_EQ(section->integer(key, -100, 100), std::nullopt) << key;
    }
}

// What the writer puts out reads back as it was, whatever the bytes.
TEST(IniFile, WrittenSectionsReadBackAsTheyWere) {
    // Reading trims blanks and takes off one pair of quotes. So " a " has to be written in quotes,
    // and "q" with its own quotes gets a second pair; the inner signs in u need none.
    const std::vector<IniSection> sections = {
        {"B\xFCro [oben]", {{"shift-x", "12"}, {"scale-y", "-40"}}},
        {" blank ", {{"k", " a "}, {"q", "\"q\""}, {"e", ""}, {"u", "\xC3\x28 ;#[]="}}},
    };
    const std::string text = formatIni(sections);
    EXPECT_EQ(text, "[B\xFCro [oben]]\nshift-x=12\nscale-y=-40\n\n"
                    "[ blank ]\nk=\" a \"\nq=\"\"q\"\"\ne=\nu=\xC3\x28 ;#[]=\n");
    EXPECT_EQ(parseIni(text), sections);
}

TEST(IniFile, StorableTexts) {
    EXPECT_TRUE(storableIniText("B\xFCro [oben] \"x\""));
    // The s suffix keeps the zero byte; as a plain literal the third text would end after "a".
    for (const std::string& bad : {"a\nb"s, "a\rb"s, "a\0b"s}) {
        EXPECT_FALSE(storableIniText(bad));
    }
}

// forms.ini in a directory of the test's own that does not exist yet.
class IniFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "quor-ini-XXXXXX";
        // mkdtemp overwrites the X characters in place, so pattern holds the real directory name
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        file_ = directory_ / "quor" / "forms.ini";
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    void write(const std::string& content) const {
        std::filesystem::create_directories(file_.parent_path());
        // The temporary stream is closed at the end of the statement, so the content is on file
        // before the test reads it.
        std::ofstream(file_, std::ios::binary) << content;
    }
    // The substitute text makes a failed read show up as a mismatch instead of dereferencing an
    // empty optional.
    std::string content() const { return readIniFile(file_).value_or("(unreadable)"); }

    std::filesystem::path directory_;
    std::filesystem::path file_;
};

TEST_F(IniFileOnDisk, UpdateReplacesOnlyTheSectionOfExactlyThatName) {
    EXPECT_EQ(readIniFile(file_), std::string());
    write("; by hand\r\n[/a/X.DAT]\r\nk=1\r\n[/a/x.DAT]\nk=2\n[/a/x.DAT]\nk=3\n[other]\nz=9\nn=1");
    ASSERT_TRUE(updateIniSection(file_, "/a/x.DAT", IniSection{"/a/x.DAT", {{"k", "4"}}}).ok());
    // The update rewrites the whole file: the comment line is gone, CRLF has become LF and one
    // blank line parts the sections. Of the two sections named /a/x.DAT only the first is
    // replaced.
    EXPECT_EQ(content(), "[/a/X.DAT]\nk=1\n\n[/a/x.DAT]\nk=4\n\n[/a/x.DAT]\nk=3\n\n"
                         "[other]\nz=9\nn=1\n");
    // nullopt removes the section; a name not yet in the file, as in the next call, is appended at
    // the end.
    ASSERT_TRUE(updateIniSection(file_, "/a/X.DAT", std::nullopt).ok());
    ASSERT_TRUE(updateIniSection(file_, "new", IniSection{"new", {{"k", "5"}}}).ok());
    EXPECT_EQ(content(), "[/a/x.DAT]\nk=4\n\n[/a/x.DAT]\nk=3\n\n[other]\nz=9\nn=1\n\n[new]\nk=5\n");
    // Removing what is not there writes the file unchanged.
    ASSERT_TRUE(updateIniSection(file_, "none", std::nullopt).ok());
    EXPECT_EQ(findIniValue(*readIniFile(file_), "/a/x.DAT", IniName::data, "k"), "4");
}

TEST_F(IniFileOnDisk, FilesThatAreNoSettingsAreNeitherReadNorWritten) {
    // 1,048,577 bytes, one more than 1 MiB.
    write(std::string((1 << 20) + 1, 'x'));
    EXPECT_EQ(readIniFile(file_), std::nullopt);
    EXPECT_FALSE(updateIniSection(file_, "w", IniSection{"w", {{"k", "1"}}}).ok());
    // The unchanged size shows that the refused update did not truncate or replace the file.
    EXPECT_EQ(std::filesystem::file_size(file_), (1u << 20) + 1);

    std::filesystem::remove(file_);
    // A directory under the file's name exists but cannot be read as a file, so the result is
    // nullopt and not the empty string of a missing file.
    std::filesystem::create_directory(file_);
    EXPECT_EQ(readIniFile(file_), std::nullopt);
}

} // namespace
} // namespace quor::platform
