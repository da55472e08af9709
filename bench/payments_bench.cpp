// The payment journal and the SEPA transfer file. The checks before a payment read a journal of
// 100 000 payments (goal: under 20 ms, the file read included); the pain.001 file for 10 000
// payments against a plain string builder that writes the same text without any check (goal:
// at most 1.5 times as long).

#include "bench/goal_report.h"
#include "payments/journal.h"
#include "payments/payment_checks.h"
#include "payments/sepa_file.h"
#include "values/amount_text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quor;
using namespace quor::payments;

// The goal names in main spell out both counts, so a change here needs the same change there.
constexpr int kJournalEntries = 100000;
constexpr int kTransfers = 10000;

// Account numbers with true check digits.
std::string germanIban(unsigned long long account) {
    // The bank code and the account, padded to ten digits, make the 18 digits after the check
    // digits; a longer account keeps its last ten.
    std::string bban = "37040044" +
                       std::string(10 - std::to_string(account % 10000000000ULL).size(), '0') +
                       std::to_string(account % 10000000000ULL);
    // The country letters and two zeros go to the end as digits, D as 13 and E as 14, hence
    // 131400. Taking the remainder digit by digit keeps the value below 970, where the 24-digit
    // number itself would not fit a 64-bit integer. Account 532013000 leaves 9, so the check is 98
    // - 9 = 89 and the result DE89370400440532013000.
    unsigned remainder = 0;
    for (const char c : bban + "131400") {
        remainder = (remainder * 10 + static_cast<unsigned>(c - '0')) % 97;
    }
    // The remainder is 0 to 96, so the check is 2 to 98; it is written as two digits, a 5 as 05.
    const unsigned check = 98 - remainder;
    return "DE" + std::string(1, static_cast<char>('0' + check / 10)) +
           std::string(1, static_cast<char>('0' + check % 10)) + bban;
}

// The record follows from n alone, so a benchmark can rebuild a journal entry from its number.
// Recipient and IBAN repeat every 5000 payments, while the invoice number differs for each n. For
// n = 7 that is 8 August 2026, 07:07, an amount of 17.17 and invoice R-100007.
PaymentRecord paymentNumber(int n) {
    PaymentRecord record;
    record.time = {
        {static_cast<std::uint16_t>(1 + n % 28), static_cast<std::uint16_t>(1 + n % 12), 2026},
        static_cast<std::uint8_t>(n % 24),
        static_cast<std::uint8_t>(n % 60),
        0};
    record.recipientName = "Lieferant " + std::to_string(n % 5000) + " GmbH und Co. KG";
    record.iban = germanIban(1000000ULL + static_cast<unsigned long long>(n % 5000));
    record.bic = "COBADEFFXXX";
    // Both parts start at 10, so the decimals have two digits without padding; the amounts run
    // from 10.10 to 9009.99.
    record.amount =
        quor::values::parseAmount(std::to_string(10 + n % 9000) + "." + std::to_string(10 + n % 90))
            .value;
    record.invoiceNumber = "R-" + std::to_string(100000 + n);
    record.invoiceDate = 20261101 + n % 28;
    record.dueDate = 20261215;
    record.referenceLine = "Kd-Nr. 4711 R-" + std::to_string(100000 + n) + " vom 1.11.2026";
    record.purpose = "Wareneingang November";
    return record;
}

std::filesystem::path writeJournal(bool withTransfers) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-journal-XXXXXX").string();
    // mkstemp fills in the X's in place and creates an empty file. That file is removed again, so
    // appendToJournal gets a path where nothing stands yet.
    const int fd = ::mkstemp(pattern.data());
    ::close(fd);
    std::filesystem::remove(pattern);
    std::vector<PaymentRecord> records;
    records.reserve(kJournalEntries);
    for (int n = 0; n < kJournalEntries; ++n) {
        records.push_back(paymentNumber(n));
        // Every fourth payment collected for a SEPA file, half of them sent since.
        if (withTransfers && n % 4 == 0) {
            records.back().way = PaymentWay::sepaFile;
            // The copy takes the place of the next number, which ++n skips, so the journal still
            // has exactly 100000 records. In each run of eight, number 0 is collected only, number
            // 4 is there twice, first collected and then sent, and number 5 is left out.
            if (n % 8 == 4) {
                records.push_back(records.back());
                records.back().sepaFile = "dezember.xml";
                ++n;
            }
        }
    }
    if (!appendToJournal(pattern, records).ok()) {
        std::abort();
    }
    return pattern;
}

const std::filesystem::path& journalWithTransfers() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path written = writeJournal(true);
        std::atexit([] { std::filesystem::remove(journalWithTransfers()); });
        return written;
    }();
    return path;
}

