/*
 * Keeps the payment journal, a semicolon-separated UTF-8 table beside the folder with one payment
 * per line. Writing turns a record into fields and a line and appends it under an exclusive lock,
 * cutting the file back if a step fails. Reading goes the other way: loadJournal fetches the bytes
 * under a shared lock, and readJournalBytes splits them into lines and parses each into a record
 * or a numbered problem. Records hold their texts in Windows-1252, so both directions convert. The
 * column order is shared by the header, journalFields and recordOf, which have to change together.
 */
#include "payments/journal.h"

#include "folder/folder_messages.h"
#include "platform/bounded_read.h"
#include "platform/csv_cells.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/amount_text.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::payments {

using values::DateNumber;
using values::packDate;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Datum;Uhrzeit;Art;SEPA-Datei;Empfänger;IBAN;BIC;Betrag;"
                                     "Rechnungsnummer;Rechnungsdatum;Fälligkeit;Referenzzeile;"
                                     "Verwendungszweck";

// Where the raw field from `at` ends: at the ';' after it or at the line's end; npos for a
// quote left open or text after a closing quote. Plain loops, since the fields are too short
// for a library search to pay off.
std::size_t fieldEnd(std::string_view line, std::size_t at) {
    // A quoted field ends after its closing quote, so separators inside do not count: for "a;b";c
    // from 0 the result is 5, the place of the second ';'. The last field ends at line.size().
    const char* const data = line.data();
    const std::size_t size = line.size();
    if (at < size && data[at] == '"') {
        ++at;
        for (;;) {
            while (at < size && data[at] != '"') {
                ++at;
            }
            if (at == size) {
                return std::string_view::npos;
            }
            ++at;
            if (at < size && data[at] == '"') {
                ++at; // a doubled quote
                continue;
            }
            break;
        }
        return at < size && data[at] != ';' ? std::string_view::npos : at;
    }
    while (at < size && data[at] != ';') {
        ++at;
    }
    return at;
}

