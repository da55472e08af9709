// Builds the demonstration folder from its readable source: make_demo_folder SOURCE.txt OUT.DAT
//
// The source is UTF-8 text, one template per block. A block starts with the line [Vorlage]; the
// lines after it are `Key = "text"` or `Key = number`; lines starting with # are comments.
// Texts become Windows-1252 bytes; the templates go into the folder through the collection's
// sorted insert, so the folder has the order the program keeps.

#include "folder/folder_file.h"
#include "folder/folder_header.h"
#include "folder/print_layout.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"
#include "platform/windows1252.h"
#include "values/six_byte_real.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quor::folder::TextField;

struct TextKey {
    std::string_view key;
    quor::folder::TextField field;
};

// The position in this table is also the index into Block::textSeen, and a block that lacks
// several texts is reported with the first one missing in this order.
constexpr std::array<TextKey, 8> kTextKeys = {{
    {"Empfaenger", quor::folder::TextField::recipientName},
    {"Konto", quor::folder::TextField::recipientAccount},
    {"BLZ", quor::folder::TextField::bankCode},
    {"Bank", quor::folder::TextField::bankName},
    {"Zweck", quor::folder::TextField::purposeLine1},
    {"Bezug", quor::folder::TextField::referenceLine},
    {"Auftraggeber", quor::folder::TextField::payerName},
    {"Auftraggeber-Konto", quor::folder::TextField::payerAccount},
}};

// The rates of the editor's "2 % Skonto" and "3 % Skonto" buttons, so that a template of the
// demonstration folder holds the same bytes as one stored by the editor.
constexpr quor::values::SixByteReal kTwoPercent =
    quor::values::realFromBytes(0x7B, 0x71, 0x3D, 0x0A, 0xD7, 0x23);
constexpr quor::values::SixByteReal kThreePercent =
    quor::values::realFromBytes(0x7B, 0x29, 0x5C, 0x8F, 0xC2, 0x75);

// A template while its fields are being read. The flags record which keys have appeared, since a
// field left out could not be told from one set to its default; finishBlock() wants them all set.
// A key given twice is accepted and the later value stands. The line is that of the block's
// [Vorlage], for messages about the block as a whole.
struct Block {
    int line = 0;
    quor::folder::TransferTemplate record;
    std::array<bool, kTextKeys.size()> textSeen{};
    bool termSeen = false;
    bool discountSeen = false;
};

// Turns the source into records line by line. Fields go into current_ until the next [Vorlage] or
// the end of the input, when finishBlock() checks the block and adds it to records_. The first
// error is printed with its line and ends the parse, so records() is complete only after parse()
// has returned true. Line number and records carry over between calls: use one parser for one
// input.
class Parser {
public:
    explicit Parser(std::string source) : source_(std::move(source)) {}

    bool parse(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            // The file is opened in binary mode, so a line ending in CR LF keeps its CR here.
            // trim() does not remove it, and a text would then no longer end in its closing quote.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const std::string_view text = trim(line);
            // Tested after trimming, so an indented # starts a comment too. A # behind a value
            // does not; it counts as part of the value.
            if (text.empty() || text.front() == '#') {
                continue;
            }
            if (text == "[Vorlage]") {
                // The block before must be closed first, because emplace() discards what current_
                // holds.
                if (!finishBlock()) {
                    return false;
                }
                current_.emplace();
                current_->line = lineNumber_;
                continue;
            }
            if (!current_) {
                return fail("a field outside a [Vorlage] block");
            }
            if (!field(text)) {
                return false;
            }
        }
        // No [Vorlage] follows the last block, so it is closed here. A source without blocks
        // succeeds with no records.
        return finishBlock();
    }

    [[nodiscard]] const std::vector<quor::folder::TransferTemplate>& records() const {
        return records_;
    }

