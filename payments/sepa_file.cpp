#include "payments/sepa_file.h"

#include "fill/payment_input.h"
#include "payments/banking_calendar.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/amount_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <set>

namespace quor::payments {

using values::DateNumber;

namespace {

using namespace std::string_view_literals;

using fill::trimmed;

// The nearest Latin text of each Windows-1252 byte from 0x80 that German banks do not take;
// nullptr for none. The umlauts and ß stay as they are (their entry is the byte itself).
constexpr std::array<const char*, 128> kHighReplacements = {
    // 0x80
    "EUR", nullptr, ",", "f", "'", "...", nullptr, nullptr, "'", nullptr, "S", "'", "OE", nullptr,
    "Z", nullptr,
    // 0x90
    nullptr, "'", "'", "'", "'", ".", "-", "-", "-", "TM", "s", "'", "oe", nullptr, "z", "Y",
    // 0xA0
    " ", "", nullptr, nullptr, nullptr, nullptr, "/", nullptr, "", "(c)", "a", "'", "-", "-", "(R)",
    "-",
    // 0xB0
    nullptr, "+/-", "2", "3", "'", "u", nullptr, ".", "", "1", "o", "'", "1/4", "1/2", "3/4", "",
    // 0xC0
    "A", "A", "A", "A", "\xC4", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // 0xD0
    "D", "N", "O", "O", "O", "O", "\xD6", "x", "O", "U", "U", "U", "\xDC", "Y", "TH", "\xDF",
    // 0xE0
    "a", "a", "a", "a", "\xE4", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // 0xF0
    "d", "n", "o", "o", "o", "o", "\xF6", ":", "o", "u", "u", "u", "\xFC", "y", "th", "y"};

// The ASCII characters the file takes as they stand, in a table of every byte so that a scan
// needs no range test.
constexpr std::array<bool, 256> kSepaByte = [] {
    std::array<bool, 256> allowed{};
    for (int c = 0; c < 128; ++c) {
        allowed[c] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("/-?:().,'+ &").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return allowed;
}();

bool isSepaAscii(unsigned char c) {
    return kSepaByte[c];
}

// Per byte: whether the file takes it as it stands, and whether it is the ampersand it escapes.
constexpr std::uint8_t kNeedsReplacing = 1;
constexpr std::uint8_t kAmpersand = 2;
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        classes[c] = static_cast<std::uint8_t>((kSepaByte[c] ? 0 : kNeedsReplacing) |
                                               (c == '&' ? kAmpersand : 0));
    }
    return classes;
}();

// The nearest text of an ASCII character outside the set; nullptr for none.
const char* asciiReplacement(unsigned char c) {
    switch (c) {
    case '"':
    case '`':
        return "'";
    case ';':
        return ",";
    case '!':
        return ".";
    case '_':
    case '~':
        return "-";
    case '[':
    case '{':
    case '<':
        return "(";
    case ']':
    case '}':
    case '>':
        return ")";
    case '\\':
    case '|':
        return "/";
    case '#':
        return "Nr.";
    case '%':
        return "Prozent";
    case '@':
        return "(at)";
    case '*':
        return ".";
    case '=':
        return "-";
    default:
        return nullptr;
    }
}

void appendEscaped(std::string& out, std::string_view utf8) {
    std::size_t at = 0;
    while (true) {
        const std::size_t amp = utf8.find('&', at);
        out.append(
            utf8.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos) {
            return;
        }
        out += "&amp;";
        at = amp + 1;
    }
}

std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The first `limit` characters.
std::string_view firstCharacters(std::string_view utf8, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                return utf8.substr(0, i);
            }
            ++count;
        }
    }
    return utf8;
}