const std::filesystem::path& journalFile() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path written = writeJournal(false);
        std::atexit([] { std::filesystem::remove(journalFile()); });
        return written;
    }();
    return path;
}

// Reads the journal and checks one payment not in it against every entry.
void BM_JournalCheck(benchmark::State& state) {
    const std::filesystem::path& path = journalFile();
    // Payment 7 under a new invoice number: its recipient, IBAN and amount do occur in the
    // journal, the number does not.
    PaymentRecord payment = paymentNumber(7);
    payment.invoiceNumber = "R-neu";
    for (auto _ : state) {
        const JournalFile file = loadJournal(path);
        const std::vector<PaymentWarnings> warnings =
            checkPayments(file.bytes, std::span(&payment, 1));
        benchmark::DoNotOptimize(warnings);
    }
}
BENCHMARK(BM_JournalCheck)->Unit(benchmark::kMillisecond);

// A journal with collected and sent transfers, checked for a pending transfer going into a
// SEPA file.
void BM_JournalCheckForSepaFile(benchmark::State& state) {
    const std::filesystem::path& path = journalWithTransfers();
    // 8 is a multiple of eight, so the journal holds this payment as collected but not sent. Its
    // own pending entry must not count as an earlier payment when it goes into the file.
    PaymentRecord payment = paymentNumber(8);
    payment.way = PaymentWay::sepaFile;
    for (auto _ : state) {
        const JournalFile file = loadJournal(path);
        const std::vector<PaymentWarnings> warnings =
            checkPayments(file.bytes, std::span(&payment, 1), CheckedFor::sepaFile);
        // A duplicate here means that the pending entry was taken for a payment made.
        // SkipWithError does not leave the loop by itself, hence the return.
        if (warnings.front().duplicate) {
            state.SkipWithError("the pending transfer counted as paid");
            return;
        }
        benchmark::DoNotOptimize(warnings);
    }
}
BENCHMARK(BM_JournalCheckForSepaFile)->Unit(benchmark::kMillisecond);

// The floor: the same file read.
void BM_JournalPlainRead(benchmark::State& state) {
    // The file BM_JournalCheck reads too, so the ratio in main shows what the checks cost on top
    // of the reading.
    const std::filesystem::path& path = journalFile();
    for (auto _ : state) {
        const JournalFile file = loadJournal(path);
        benchmark::DoNotOptimize(file.bytes.data());
    }
}
BENCHMARK(BM_JournalPlainRead)->Unit(benchmark::kMillisecond);

const SepaFileRequest& sepaRequest() {
    // Built once and shared, outside both timed loops. Because plainSepaText neither escapes nor
    // converts, the texts in the request must stay ASCII without & or <.
    static const SepaFileRequest request = [] {
        SepaFileRequest r;
        r.messageId = "QUOR-20261203140509-1";
        r.created = {{3, 12, 2026}, 14, 5, 9};
        r.today = {3, 12, 2026};
        for (int n = 0; n < kTransfers; ++n) {
            r.transfers.push_back(
                {paymentNumber(n), {"Steuerbuero Albrecht", germanIban(42), ""}, ""});
        }
        return r;
    }();
    return request;
}

void BM_SepaFile(benchmark::State& state) {
    const SepaFileRequest& request = sepaRequest();
    for (auto _ : state) {
        const SepaDocument document = buildSepaFile(request);
        benchmark::DoNotOptimize(document.xml.data());
    }
}
BENCHMARK(BM_SepaFile)->Unit(benchmark::kMillisecond);