// A text field: single-line (form fields are), UTF-8, guarded against formulas.
std::string textField(std::string_view windows1252) {
    std::string text = platform::windows1252ToUtf8(windows1252);
    // Line breaks must go, because readJournalBytes cuts at every '\n', even one inside quotes,
    // and would tear the entry in two. The cast keeps the bytes of UTF-8 umlauts, which are
    // negative where char is signed, from turning into spaces as well.
    for (char& c : text) {
        c = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return platform::csvTextCell(text);
}

std::string twoDigits(unsigned value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string timeText(const JournalTime& time) {
    return twoDigits(time.hour) + ":" + twoDigits(time.minute) + ":" + twoDigits(time.second);
}

// A signal can interrupt the wait for the lock; that is no failure, so the call is repeated. On
// any other error errno is left for the caller to report.
int lockRetrying(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// "TT.MM.JJJJ" (one or two digits each for day and month), a real date; 0 when it is none.
std::optional<DateNumber> dateOf(std::string_view text) {
    // An empty field is a date left out and gives 0, while unreadable text gives nothing, so
    // callers can tell a missing date from a wrong one. Packed dates put the year first:
    // 16.12.2026 is 20261216.
    if (text.empty()) {
        return DateNumber{0};
    }
    const values::DateReading reading = values::readDate(text);
    if (!reading.valid) {
        return std::nullopt;
    }
    return packDate(reading.day, reading.month, reading.year);
}

// Accepts exactly HH:MM:SS. On failure some parts of time may already be set, so the caller has to
// discard it.
bool readTime(std::string_view text, JournalTime& time) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return false;
    }
    const auto part = [&](std::size_t at, unsigned limit, std::uint8_t& out) {
        // Unsigned arithmetic turns characters below '0' into huge values, so the single test
        // against 9 catches non-digits on both sides.
        const unsigned a = static_cast<unsigned char>(text[at]) - '0';
        const unsigned b = static_cast<unsigned char>(text[at + 1]) - '0';
        if (a > 9 || b > 9 || a * 10 + b > limit) {
            return false;
        }
        out = static_cast<std::uint8_t>(a * 10 + b);
        return true;
    };
    // Second 60 is let through, as a clock may show it for a leap second.
    return part(0, 23, time.hour) && part(3, 59, time.minute) && part(6, 60, time.second);
}

// Empty text passes, so a record may lack its IBAN or BIC. Blanks and small letters do not pass,
// and no check digits are tested here.
bool isAccountText(std::string_view text, std::size_t limit) {
    return text.size() <= limit && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// A text field back in Windows-1252; nothing when it holds what the code page lacks.
std::optional<std::string> windowsText(std::string_view raw) {
    platform::Windows1252Conversion converted = platform::utf8ToWindows1252(journalFieldText(raw));
    if (!converted.ok()) {
        return std::nullopt;
    }
    return std::move(*converted.bytes);
}

// One line into a record; on failure why, German.
std::optional<PaymentRecord> recordOf(std::string_view line, std::string& why) {
    std::array<std::string_view, kJournalFieldCount> raw;
    if (!splitJournalLine(line, raw)) {
        why = "Die Zeile hat nicht die " + std::to_string(kJournalFieldCount) +
              " Felder des Zahlungsjournals.";
        return std::nullopt;
    }
    PaymentRecord record;
    const std::optional<DateNumber> day = dateOf(journalFieldText(raw[0]));
    // The day of the entry is required, unlike the invoice and due dates below, where 0 is
    // accepted as not given.
    if (!day || *day == 0) {
        why = "Das Datum fehlt oder ist ungültig.";
        return std::nullopt;
    }
    record.time.day = {static_cast<std::uint16_t>(*day % 100),
                       static_cast<std::uint16_t>(*day / 100 % 100),
                       static_cast<std::uint16_t>(*day / 10000)};
    if (!readTime(journalFieldText(raw[1]), record.time)) {
        why = "Die Uhrzeit ist ungültig.";
        return std::nullopt;
    }
    // Compared with the same names that journalFields writes; renaming one in paymentWayName would
    // make older entries unreadable.
    const std::string way = journalFieldText(raw[2]);
    if (way == paymentWayName(PaymentWay::form)) {
        record.way = PaymentWay::form;
    } else if (way == paymentWayName(PaymentWay::giroCode)) {
        record.way = PaymentWay::giroCode;
    } else if (way == paymentWayName(PaymentWay::sepaFile)) {
        record.way = PaymentWay::sepaFile;
    } else {
        why = "Die Art der Zahlung ist weder Formular noch GiroCode noch SEPA-Datei.";
        return std::nullopt;
    }
    std::optional<std::string> file = windowsText(raw[3]);
    std::optional<std::string> name = windowsText(raw[4]);
    std::optional<std::string> number = windowsText(raw[8]);
    std::optional<std::string> reference = windowsText(raw[11]);
    std::optional<std::string> purpose = windowsText(raw[12]);
    if (!file || !name || !number || !reference || !purpose) {
        why = "Ein Text hat Zeichen, die es in Windows-1252 nicht gibt.";
        return std::nullopt;
    }
    record.sepaFile = std::move(*file);
    record.recipientName = std::move(*name);
    record.invoiceNumber = std::move(*number);
    record.referenceLine = std::move(*reference);
    record.purpose = std::move(*purpose);
    record.iban = journalFieldText(raw[5]);
    record.bic = journalFieldText(raw[6]);
    if (!isAccountText(record.iban, sepa::maxIbanLength) ||
        !isAccountText(record.bic, sepa::maxBicLength)) {
        why = "IBAN oder BIC hat Zeichen, die keine IBAN oder BIC hat.";
        return std::nullopt;
    }
    std::string amount = journalFieldText(raw[7]);
    // The journal has a decimal comma and parseAmount gets a point. Exponents are refused
    // separately below, so that text such as 1e3 is not taken for an amount.
    std::replace(amount.begin(), amount.end(), ',', '.');
    const values::AmountParse parsed = values::parseAmount(amount);
    if (amount.empty() || !parsed.valid || amount.find_first_of("eE") != std::string::npos) {
        why = "Der Betrag ist ungültig.";
        return std::nullopt;
    }
    record.amount = parsed.value;
    const std::optional<DateNumber> invoiceDate = dateOf(journalFieldText(raw[9]));
    const std::optional<DateNumber> dueDate = dateOf(journalFieldText(raw[10]));
    if (!invoiceDate || !dueDate) {
        why = "Rechnungsdatum oder Fälligkeit ist kein gültiges Datum.";
        return std::nullopt;
    }
    record.invoiceDate = *invoiceDate;
    record.dueDate = *dueDate;
    return record;
}

} // namespace

std::filesystem::path journalPathFor(const std::filesystem::path& folderPath) {
    std::filesystem::path journal = folderPath;
    // Only the last extension is dropped and the directory stays: data/bills.abc has its journal
    // at data/bills.journal.csv.
    journal.replace_filename(folderPath.stem().string() + ".journal.csv");
    return journal;
}

std::string_view journalHeader() {
    return kHeader;
}

std::string journalTableHead() {
    // The byte order mark lets spreadsheet programs recognise UTF-8; readJournalBytes removes it
    // before comparing the header.
    return std::string(kByteOrderMark) + std::string(kHeader) + "\r\n";
}

std::array<std::string, kJournalFieldCount> journalFields(const PaymentRecord& record) {
    const DateNumber day =
        packDate(record.time.day.day, record.time.day.month, record.time.day.year);
    // The order is that of kHeader and of the indexes in recordOf. Free texts go through
    // textField; dates, times, amounts and account data are written without it.
    return {journalDateText(day),
            timeText(record.time),
            std::string(paymentWayName(record.way)),
            textField(record.sepaFile),
            textField(record.recipientName),
            record.iban,
            record.bic,
            amountWithComma(record.amount),
            textField(record.invoiceNumber),
            journalDateText(record.invoiceDate),
            journalDateText(record.dueDate),
            textField(record.referenceLine),
            textField(record.purpose)};
}

std::string journalLine(const PaymentRecord& record) {
    const std::array<std::string, kJournalFieldCount> fields = journalFields(record);
    std::string line;
    platform::appendCsvLine(line, fields);
    return line;
}

// Either all records are added or, through undo, none: written is the full number on success and 0
// otherwise. The lock is not released by hand; it ends when the descriptor is closed.
JournalWriteResult appendToJournal(const std::filesystem::path& journal,
                                   std::span<const PaymentRecord> records) {
    JournalWriteResult result;
    // Returning before the open keeps a call with nothing to add from creating a journal.
    if (records.empty()) {
        return result;
    }
    int fd = -1;
    do {
        // Read access is needed for the look at the last byte below, and O_APPEND puts each write
        // at the file's end.
        fd = ::open(journal.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    const platform::FileDescriptor file(fd);
    if (!file.valid()) {
        return {JournalWriteStatus::cannotOpen, errno, 0};
    }
    // Every writer holds it while it appends; readers take it shared.
    if (lockRetrying(file.get(), LOCK_EX) != 0) {
        return {JournalWriteStatus::cannotLock, errno, 0};
    }
    // The size is taken only once the lock is held. Read earlier, it could miss lines another
    // writer was adding, and undo would then cut those off.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return {JournalWriteStatus::cannotWrite, errno, 0};
    }
    // Only a regular file has a size to go by and can be cut back, so a pipe or device is refused.
    if (!S_ISREG(info.st_mode)) {
        return {JournalWriteStatus::cannotOpen, EINVAL, 0};
    }
    const off_t start = info.st_size;
    std::string lead;
    if (start == 0) {
        lead = journalTableHead();
    } else {
        // A line a crash left unfinished stays a line of its own.
        char last = '\n';
        // Without the line break the new entry would run on from the unfinished one and be lost
        // with it. Reading then meets the fragment as a line of its own.
        if (::pread(file.get(), &last, 1, start - 1) == 1 && last != '\n') {
            lead = "\r\n";
        }
    }
    const auto undo = [&](JournalWriteStatus status) {
        // Saved first, since the calls below may overwrite errno and the user would be told the
        // wrong reason.
        const int error = errno;
        // Under the lock nobody else appended: cut back to what was there.
        while (::ftruncate(file.get(), start) != 0 && errno == EINTR) {
        }
        (void)::fsync(file.get());
        return JournalWriteResult{status, error, 0};
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        // One write per line, so that each line is whole or absent.
        const std::string line = (i == 0 ? lead : std::string()) + journalLine(records[i]);
        if (!platform::writeAll(file.get(), reinterpret_cast<const std::uint8_t*>(line.data()),
                                line.size())) {
            return undo(JournalWriteStatus::cannotWrite);
        }
    }
    // Success is reported only after the data has reached the disk. If that fails, the lines are
    // taken back too, so that no entry stands which the caller believes missing.
    if (::fsync(file.get()) != 0) {
        return undo(JournalWriteStatus::cannotSync);
    }
    if (start == 0) {
        // A new journal: its directory entry too.
        const platform::FileDescriptor directory(
            ::open(journal.parent_path().empty() ? "." : journal.parent_path().c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Best effort: the entries themselves are already synced, so a failure here does not turn
        // the append into an error.
        if (directory.valid()) {
            (void)::fsync(directory.get());
        }
    }
    result.written = records.size();
    return result;
}

// Gives the reason without a full stop, since callers set it into a sentence of their own.
std::string systemErrorReason(int errorNumber) {
    if (errorNumber == ENOSPC || errorNumber == EDQUOT) {
        return "Der Datenträger ist voll";
    }
    if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS) {
        return "Keine Berechtigung";
    }
    // The folder's German reasons; the C library's texts would be English.
    const std::string_view reason = folder::systemReason(errorNumber);
    if (!reason.empty()) {
        // The folder's texts are Windows-1252, while the messages here are UTF-8. The capital
        // matches the fixed reasons above.
        std::string text = platform::windows1252ToUtf8(reason);
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }
    return "Systemfehler " + std::to_string(errorNumber);
}

std::string journalWriteMessage(const std::filesystem::path& journal,
                                const JournalWriteResult& result) {
    const std::string name = journal.string();
    switch (result.status) {
    case JournalWriteStatus::ok:
        return {};
    case JournalWriteStatus::cannotOpen:
        return "Das Zahlungsjournal " + name +
               " kann nicht geöffnet werden: " + systemErrorReason(result.errorNumber) + ".";
    case JournalWriteStatus::cannotLock:
        return "Das Zahlungsjournal " + name +
               " kann nicht gesperrt werden: " + systemErrorReason(result.errorNumber) + ".";
    // Both cases share the text because appendToJournal has cut the file back in either one.
    case JournalWriteStatus::cannotWrite:
    case JournalWriteStatus::cannotSync:
        return "In das Zahlungsjournal " + name +
               " kann nicht geschrieben werden: " + systemErrorReason(result.errorNumber) +
               ". Die bisherigen Einträge sind unverändert.";
    }
    return {};
}

bool splitJournalLine(std::string_view line,
                      std::array<std::string_view, kJournalFieldCount>& fields) {
    if (!splitJournalFields(line, fields)) {
        return false;
    }
    // Columns a later version adds at the end are left alone, but they too must split.
    std::size_t at =
        static_cast<std::size_t>(fields.back().data() - line.data()) + fields.back().size();
    while (at < line.size()) {
        at = fieldEnd(line, at + 1);
        if (at == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Fills as many fields as the span has and does not look at what follows them, which is why
// splitJournalLine checks the rest. False means too few fields or a broken quote, and fields may
// then be partly filled. The fields are raw views with their quotes still on and live only as long
// as line does.
bool splitJournalFields(std::string_view line, std::span<std::string_view> fields) {
    std::size_t count = 0;
    std::size_t start = 0; // of the field being split
    // Eight bytes at a time while no field begins with a quote: such a field ends at the next
    // ';' wherever it stands. Searching for each separator on its own costs a call and a
    // mispredicted branch per field.
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FU;
    constexpr std::uint64_t kSeparators = kOnes * ';';
    bool quoted = line.starts_with('"');
    for (std::size_t at = 0; !quoted && count < fields.size() && at + 8 <= line.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + at, 8);
        // The exclusive or makes each ';' byte zero. Adding 0x7F to the low seven bits then sets
        // the high bit of every other byte without a carry into its neighbour: ';' gives 0x7F,
        // inverted 0x80, while 'a' gives 0x5A + 0x7F = 0xD9 and ends as 0. Bytes above 0x7F are
        // caught by x itself.
        const std::uint64_t x = word ^ kSeparators;
        // The high bit of each byte that is a ';'.
        std::uint64_t separators = ~(((x & kLow7) + kLow7) | x | kLow7);
        while (separators != 0 && !quoted && count < fields.size()) {
            // The first byte in the line is the lowest of the word on a little-endian machine.
            constexpr bool little = std::endian::native == std::endian::little;
            // The marks sit on bit 7 of their bytes. On a little-endian machine a ';' in the third
            // byte sets bit 23, and 23 / 8 = 2 is its offset within the word.
            const int bit =
                little ? std::countr_zero(separators) : 63 - std::countl_zero(separators);
            const std::size_t end = at + static_cast<std::size_t>(little ? bit / 8 : 7 - bit / 8);
            fields[count++] = line.substr(start, end - start);
            start = end + 1;
            // Ends both loops at once: the separators still marked in this word may lie inside the
            // quotes and must not be used.
            quoted = start < line.size() && line[start] == '"';
            separators &= ~(std::uint64_t{1} << bit);
        }
    }
    // The rest, and every field from the first in quotes on, field by field.
    for (; count < fields.size(); ++count) {
        // A start equal to the size is still a field: "a;" has a second, empty one, whereas after
        // "a" start is 2 with a size of 1 and the field is missing.
        if (start > line.size()) {
            return false; // the line ended before
        }
        const std::size_t end = fieldEnd(line, start);
        if (end == std::string_view::npos) {
            return false;
        }
        fields[count] = line.substr(start, end - start);
        start = end + 1;
    }
    return true;
}

std::string journalFieldText(std::string_view raw) {
    std::string text;
    // The length test keeps a lone quote, which is both first and last character, from being taken
    // for a pair.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        raw = raw.substr(1, raw.size() - 2);
        text.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            text += raw[i];
            // Of a doubled quote the first is kept and the second skipped: "a""b" becomes a"b.
            if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') {
                ++i;
            }
        }
    } else {
        text.assign(raw);
    }
    return std::string(platform::textOfCsvCell(text));
}

// A bad line costs only itself: it is added to problems and reading goes on. Empty bytes give
// neither entries nor problems, so a missing journal reads like an empty one.
JournalContent readJournalBytes(std::string_view bytes) {
    JournalContent content;
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    int number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Counts every line, the header and empty ones too, so the number matches what an editor
        // shows.
        ++number;
        const std::size_t end = bytes.find('\n', at);
        const bool finished = end != std::string_view::npos;
        std::string_view line = bytes.substr(at, finished ? end - at : std::string_view::npos);
        at = finished ? end + 1 : bytes.size();
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // A last line without its line break is not parsed at all, since a cut entry could still
        // look valid, with a purpose that merely ends early.
        if (!finished) {
            content.problems.push_back(
                {number, "Die letzte Zeile ist unvollständig (ein Eintrag wurde nicht zu Ende "
                         "geschrieben)."});
            break;
        }
        if (number == 1) {
            // A different header is reported, but the lines after it are still read.
            if (line != kHeader) {
                content.problems.push_back(
                    {number, "Die erste Zeile ist nicht die Kopfzeile des Zahlungsjournals."});
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        std::string why;
        std::optional<PaymentRecord> record = recordOf(line, why);
        if (!record) {
            content.problems.push_back({number, std::move(why)});
            continue;
        }
        content.entries.push_back(std::move(*record));
    }
    return content;
}

// A missing journal is no error: exists stays false while error and bytes stay empty. In every
// other failure error is set and bytes stays empty, so callers have to test error before they use
// the bytes.
JournalFile loadJournal(const std::filesystem::path& journal) {
    JournalFile result;
    platform::PathLinks links = platform::PathLinks::unknown;
    const platform::FileDescriptor file(
        platform::openFile(journal, O_RDONLY | O_CLOEXEC | O_NOCTTY, links));
    if (!file.valid()) {
        if (errno != ENOENT) {
            result.error = "Das Zahlungsjournal " + journal.string() +
                           " kann nicht gelesen werden: " + systemErrorReason(errno) + ".";
        }
        return result;
    }
    result.exists = true;
    // An append in progress finishes first.
    if (lockRetrying(file.get(), LOCK_SH) != 0) {
        result.error = "Das Zahlungsjournal " + journal.string() +
                       " kann nicht gesperrt werden: " + systemErrorReason(errno) + ".";
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = "Das Zahlungsjournal " + journal.string() + " ist keine Datei.";
        return result;
    }
    platform::BoundedRead read = platform::readBounded(file.get(), kMaxJournalBytes);
    if (read.status == platform::BoundedReadStatus::tooLarge) {
        // The shift by 20 turns bytes into units of 1024 * 1024.
        result.error = "Das Zahlungsjournal " + journal.string() + " ist größer als " +
                       std::to_string(kMaxJournalBytes >> 20) + " MB und wird nicht gelesen.";
        return result;
    }
    if (!read.ok()) {
        result.error = "Das Zahlungsjournal " + journal.string() +
                       " kann nicht gelesen werden: " + systemErrorReason(read.errorNumber) + ".";
        return result;
    }
    result.bytes = std::move(read.bytes);
    return result;
}

std::string journalProblemsNote(const std::filesystem::path& journal,
                                std::span<const JournalProblem> problems) {
    if (problems.empty()) {
        return {};
    }
    // Keeps the message short for a badly damaged journal: of five problems the first three are
    // quoted and the rest become "(und 2 weitere Zeilen)".
    constexpr std::size_t kNamed = 3;
    std::string note = "Das Zahlungsjournal " + journal.string() + " ist beschädigt:";
    for (std::size_t i = 0; i < std::min(problems.size(), kNamed); ++i) {
        note += " Zeile " + std::to_string(problems[i].line) + ": " + problems[i].text;
    }
    if (problems.size() > kNamed) {
        note += " (und " + std::to_string(problems.size() - kNamed) + " weitere Zeilen)";
    }
    note += " Diese Zeilen werden übergangen; die übrigen Einträge gelten.";
    return note;
}

// Both bounds are inclusive and 0 leaves a side open; the time of day plays no part. The entries
// keep their order.
std::vector<PaymentRecord> filteredEntries(const std::vector<PaymentRecord>& entries,
                                           const JournalFilter& filter) {
    std::vector<PaymentRecord> out;
    for (const PaymentRecord& entry : entries) {
        const DateNumber day =
            packDate(entry.time.day.day, entry.time.day.month, entry.time.day.year);
        // Packed dates compare in calendar order because the year leads: 20261231 is less than
        // 20270101.
        if ((filter.from == 0 || day >= filter.from) && (filter.to == 0 || day <= filter.to)) {
            out.push_back(entry);
        }
    }
    return out;
}

} // namespace quor::payments