std::string twoDigits(unsigned value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string quotedName(std::string_view windows1252) {
    return "„" + platform::windows1252ToUtf8(windows1252) + "“";
}

void addNote(std::vector<std::string>& notes, std::set<std::string>& seen, std::string note) {
    if (seen.insert(note).second) {
        notes.push_back(std::move(note));
    }
}

// A name in German quotes for a message, made only when a message needs it.
struct QuotedName {
    std::string_view windows1252;
};
std::string operator+(std::string text, const QuotedName& name) {
    return std::move(text) + quotedName(name.windows1252);
}

// Whether two texts are the same, short ones compared a word at a time in line: those compared
// per transfer are IBANs, BICs and names, mostly the last transfer's.
bool sameText(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    if (size < 8 || size > 32) {
        return a == b;
    }
    const auto word = [](const char* at) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, at, sizeof bytes);
        return bytes;
    };
    // Two overlapping words cover up to 16 bytes, four up to 32.
    std::uint64_t differ =
        (word(a.data()) ^ word(b.data())) | (word(a.data() + size - 8) ^ word(b.data() + size - 8));
    if (size > 16) {
        differ |= (word(a.data() + 8) ^ word(b.data() + 8)) |
                  (word(a.data() + size - 16) ^ word(b.data() + size - 16));
    }
    return differ == 0;
}

// Whether the text needs no character replaced: the file takes it as it stands.
// Also says whether the text holds an ampersand, which the file escapes.
bool allSepaAscii(std::string_view windows1252, bool& ampersand) {
    // One lookup per byte; four lanes so that the loads do not wait on each other.
    std::uint8_t lanes[4] = {0, 0, 0, 0};
    const auto* bytes = reinterpret_cast<const unsigned char*>(windows1252.data());
    const std::size_t size = windows1252.size();
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        lanes[0] |= kByteClass[bytes[i]];
        lanes[1] |= kByteClass[bytes[i + 1]];
        lanes[2] |= kByteClass[bytes[i + 2]];
        lanes[3] |= kByteClass[bytes[i + 3]];
    }
    for (; i < size; ++i) {
        lanes[0] |= kByteClass[bytes[i]];
    }
    const std::uint8_t seen = lanes[0] | lanes[1] | lanes[2] | lanes[3];
    ampersand |= (seen & kAmpersand) != 0;
    return (seen & kNeedsReplacing) == 0;
}

// A prepared transfer: its texts as the file writes them, each the request's own bytes or one
// kept aside when characters were replaced or it was cut. The remittance is one text, or the
// purpose and the reference line joined by a blank. Small, since there is one per transfer.
struct Prepared {
    std::string_view name;
    std::string_view remittance;
    std::string_view remittanceTail;
    std::string_view endToEnd;
    std::int64_t cents = 0;
    // Whether the name or the remittance may hold an ampersand.
    bool nameAmpersand = true;
    bool remittanceAmpersand = true;
};

// An amount's text at most: any cents fit, twenty digits, the point and two decimals.
constexpr std::size_t kMaxCentsTextLength = 24;

// What a piece of the file takes at most for the same calls as the writer below, so that the
// writer's room is enough whatever the texts hold.
struct PieceBound {
    std::size_t size = 0;

    template <std::size_t N>
    void literal(const char (&)[N]) {
        size += N - 1;
    }
    void text(std::string_view text) { size += text.size(); }
    void escaped(std::string_view text) { size += text.size() * 5; } // each byte "&amp;"
    std::string_view cents(std::int64_t) {
        size += kMaxCentsTextLength;
        return {};
    }
};

