/*
 * Checks the help parser from two sides: the shipped help files are parsed and their topics, links
 * and texts examined, and small inline markup samples pin down how parseHelpFile splits topics.
 * Lookups by id, by context number and for the index return pointers into the parsed file's topic
 * list, so each test keeps the HelpFile alive while it uses them. Texts are compared after
 * plainText has removed the markup, and often after simplified() has joined line breaks and runs
 * of blanks.
 */
#include "platform/qt/help/help_file.h"
#include "printing/calibration_dialogs.h"
#include "shell/messages.h"
#include "tests/help/help_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace quor::platform::qt {
namespace {

using test::plainText;

// The shipped files: every topic named, non-empty and unique, every link leading to a topic of
// the same file, and nothing but ASCII in the file.
class ShippedHelpFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedHelpFile, IsAsciiAndEveryLinkResolves) {
    const std::string text = test::readHelpSource(GetParam());
    ASSERT_FALSE(text.empty()) << GetParam();
    // The cast matters where char is signed: a byte such as 0xE4 would be negative there and pass
    // as less than 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));

    const std::optional<HelpFile> file = parseHelpFile(text);
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(file->title.empty());
    ASSERT_NE(file->indexTopic(), nullptr);

    std::set<std::string> ids;
    for (const HelpTopic& topic : file->topics) {
        SCOPED_TRACE(topic.id);
        EXPECT_FALSE(topic.id.empty());
        // insert reports false in second when the id is already in the set, which is how a
        // repeated id shows.
        EXPECT_TRUE(ids.insert(topic.id).second) << "duplicate id";
        EXPECT_FALSE(plainText(topic.title).isEmpty());
        // More than the title alone.
        EXPECT_GT(plainText(topic.body).size(), plainText(topic.title).size() + 20);
        // A link to another file or to the web fails here too, since internalLinkTarget gives
        // nothing for it. The assertion stops the test before the empty target would be
        // dereferenced.
        for (const std::string& href : topic.links) {
            const std::optional<std::string_view> target = internalLinkTarget(href);
            ASSERT_TRUE(target.has_value()) << href;
            EXPECT_NE(file->topicById(*target), nullptr) << href;
        }
    }
}

TEST_P(ShippedHelpFile, EveryTopicCanBeReachedFromTheIndex) {
    const std::optional<HelpFile> file = parseHelpFile(test::readHelpSource(GetParam()));
    ASSERT_TRUE(file.has_value());
    std::set<std::string> reached{file->indexTopic()->id};
    std::vector<const HelpTopic*> pending{file->indexTopic()};
    // Walks the links depth first from the index. A topic is put into reached before it is pushed,
    // so it is pushed at most once and topics that link to each other cannot keep the loop
    // running. Links that lead nowhere are skipped here, because the test above already fails on
    // them.
    while (!pending.empty()) {
        const HelpTopic* topic = pending.back();
        pending.pop_back();
        for (const std::string& href : topic->links) {
            const std::optional<std::string_view> target = internalLinkTarget(href);
            const HelpTopic* next = target ? file->topicById(*target) : nullptr;
            if (next != nullptr && reached.insert(next->id).second) {
                pending.push_back(next);
            }
        }
    }
    // Whatever the walk did not meet is a topic that readers could not get to by links from the
    // index.
    for (const HelpTopic& topic : file->topics) {
        EXPECT_TRUE(reached.count(topic.id) == 1) << topic.id;
    }
}

// Both parameterized tests run once for each of these names, and a further shipped help file is
// covered by adding its name here.
INSTANTIATE_TEST_SUITE_P(Files, ShippedHelpFile, ::testing::Values("Quor.HLP", "WINHELP.HLP"));

TEST(ProgramHelpFile, HasATopicForEveryContextNumber) {
    const std::optional<HelpFile> file = parseHelpFile(test::readHelpSource("Quor.HLP"));
    ASSERT_TRUE(file.has_value());
    for (const test::ContextTitle& expected : test::kContextTitles) {
        SCOPED_TRACE(expected.context);
        const HelpTopic* topic = file->topicForContext(expected.context);
        ASSERT_NE(topic, nullptr);
        // Ids follow the context number, so 201 belongs to "ctx-201". Links address topics by id
        // while the lookup here goes by number, and this keeps the two in step.
        EXPECT_EQ(topic->id, "ctx-" + std::to_string(expected.context));
        EXPECT_EQ(plainText(topic->title), test::fromBytes(expected.title));
    }
}