private:
    // Cuts spaces and tabs at both ends and returns a view into the argument, which must outlive
    // it. With two spaces before "Konto" and one after, first is 2 and last is 6, so 5 characters
    // remain from position 2.
    static std::string_view trim(std::string_view text) {
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return {};
        }
        const auto last = text.find_last_not_of(" \t");
        return text.substr(first, last - first + 1);
    }

    // Returns false in every case, so that callers can report and give up in one statement.
    bool fail(std::string_view what) {
        std::cerr << source_ << ":" << lineNumber_ << ": " << what << "\n";
        return false;
    }

    bool field(std::string_view text) {
        // The first equals sign divides the line, so a text may hold further ones: Zweck = "A=B"
        // gives the key Zweck and the value "A=B" with its quotes.
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            return fail("expected Key = value");
        }
        const std::string_view key = trim(text.substr(0, equals));
        const std::string_view value = trim(text.substr(equals + 1));
        for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
            if (kTextKeys[i].key == key) {
                return textField(i, value);
            }
        }
        if (key == "Ziel") {
            const std::optional<int> days = number(value);
            // An empty optional is tested first; the comparisons after it read the number.
            if (!days || (*days != 0 && *days != 10 && *days != 14 && *days != 30)) {
                return fail("Ziel must be 0, 10, 14 or 30");
            }
            current_->record.setTermDays(static_cast<std::uint8_t>(*days));
            current_->termSeen = true;
            return true;
        }
        if (key == "Skonto") {
            const std::optional<int> percent = number(value);
            if (!percent || *percent < 0 || *percent > 99) {
                return fail("Skonto must be a percentage from 0 to 99");
            }
            current_->record.setDiscountRate(discountRate(*percent));
            current_->discountSeen = true;
            return true;
        }
        return fail("unknown field " + std::string(key));
    }

    // 2 and 3 take the fixed bytes above, while other rates are divided out: 5 becomes 5 / 100. A
    // division without a result counts as zero. The caller has already limited percent to 0 to 99.
    static quor::values::SixByteReal discountRate(int percent) {
        switch (percent) {
        case 0:
            return quor::values::realZero();
        case 2:
            return kTwoPercent;
        case 3:
            return kThreePercent;
        default:
            return quor::values::realDivide(quor::values::realFromInteger(percent),
                                            quor::values::realFromInteger(100))
                .value_or(quor::values::realZero());
        }
    }

    // The whole value must be a number: "14" gives 14, while "14x" stops before the end and is
    // refused, as are an empty value, a leading plus and a number too large for int. Negative
    // numbers pass here and are left to the callers' range checks.
    static std::optional<int> number(std::string_view value) {
        int result = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), result);
        if (error != std::errc() || end != value.data() + value.size()) {
            return std::nullopt;
        }
        return result;
    }

    bool textField(std::size_t index, std::string_view value) {
        // The length is tested first, as a single quote mark would otherwise count as both the
        // opening and the closing one. There are no escapes: quotes further in are kept as they
        // stand, and "" is an empty text that still counts as given.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            return fail("a text must stand in double quotes");
        }
        const quor::platform::Windows1252Conversion converted =
            quor::platform::utf8ToWindows1252(value.substr(1, value.size() - 2));
        if (!converted.ok()) {
            return fail("a character that Windows-1252 cannot hold");
        }
        // The length is judged by the field itself, on the converted bytes: an umlaut takes two
        // bytes in UTF-8 but one in Windows-1252.
        if (!current_->record.setText(kTextKeys[index].field, *converted.bytes)) {
            return fail("the text is too long for its field");
        }
        current_->textSeen[index] = true;
        return true;
    }

    bool finishBlock() {
        if (!current_) {
            return true;
        }
        for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
            if (!current_->textSeen[i]) {
                // The gap shows only at the next [Vorlage] or at the end of the input, so the line
                // number is set back for the message to point at the block that lacks the field.
                // Reading must not go on after this, as the count is then wrong.
                lineNumber_ = current_->line;
                return fail("the block lacks " + std::string(kTextKeys[i].key));
            }
        }
        if (!current_->termSeen || !current_->discountSeen) {
            lineNumber_ = current_->line;
            return fail("the block lacks Ziel or Skonto");
        }
        records_.push_back(current_->record);
        // Without a current block, a second call has nothing to do and succeeds.
        current_.reset();
        return true;
    }

    std::string source_;
    int lineNumber_ = 0;
    std::optional<Block> current_;
    std::vector<quor::folder::TransferTemplate> records_;
};

} // namespace

// Exits with 2 for a wrong call, 1 when reading, parsing, inserting or writing fails, and 0 once
// the folder is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_demo_folder SOURCE.txt OUT.DAT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    Parser parser(argv[1]);
    if (!parser.parse(in)) {
        return 1;
    }
    // The output is first touched by writeFolder() below, so an error in the source or a refused
    // insert leaves an existing file as it was.
    quor::folder::TemplateCollection templates;
    for (const quor::folder::TransferTemplate& record : parser.records()) {
        if (!templates.insert(record).ok()) {
            std::cerr << argv[1] << ": the folder cannot take another template\n";
            return 1;
        }
    }
    const quor::folder::WriteFolderResult written = quor::folder::writeFolder(
        argv[2], quor::folder::defaultHeader(), quor::folder::defaultPrintLayout(), templates);
    if (!written.ok()) {
        std::cerr << argv[2] << ": cannot be written (" << std::strerror(written.errorNumber)
                  << ")\n";
        return 1;
    }
    return 0;
}