// Writes a piece straight into the text's buffer through a cursor: the text grows once by the
// piece's bound and is cut back to what was written (which never reallocates), instead of an
// append with its own room check for each of the twenty parts of a transfer.
class PieceWriter {
public:
    PieceWriter(std::string& out, const PieceBound& bound) : out_(out) {
        const std::size_t start = out.size();
        out.resize(start + bound.size);
        at_ = out.data() + start;
    }
    ~PieceWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // A literal's length is known when compiled: its copy is a few moves.
    template <std::size_t N>
    void literal(const char (&text)[N]) {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    // Texts are mostly short: copied in line by two overlapping moves of fixed length, which
    // read and write the text's bytes only.
    void text(std::string_view text) {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size >= 16 && size <= 32) {
            std::memcpy(at_, from, 16);
            std::memcpy(at_ + size - 16, from + size - 16, 16);
        } else if (size >= 8 && size < 16) {
            std::memcpy(at_, from, 8);
            std::memcpy(at_ + size - 8, from + size - 8, 8);
        } else {
            std::copy(from, from + size, at_);
        }
        at_ += size;
    }
    void escaped(std::string_view text) {
        for (const char c : text) {
            if (c == '&') {
                std::memcpy(at_, "&amp;", 5);
                at_ += 5;
            } else {
                *at_++ = c;
            }
        }
    }
    // "1234.56"; the text as written, to be read back.
    std::string_view cents(std::int64_t cents) {
        const std::uint64_t whole = static_cast<std::uint64_t>(cents / 100);
        const auto fraction = static_cast<unsigned>(cents % 100);
        std::size_t digits = 1;
        for (std::uint64_t rest = whole / 10; rest != 0; rest /= 10) {
            ++digits;
        }
        char* const start = at_;
        at_ += digits + 3;
        char* at = at_;
        *--at = static_cast<char>('0' + fraction % 10);
        *--at = static_cast<char>('0' + fraction / 10);
        *--at = '.';
        std::uint64_t rest = whole;
        do {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        return {start, digits + 3};
    }

private:
    std::string& out_;
    char* at_ = nullptr;
};

// A text of the request as the file writes it: escaped only where it may need it.
template <typename Out>
void writeText(Out& out, std::string_view text, bool ampersand) {
    if (ampersand) {
        out.escaped(text);
    } else {
        out.text(text);
    }
}

// One transfer, measured by a PieceBound or written by a PieceWriter; the amount's text as
// written. IBAN and BIC are written as the request holds them.
template <typename Out>
std::string_view writeTransfer(Out& out, const Prepared& p, const PaymentRecord& payment) {
    out.literal("<CdtTrfTxInf>\n<PmtId>\n<EndToEndId>");
    out.text(p.endToEnd);
    out.literal("</EndToEndId>\n</PmtId>\n<Amt>\n<InstdAmt Ccy=\"EUR\">");
    const std::string_view amount = out.cents(p.cents);
    if (!payment.bic.empty()) {
        out.literal("</InstdAmt>\n</Amt>\n<CdtrAgt>\n<FinInstnId>\n<BICFI>");
        out.text(payment.bic);
        out.literal("</BICFI>\n</FinInstnId>\n</CdtrAgt>\n<Cdtr>\n<Nm>");
    } else {
        out.literal("</InstdAmt>\n</Amt>\n<Cdtr>\n<Nm>");
    }
    writeText(out, p.name, p.nameAmpersand);
    out.literal("</Nm>\n</Cdtr>\n<CdtrAcct>\n<Id>\n<IBAN>");
    out.text(payment.iban);
    if (!p.remittance.empty()) {
        out.literal("</IBAN>\n</Id>\n</CdtrAcct>\n<RmtInf>\n<Ustrd>");
        writeText(out, p.remittance, p.remittanceAmpersand);
        if (!p.remittanceTail.empty()) {
            out.literal(" ");
            writeText(out, p.remittanceTail, p.remittanceAmpersand);
        }
        out.literal("</Ustrd>\n</RmtInf>\n</CdtTrfTxInf>\n");
    } else {
        out.literal("</IBAN>\n</Id>\n</CdtrAcct>\n</CdtTrfTxInf>\n");
    }
    return amount;
}

struct Block {
    std::string payerIban;
    DateNumber date = 0;
    std::string payerName;
    std::string payerBic;
    std::vector<std::size_t> transfers;
    std::int64_t cents = 0;
};

// Extracts the texts of all elements named `tag` between `from` and `to`.
std::vector<std::string_view> elementTexts(std::string_view xml, std::string_view open,
                                           std::string_view close) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while ((at = xml.find(open, at)) != std::string_view::npos) {
        const std::size_t start = xml.find('>', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = xml.find(close, start);
        if (end == std::string_view::npos) {
            break;
        }
        out.push_back(xml.substr(start + 1, end - start - 1));
        at = end;
    }
    return out;
}

// At most twelve digits before the point.
constexpr std::uint64_t kMaxCentsOfText = 99999999999999;

std::optional<std::int64_t> centsOfText(std::string_view text) {
    // One to twelve digits, the point, two digits: any other point is no digit.
    const std::size_t size = text.size();
    if (size < 4 || size > 15 || text[size - 3] != '.') {
        return std::nullopt;
    }
    const auto digit = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
    };
    std::int64_t cents = 0;
    unsigned bad = 0;
    for (std::size_t i = 0; i < size - 3; ++i) {
        const unsigned d = digit(i);
        bad |= d > 9 ? 1U : 0U;
        cents = cents * 10 + d;
    }
    const unsigned tens = digit(size - 2);
    const unsigned ones = digit(size - 1);
    if (bad != 0 || tens > 9 || ones > 9) {
        return std::nullopt;
    }
    return cents * 100 + tens * 10 + ones;
}

} // namespace