// The topics of the payment dialogs, which F1 in each of them shows.
TEST(ProgramHelpFile, HasTheTopicsOfThePaymentDialogs) {
    const std::optional<HelpFile> file = parseHelpFile(test::readHelpSource("Quor.HLP"));
    ASSERT_TRUE(file.has_value());
    const std::pair<std::uint32_t, QString> topics[] = {
        {203, QStringLiteral("Zahlungsliste")},
        {204, QStringLiteral("SEPA-Datei erstellen")},
    };
    for (const auto& [context, title] : topics) {
        const HelpTopic* topic = file->topicForContext(context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_EQ(plainText(topic->title), title);
    }
}

// A message named in a sentence is quoted whole, so that it reads apart from the sentence
// around it.
TEST(ProgramHelpFile, QuotesTheMessagesItNamesWhole) {
    // Pairs a context number with the message its topic has to quote. The messages come from the
    // constants of the program, so rewording one there fails this test until the help text
    // follows.
    struct QuotedMessage {
        std::uint32_t context;
        std::string_view message;
    };
    const QuotedMessage cases[] = {
        {102, ::quor::shell::kFileMissingMessage},
        {301, ::quor::printing::kBadNumberMessage},
    };
    const std::optional<HelpFile> file = parseHelpFile(test::readHelpSource("Quor.HLP"));
    ASSERT_TRUE(file.has_value());
    for (const QuotedMessage& item : cases) {
        const HelpTopic* topic = file->topicForContext(item.context);
        ASSERT_NE(topic, nullptr) << item.context;
        // The quotation marks are the German pair, low at the start and high at the end. With them
        // in the searched text, a message that is only partly quoted does not match.
        const QString quoted =
            QStringLiteral("\u201E") + test::fromBytes(item.message) + QStringLiteral("\u201C");
        // simplified() turns a line break inside the quoted message into one blank, so the
        // wrapping of the help source does not matter.
        EXPECT_TRUE(plainText(topic->body).simplified().contains(quoted))
            << item.context << ": " << quoted.toStdString();
    }
}

// The editor's payments are told where the editor, printing and the GiroCode are: the journal,
// the two questions as Quor asks them, "Als bezahlt eintragen" and "In SEPA-Datei...", with
// links on to the payment list and the SEPA file.
TEST(ProgramHelpFile, TellsOfThePaymentsWhereTheEditorExplainsPaying) {
    const std::optional<HelpFile> file = parseHelpFile(test::readHelpSource("Quor.HLP"));
    ASSERT_TRUE(file.has_value());
    const HelpTopic* payments = file->topicById("ctx-zahlungen");
    ASSERT_NE(payments, nullptr);
    // Simplified once for all the parts below, which are therefore written with single blanks even
    // where the source breaks the line.
    const QString text = plainText(payments->body).simplified();
    for (const QString& part : {
             QStringLiteral("BUERO.journal.csv"),
             QStringLiteral("bereits bezahlt (\u2026). Trotzdem noch einmal bezahlen?\u201C"),
             QStringLiteral("Ge\u00E4nderte Bankverbindungen bitte beim Empf\u00E4nger auf "
                            "bekanntem Weg best\u00E4tigen lassen. Trotzdem bezahlen?\u201C"),
             QStringLiteral("Vorgew\u00E4hlt ist Nein"),
             QStringLiteral("In SEPA-Datei... (Alt+S)"),
             QStringLiteral("SEPA:"),
         }) {
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }
    const HelpTopic* giroCode = file->topicById("ctx-sepa");
    ASSERT_NE(giroCode, nullptr);
    EXPECT_TRUE(plainText(giroCode->body)
                    .simplified()
                    .contains(QStringLiteral("Als bezahlt eintragen (Alt+E)")));
    // The same topic is "ctx-zahlungen" for topicById but "#ctx-zahlungen" in a link list, because
    // links are kept as written in the href.
    for (const char* from : {"ctx-201", "ctx-drucken", "ctx-sepa"}) {
        const HelpTopic* topic = file->topicById(from);
        ASSERT_NE(topic, nullptr) << from;
        EXPECT_NE(std::find(topic->links.begin(), topic->links.end(), "#ctx-zahlungen"),
                  topic->links.end())
            << from;
    }
    // And it leads on to the two dialogs it tells of.
    for (const char* to : {"#ctx-203", "#ctx-204"}) {
        EXPECT_NE(std::find(payments->links.begin(), payments->links.end(), to),
                  payments->links.end())
            << to;
    }
}

// One markup sample and the topics expected from it. For example "a|7|A|A x y z" is the topic with
// id a, context 7 and title A; the title appears again at the start of the body text because the
// heading is part of the body.
struct ParseCase {
    const char* name;
    const char* text;
    // Expected topics as "id|context|title|body text", context "-" for none, "index" for the
    // index; empty list: no help file at all.
    std::vector<std::string> topics;

    // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

// Builds the line that ParseCase::topics is compared with. The index flag is asked first, so an
// index topic reads "index" whatever its context holds. The title goes in as the parser stored it,
// while the body is stripped and simplified.
std::string describe(const HelpTopic& topic) {
    const std::string context =
        topic.isIndex ? "index" : (topic.context ? std::to_string(*topic.context) : "-");
    return topic.id + "|" + context + "|" + topic.title + "|" +
           plainText(topic.body).simplified().toStdString();
}

class ParseHelpFile : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHelpFile, SplitsTopics) {
    const ParseCase& c = GetParam();
    const std::optional<HelpFile> file = parseHelpFile(c.text);
    // An empty list expects parseHelpFile to return nothing, not a file with no topics.
    if (c.topics.empty()) {
        EXPECT_FALSE(file.has_value());
        return;
    }
    ASSERT_TRUE(file.has_value());
    std::vector<std::string> seen;
    for (const HelpTopic& topic : file->topics) {
        seen.push_back(describe(topic));
    }
    // Comparing whole lists also checks the number of topics and their order in the source.
    EXPECT_EQ(seen, c.topics);
}

// The number cases sit on the 32-bit edge: 4294967295 is the largest value that fits and is kept,
// 4294967296 gives no context. "12a" is refused as a whole rather than read as 12, while the
// blanks around 42 are ignored.
const ParseCase kParseCases[] = {
    {"nested divs stay inside the topic",
     R"(<div class="topic" id="a" data-context="7"><h1>A</h1><div>x<div>y</div></div>z</div>
        <div class="topic" id="b"><h1>B</h1>w</div>)",
     {"a|7|A|A x y z", "b|-|B|B w"}},
    {"a topic inside a comment does not count",
     R"(<!-- <div class="topic" id="old"><h1>Old</h1></div> -->
        <div class="topic" id="new" data-context="index"><h1>New</h1>n</div>)",
     {"new|index|New|New n"}},
    {"scripts are dropped from the body",
     R"(<div class="topic" id="s"><h1>S</h1>before<script>alert("<div>")</script>after</div>)",
     {"s|-|S|S beforeafter"}},
    {"class list, quotes and letter case of markup",
     R"(<DIV Class='help topic' ID=u DATA-CONTEXT=' 42 '><H1>U <b>bold</b></H1>t</DIV>)",
     {"u|42|U bold|U bold t"}},
    {"context numbers beyond 32 bits or not numbers are none",
     R"(<div class="topic" id="big" data-context="4294967296">a</div>
        <div class="topic" id="max" data-context="4294967295">b</div>
        <div class="topic" id="word" data-context="12a">c</div>)",
     {"big|-||a", "max|4294967295||b", "word|-||c"}},
    {"a topic left open runs to the end",
     R"(<div class="topic" id="open"><h1>O</h1>text)",
     {"open|-|O|O text"}},
    {"divs of other classes are no topics", R"(<div class="topics">x</div><div>y</div>)", {}},
    {"no markup at all", "just text < and > signs", {}},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHelpFile, ::testing::ValuesIn(kParseCases), [](const auto& testInfo) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no markup at
        // all" becomes "no_markup_at_all". Names must stay distinct after that replacement, or the
        // registration fails.
        std::string name = testInfo.param.name;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A plain test without the fixture. The parameterized cases carry the prefix "Cases/", so the