// The same text from the same fields, appended to a string without any check or conversion.
std::string plainSepaText(const SepaFileRequest& request) {
    std::string xml;
    xml.reserve(1024 + request.transfers.size() * 700);
    // The creation time is fixed text and must match created in sepaRequest, as the execution date
    // 2026-12-15 further down must match dueDate in paymentNumber; otherwise BM_PlainSepaText
    // reports an error.
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">\n"
           "<CstmrCdtTrfInitn>\n<GrpHdr>\n<MsgId>" +
           request.messageId + "</MsgId>\n<CreDtTm>2026-12-03T14:05:09</CreDtTm>\n<NbOfTxs>" +
           std::to_string(request.transfers.size()) + "</NbOfTxs>\n<CtrlSum>";
    std::int64_t total = 0;
    std::vector<std::string> amounts;
    amounts.reserve(request.transfers.size());
    for (const SepaTransfer& t : request.transfers) {
        amounts.push_back(quor::values::amountString(t.payment.amount));
        const std::string& a = amounts.back();
        // The text ends in a point and two decimals, so cutting three characters leaves the whole
        // units and the last two are the cents: 17.17 becomes 17 * 100 + 17 = 1717. Adding whole
        // cents keeps rounding out of the control sum.
        total += std::stoll(a.substr(0, a.size() - 3)) * 100 + std::stoll(a.substr(a.size() - 2));
    }
    // Puts a lost zero back: 105 cents become 1.05.
    const std::string sum = std::to_string(total / 100) + "." + (total % 100 < 10 ? "0" : "") +
                            std::to_string(total % 100);
    xml += sum + "</CtrlSum>\n<InitgPty>\n<Nm>" + request.transfers.front().payer.name +
           "</Nm>\n</InitgPty>\n</GrpHdr>\n";
    // The first transfer's payer stands for all of them, since sepaRequest gives each the same
    // payer and the same due date; so a single PmtInf block is enough.
    xml += "<PmtInf>\n<PmtInfId>" + request.messageId +
           "-1</PmtInfId>\n<PmtMtd>TRF</PmtMtd>\n<BtchBookg>true</BtchBookg>\n<NbOfTxs>" +
           std::to_string(request.transfers.size()) + "</NbOfTxs>\n<CtrlSum>" + sum +
           "</CtrlSum>\n<PmtTpInf>\n<SvcLvl>\n<Cd>SEPA</Cd>\n</SvcLvl>\n</PmtTpInf>\n"
           "<ReqdExctnDt>\n<Dt>2026-12-15</Dt>\n</ReqdExctnDt>\n<Dbtr>\n<Nm>" +
           request.transfers.front().payer.name + "</Nm>\n</Dbtr>\n<DbtrAcct>\n<Id>\n<IBAN>" +
           request.transfers.front().payer.iban +
           "</IBAN>\n</Id>\n</DbtrAcct>\n<DbtrAgt>\n<FinInstnId>\n<Othr>\n<Id>NOTPROVIDED</Id>\n"
           "</Othr>\n</FinInstnId>\n</DbtrAgt>\n<ChrgBr>SLEV</ChrgBr>\n";
    for (std::size_t i = 0; i < request.transfers.size(); ++i) {
        const PaymentRecord& p = request.transfers[i].payment;
        xml += "<CdtTrfTxInf>\n<PmtId>\n<EndToEndId>";
        xml += p.invoiceNumber;
        xml += "</EndToEndId>\n</PmtId>\n<Amt>\n<InstdAmt Ccy=\"EUR\">";
        xml += amounts[i];
        xml += "</InstdAmt>\n</Amt>\n<CdtrAgt>\n<FinInstnId>\n<BICFI>";
        xml += p.bic;
        xml += "</BICFI>\n</FinInstnId>\n</CdtrAgt>\n<Cdtr>\n<Nm>";
        xml += p.recipientName;
        xml += "</Nm>\n</Cdtr>\n<CdtrAcct>\n<Id>\n<IBAN>";
        xml += p.iban;
        xml += "</IBAN>\n</Id>\n</CdtrAcct>\n<RmtInf>\n<Ustrd>";
        xml += p.purpose;
        xml += " ";
        xml += p.referenceLine;
        xml += "</Ustrd>\n</RmtInf>\n</CdtTrfTxInf>\n";
    }
    xml += "</PmtInf>\n</CstmrCdtTrfInitn>\n</Document>\n";
    return xml;
}

void BM_PlainSepaText(benchmark::State& state) {
    const SepaFileRequest& request = sepaRequest();
    // Compared once before the timing: the ratio means something only if both sides yield the same
    // bytes, so a change to the output of buildSepaFile has to be followed in plainSepaText.
    if (plainSepaText(request) != buildSepaFile(request).xml) {
        state.SkipWithError("the plain text differs from the file");
        return;
    }
    for (auto _ : state) {
        const std::string xml = plainSepaText(request);
        benchmark::DoNotOptimize(xml.data());
    }
}
BENCHMARK(BM_PlainSepaText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The 20.0 goals are milliseconds, the unit these benchmarks report in; 1.5 is a ratio between
    // two of them.
    return quor::bench::runWithGoals(
        argc, argv,
        {{"journal of 100000 payments read and checked", "BM_JournalCheck", "", 20.0},
         {"journal check / plain read", "BM_JournalCheck", "BM_JournalPlainRead", -1},
         {"journal of 100000 payments and transfers checked for a SEPA file",
          "BM_JournalCheckForSepaFile", "", 20.0},
         {"SEPA file of 10000 payments / plain string builder", "BM_SepaFile", "BM_PlainSepaText",
          1.5}});
}