SepaText sepaText(std::string_view windows1252) {
    SepaText result;
    // Most texts need nothing replaced.
    if (std::all_of(windows1252.begin(), windows1252.end(),
                    [](char c) { return isSepaAscii(static_cast<unsigned char>(c)); })) {
        result.text.assign(windows1252);
        return result;
    }
    std::string latin; // Windows-1252
    latin.reserve(windows1252.size());
    for (const char byte : windows1252) {
        const auto c = static_cast<unsigned char>(byte);
        const char* replacement = nullptr;
        if (c < 0x80) {
            if (isSepaAscii(c)) {
                latin += byte;
                continue;
            }
            replacement = asciiReplacement(c);
        } else {
            replacement = kHighReplacements[c - 0x80];
            if (replacement != nullptr && replacement[0] == byte && replacement[1] == 0) {
                latin += byte; // an umlaut or ß
                continue;
            }
        }
        if (replacement == nullptr) {
            if (!result.refused) {
                result.refused = c;
            }
            continue;
        }
        latin += replacement;
        const std::string note = "„" + platform::windows1252ToUtf8(std::string_view(&byte, 1)) +
                                 "“ wurde durch „" + std::string(replacement) + "“ ersetzt.";
        if (std::find(result.notes.begin(), result.notes.end(), note) == result.notes.end()) {
            result.notes.push_back(note);
        }
    }
    result.text = platform::windows1252ToUtf8(latin);
    return result;
}

bool isSepaIdentifier(std::string_view text) {
    return !text.empty() && text.size() <= kMaxSepaIdentifierLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u != '&' && isSepaAscii(u);
           });
}

std::optional<std::int64_t> centsOf(values::SixByteReal amount) {
    // Most amounts: the cents of their text read straight off the value, without the text.
    if (const std::optional<std::uint64_t> cents = values::quickCents(amount)) {
        if ((amount.bytes[5] & 0x80U) != 0 || *cents > kMaxCentsOfText) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*cents);
    }
    const values::AmountText text = values::amountText(amount);
    if (text.view().starts_with('-')) {
        return std::nullopt;
    }
    return centsOfText(text.view());
}

std::string centsText(std::int64_t cents) {
    return std::to_string(cents / 100) + "." + twoDigits(static_cast<unsigned>(cents % 100));
}

DateNumber executionDateFor(DateNumber dueDate, const values::CalendarDay& today) {
    const DateNumber now = dateNumberOf(today);
    const values::CalendarDay from = dueDate > now ? calendarDayOf(dueDate) : today;
    return dateNumberOf(bankingDayFrom(from));
}