// shared suite name does not clash.
TEST(ParseHelpFile, CollectsFileTitleAndLinks) {
    const std::optional<HelpFile> file = parseHelpFile(
        R"(<html><head><title> Meine  Hilfe </title></head><body>
           <div class="topic" id="i" data-context="index">
             <a href="#j">j</a> <a name="anchor">no link</a> <a href='other.hlp#k'>k</a>
           </div></body></html>)");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->title, "Meine Hilfe");
    // The anchor without an href adds no link, and the link into another file is kept as written.
    // Sorting out such targets is left to internalLinkTarget.
    EXPECT_EQ(file->indexTopic()->links, (std::vector<std::string>{"#j", "other.hlp#k"}));
}

TEST(ParseHelpFile, FirstOfEqualIdsOrNumbersWins) {
    const std::optional<HelpFile> file = parseHelpFile(
        R"(<div class="topic" id="x" data-context="5">first</div>
           <div class="topic" id="x" data-context="5">second</div>)");
    ASSERT_TRUE(file.has_value());
    // Both topics have the same id and number, so only the address tells which one was found.
    EXPECT_EQ(file->topicById("x"), &file->topics[0]);
    EXPECT_EQ(file->topicForContext(5), &file->topics[0]);
    EXPECT_EQ(file->topicForContext(6), nullptr);
    EXPECT_EQ(file->indexTopic(), nullptr);
}

// A target is what follows a leading "#", so "#ctx-201" gives "ctx-201". A lone "#" names no topic
// and gives nothing, and so does anything that stands before the "#".
TEST(InternalLinkTarget, OnlyBareFragments) {
    struct Case {
        std::string_view href;
        std::optional<std::string_view> target;
    };
    const Case cases[] = {
        {"#ctx-201", "ctx-201"},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"Quor.HLP#ctx-201", std::nullopt},
        {"http://example.org/#x", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(internalLinkTarget(c.href), c.target) << c.href;
    }
}

} // namespace
} // namespace quor::platform::qt