std::optional<std::string> checkSepaSums(std::string_view xml) {
    const std::size_t firstBlock = xml.find("<PmtInf>");
    if (firstBlock == std::string_view::npos) {
        return "Die SEPA-Datei enthält keinen Zahlungsblock.";
    }
    const auto sumsOf = [](std::string_view part, std::size_t& count,
                           std::int64_t& cents) -> std::optional<std::string> {
        count = 0;
        cents = 0;
        for (const std::string_view amount :
             elementTexts(part, "<InstdAmt Ccy=\"EUR\"", "</InstdAmt>")) {
            const std::optional<std::int64_t> value = centsOfText(amount);
            if (!value || *value < kMinSepaCents || *value > kMaxSepaCents) {
                return "Der Betrag " + std::string(amount) + " ist kein gültiger SEPA-Betrag.";
            }
            ++count;
            cents += *value;
        }
        return std::nullopt;
    };
    const auto stated = [](std::string_view part, std::string_view& count, std::string_view& sum) {
        const std::vector<std::string_view> counts = elementTexts(part, "<NbOfTxs", "</NbOfTxs>");
        const std::vector<std::string_view> sums = elementTexts(part, "<CtrlSum", "</CtrlSum>");
        if (counts.empty() || sums.empty()) {
            return false;
        }
        count = counts.front();
        sum = sums.front();
        return true;
    };
    std::size_t count = 0;
    std::int64_t cents = 0;
    if (std::optional<std::string> bad = sumsOf(xml, count, cents)) {
        return bad;
    }
    std::string_view statedCount;
    std::string_view statedSum;
    if (!stated(xml.substr(0, firstBlock), statedCount, statedSum) ||
        statedCount != std::to_string(count) || statedSum != centsText(cents)) {
        return "Zahl oder Summe der Überweisungen im Kopf der SEPA-Datei stimmt nicht.";
    }
    std::size_t at = firstBlock;
    while (at != std::string_view::npos) {
        const std::size_t next = xml.find("<PmtInf>", at + 1);
        const std::string_view block =
            xml.substr(at, next == std::string_view::npos ? xml.size() - at : next - at);
        if (std::optional<std::string> bad = sumsOf(block, count, cents)) {
            return bad;
        }
        if (!stated(block, statedCount, statedSum) || statedCount != std::to_string(count) ||
            statedSum != centsText(cents)) {
            return "Zahl oder Summe der Überweisungen eines Zahlungsblocks stimmt nicht.";
        }
        at = next;
    }
    return std::nullopt;
}

SepaDocument buildSepaFile(const SepaFileRequest& request) {
    SepaDocument document;
    std::set<std::string> seenNotes;
    const auto error = [&](const SepaTransfer& transfer, std::string text) {
        document.errors.push_back(transfer.where + text);
    };
    if (request.transfers.empty()) {
        document.errors.emplace_back("Es gibt keine Überweisung für die SEPA-Datei.");
        return document;
    }
    if (!isSepaIdentifier(request.messageId) || request.messageId.size() > 30) {
        document.errors.emplace_back("Die Kennung der SEPA-Nachricht ist ungültig.");
        return document;
    }
    if (request.executionDate && *request.executionDate < dateNumberOf(request.today)) {
        document.errors.push_back("Das Ausführungsdatum " +
                                  journalDateText(*request.executionDate) +
                                  " liegt in der Vergangenheit.");
        return document;
    }
    // A name as the file takes it: characters replaced, at most 70 characters.
    const auto nameOf = [&](const SepaTransfer& transfer, std::string_view windows1252,
                            std::string_view what) -> std::optional<std::string> {
        SepaText text = sepaText(trimmed(windows1252));
        if (text.refused) {
            error(transfer, "„" +
                                platform::windows1252ToUtf8(
                                    std::string(1, static_cast<char>(*text.refused))) +
                                "“ in " + std::string(what) + " " + quotedName(windows1252) +
                                " kann nicht in eine SEPA-Datei geschrieben werden; es gibt "
                                "dafür keinen Ersatz. Bitte das Zeichen ändern.");
            return std::nullopt;
        }
        for (std::string& note : text.notes) {
            addNote(document.notes, seenNotes,
                    std::string(what) + " " + quotedName(windows1252) + ": " + note);
        }
        if (characterCount(text.text) > kMaxSepaNameLength) {
            text.text = std::string(trimmed(firstCharacters(text.text, kMaxSepaNameLength)));
            addNote(document.notes, seenNotes,
                    "Der Name " + quotedName(windows1252) + " wurde auf " +
                        std::to_string(kMaxSepaNameLength) + " Zeichen gekürzt.");
        }
        if (text.text.empty()) {
            error(transfer, std::string(what) + ": Der Name fehlt.");
            return std::nullopt;
        }
        return std::move(text.text);
    };

    // The texts that had to be made anew; a deque keeps each where it is.
    std::deque<std::string> kept;
    // A remittance with characters to replace, or too long: as sepaText makes it, with its notes
    // for a transfer that is written. False when a character has no replacement.
    const auto replacedRemittance = [&](const SepaTransfer& transfer, Prepared& p,
                                        std::string_view purpose, std::string_view reference,
                                        const QuotedName& name, bool written) {
        std::string remittanceText(purpose);
        if (!reference.empty()) {
            remittanceText += (remittanceText.empty() ? "" : " ") + std::string(reference);
        }
        SepaText remittance = sepaText(remittanceText);
        if (remittance.refused) {
            error(transfer, "„" +
                                platform::windows1252ToUtf8(
                                    std::string(1, static_cast<char>(*remittance.refused))) +
                                "“ im Verwendungszweck an " + name +
                                " kann nicht in eine SEPA-Datei geschrieben werden; es gibt dafür "
                                "keinen Ersatz. Bitte das Zeichen ändern.");
            return false;
        }
        if (!written) {
            return true;
        }
        for (std::string& note : remittance.notes) {
            addNote(document.notes, seenNotes, "Verwendungszweck an " + name + ": " + note);
        }
        if (characterCount(remittance.text) > kMaxSepaRemittanceLength) {
            remittance.text =
                std::string(firstCharacters(remittance.text, kMaxSepaRemittanceLength));
            addNote(document.notes, seenNotes,
                    "Der Verwendungszweck an " + name + " wurde auf " +
                        std::to_string(kMaxSepaRemittanceLength) + " Zeichen gekürzt.");
        }
        p.remittance = kept.emplace_back(trimmed(remittance.text));
        return true;
    };

    // One per transfer, in their order, made as the transfer is looked at.
    std::vector<Prepared> prepared(request.transfers.size());
    std::vector<Block> blocks;
    std::optional<std::string> lastPayer;
    std::string_view checkedPayerIban;
    std::string_view checkedBic; // the last BIC found valid
    DateNumber lastDue = 0;
    DateNumber lastDate = 0;
    std::string lastPayerText;
    std::int64_t total = 0;
    document.transferDates.resize(request.transfers.size());
    for (std::size_t i = 0; i < request.transfers.size(); ++i) {
        const SepaTransfer& transfer = request.transfers[i];
        const PaymentRecord& payment = transfer.payment;
        Prepared& p = prepared[i];
        const QuotedName name{payment.recipientName};
        bool good = true;
        if (payment.iban.empty()) {
            error(transfer, "Für " + name + " ist keine IBAN angegeben.");
            good = false;
        } else if (sepa::checkIban(payment.iban) != sepa::IbanVerdict::valid) {
            error(transfer, "Die IBAN " + payment.iban + " von " + name + " ist ungültig (" +
                                platform::windows1252ToUtf8(sepa::ibanWarning(payment.iban)) +
                                ").");
            good = false;
        }
        if (!payment.bic.empty() && !sameText(payment.bic, checkedBic)) {
            if (sepa::checkBic(payment.bic) != sepa::BicVerdict::valid) {
                error(transfer, "Die BIC " + payment.bic + " von " + name + " ist ungültig (" +
                                    platform::windows1252ToUtf8(sepa::bicWarning(payment.bic)) +
                                    ").");
                good = false;
            } else {
                checkedBic = payment.bic; // many payees share a bank
            }
        }
        // No amount counts as none in range; a plain number keeps the loop's values in registers.
        const std::int64_t cents = centsOf(payment.amount).value_or(0);
        if (cents < kMinSepaCents || cents > kMaxSepaCents) {
            error(transfer, "Der Betrag " + amountWithComma(payment.amount) + " EUR an " + name +
                                " liegt nicht zwischen 0,01 und 999999999,99 EUR.");
            good = false;
        }
        if (transfer.payer.iban.empty()) {
            error(transfer, "Für die Zahlung an " + name +
                                " ist keine IBAN des Auftraggebers angegeben. Sie wird in Quor "
                                "unter „Druckposition“ → „Formular wählen (klassisch/SEPA)...“ "
                                "für den Ordner oder im Ausfüllen-Fenster für den Vordruck "
                                "eingetragen.");
            good = false;
        } else if (!sameText(transfer.payer.iban, checkedPayerIban) &&
                   sepa::checkIban(transfer.payer.iban) != sepa::IbanVerdict::valid) {
            error(transfer,
                  "Die IBAN des Auftraggebers " + transfer.payer.iban + " ist ungültig (" +
                      platform::windows1252ToUtf8(sepa::ibanWarning(transfer.payer.iban)) + ").");
            good = false;
        }
        if (good && !transfer.payer.iban.empty()) {
            checkedPayerIban = transfer.payer.iban; // the payer is mostly the same throughout
        }
        if (!transfer.payer.bic.empty() &&
            sepa::checkBic(transfer.payer.bic) != sepa::BicVerdict::valid) {
            error(transfer, "Die BIC des Auftraggebers " + transfer.payer.bic + " ist ungültig.");
            good = false;
        }
        // Most names need nothing replaced and fit: they are taken as they stand.
        const std::string_view plainName = trimmed(payment.recipientName);
        std::optional<std::string> recipient;
        bool nameAmpersand = false;
        const bool namePlain = !plainName.empty() && plainName.size() <= kMaxSepaNameLength &&
                               allSepaAscii(plainName, nameAmpersand);
        if (!namePlain) {
            recipient = nameOf(transfer, payment.recipientName, "Empfänger");
        }
        // The payer is mostly the same for every transfer.
        if (!lastPayer || !sameText(lastPayerText, transfer.payer.name)) {
            lastPayerText = transfer.payer.name;
            lastPayer = nameOf(transfer, transfer.payer.name, "Auftraggeber");
        }
        const std::optional<std::string>& payer = lastPayer;
        const std::string_view purpose = trimmed(payment.purpose);
        const std::string_view reference = trimmed(payment.referenceLine);
        const std::size_t joinedLength =
            purpose.size() + reference.size() + (purpose.empty() || reference.empty() ? 0 : 1);
        const bool written = (namePlain || recipient) && payer && good;
        bool remittanceAmpersand = false;
        if (joinedLength <= kMaxSepaRemittanceLength &&
            allSepaAscii(purpose, remittanceAmpersand) &&
            allSepaAscii(reference, remittanceAmpersand)) {
            p.remittanceAmpersand = remittanceAmpersand;
            p.remittance = purpose.empty() ? reference : purpose;
            p.remittanceTail = purpose.empty() ? std::string_view() : reference;
        } else if (!replacedRemittance(transfer, p, purpose, reference, name, written)) {
            continue;
        }
        if (!written) {
            continue;
        }
        if (namePlain) {
            p.name = plainName;
            p.nameAmpersand = nameAmpersand;
        } else {
            p.name = kept.emplace_back(std::move(*recipient));
        }
        // An identifier needs ASCII: a number with any other character is none.
        const std::string_view number = trimmed(payment.invoiceNumber);
        p.endToEnd = isSepaIdentifier(number) ? number : std::string_view("NOTPROVIDED");
        p.cents = cents;
        total += cents;

        // Transfers mostly share their due date.
        if (payment.dueDate != lastDue || lastDate == 0) {
            lastDue = payment.dueDate;
            lastDate = request.executionDate
                           ? dateNumberOf(bankingDayFrom(calendarDayOf(*request.executionDate)))
                           : executionDateFor(payment.dueDate, request.today);
        }
        const DateNumber date = lastDate;
        document.transferDates[i] = date;
        // Few blocks: a search beats a map.
        auto found = std::find_if(blocks.begin(), blocks.end(), [&](const Block& block) {
            return block.date == date && sameText(block.payerIban, transfer.payer.iban);
        });
        if (found == blocks.end()) {
            blocks.push_back({transfer.payer.iban, date, *payer, transfer.payer.bic, {}, 0});
            found = blocks.end() - 1;
        }
        found->transfers.push_back(i);
        found->cents += cents;
    }
    if (!document.errors.empty()) {
        return document;
    }

    std::optional<std::string> initiating;
    if (!trimmed(request.initiatingParty).empty()) {
        initiating = nameOf(request.transfers.front(), request.initiatingParty, "Auftraggeber");
        if (!initiating) {
            return document;
        }
    } else {
        initiating = blocks.front().payerName;
    }

    std::string xml;
    xml.reserve(1024 + request.transfers.size() * 700);
    const JournalTime& t = request.created;
    const DateNumber createdDay = dateNumberOf(t.day);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">\n"
           "<CstmrCdtTrfInitn>\n<GrpHdr>\n<MsgId>";
    xml += request.messageId;
    xml += "</MsgId>\n<CreDtTm>";
    xml += values::isoDateText(createdDay) + "T" + twoDigits(t.hour) + ":" + twoDigits(t.minute) +
           ":" + twoDigits(t.second);
    xml += "</CreDtTm>\n<NbOfTxs>";
    xml += std::to_string(request.transfers.size());
    xml += "</NbOfTxs>\n<CtrlSum>";
    xml += centsText(total);
    xml += "</CtrlSum>\n<InitgPty>\n<Nm>";
    appendEscaped(xml, *initiating);
    xml += "</Nm>\n</InitgPty>\n</GrpHdr>\n";
    // The amounts as written, counted and summed again while the file is made.
    std::size_t written = 0;
    std::int64_t recount = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        std::int64_t blockSum = 0;
        xml += "<PmtInf>\n<PmtInfId>";
        xml += request.messageId + "-" + std::to_string(b + 1);
        xml += "</PmtInfId>\n<PmtMtd>TRF</PmtMtd>\n<BtchBookg>true</BtchBookg>\n<NbOfTxs>";
        xml += std::to_string(block.transfers.size());
        xml += "</NbOfTxs>\n<CtrlSum>";
        xml += centsText(block.cents);
        xml += "</CtrlSum>\n<PmtTpInf>\n<SvcLvl>\n<Cd>SEPA</Cd>\n</SvcLvl>\n</PmtTpInf>\n"
               "<ReqdExctnDt>\n<Dt>";
        xml += values::isoDateText(block.date);
        xml += "</Dt>\n</ReqdExctnDt>\n<Dbtr>\n<Nm>";
        appendEscaped(xml, block.payerName);
        xml += "</Nm>\n</Dbtr>\n<DbtrAcct>\n<Id>\n<IBAN>";
        xml += block.payerIban;
        xml += "</IBAN>\n</Id>\n</DbtrAcct>\n<DbtrAgt>\n<FinInstnId>\n";
        if (block.payerBic.empty()) {
            xml += "<Othr>\n<Id>NOTPROVIDED</Id>\n</Othr>\n";
        } else {
            xml += "<BICFI>" + block.payerBic + "</BICFI>\n";
        }
        xml += "</FinInstnId>\n</DbtrAgt>\n<ChrgBr>SLEV</ChrgBr>\n";
        for (const std::size_t i : block.transfers) {
            const Prepared& p = prepared[i];
            const PaymentRecord& payment = request.transfers[i].payment;
            PieceBound bound;
            writeTransfer(bound, p, payment);
            PieceWriter writer(xml, bound);
            // The sums stated are checked against the amounts as written, read back here.
            const std::optional<std::int64_t> value =
                centsOfText(writeTransfer(writer, p, payment));
            blockSum += value && *value >= kMinSepaCents && *value <= kMaxSepaCents
                            ? *value
                            : -kMaxSepaCents;
            ++written;
        }
        xml += "</PmtInf>\n"sv;
        document.executionDates.push_back(block.date);
        if (blockSum != block.cents) {
            document.errors.emplace_back(
                "Die Summe eines Zahlungsblocks der SEPA-Datei stimmt nicht.");
            return document;
        }
        recount += blockSum;
    }
    xml += "</CstmrCdtTrfInitn>\n</Document>\n";

    // The numbers stated against the rows written.
    if (written != request.transfers.size() || recount != total) {
        document.errors.emplace_back(
            "Zahl oder Summe der Überweisungen der SEPA-Datei stimmt nicht.");
        return document;
    }
    document.xml = std::move(xml);
    document.count = request.transfers.size();
    document.controlSum = centsText(total);
    return document;
}

platform::FileReplaceResult writeSepaFile(const std::filesystem::path& path,
                                          const SepaDocument& document) {
    if (!document.ok()) {
        return {platform::FileReplaceStatus::cannotWrite, EINVAL};
    }
    return platform::replaceFile(
        path,
        std::span(reinterpret_cast<const std::uint8_t*>(document.xml.data()), document.xml.size()));
}

} // namespace quor::payments
