/*
 * Common ground for the payments tests: a directory that lives as long as one test, whole files
 * read and written as bytes, and ready-made payments and journals. A test takes samplePayment,
 * changes the fields it is about, and passes the record on or turns several into journal text with
 * journalOf. The header and lines of that text come from journalHeader and journalLine, so the
 * layout is not repeated here.
 */
#pragma once

#include "payments/journal.h"
#include "payments/payment_record.h"
#include "values/amount_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quor::payments::testing {

// A fresh directory for one test, removed with it.
class TempDirectory {
public:
    TempDirectory() {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string of its
        // own.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-pay-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary, so that \r\n arrives unchanged. A file that cannot be opened reads as an empty string.
inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline values::SixByteReal amountOf(std::string_view text) {
    return values::parseAmount(text).value;
}

// A payment with plausible fields; texts Windows-1252.
inline PaymentRecord samplePayment(std::string name = "Stadtwerke Musterstadt",
                                   std::string iban = "DE89370400440532013000",
                                   std::string number = "R-4711",
                                   std::string_view amount = "84.20") {
    PaymentRecord record;
    record.time = {{3, 12, 2026}, 14, 5, 9};
    record.way = PaymentWay::form;
    record.recipientName = std::move(name);
    record.iban = std::move(iban);
    record.bic = "COBADEFFXXX";
    record.amount = amountOf(amount);
    record.invoiceNumber = std::move(number);
    // Dates are year, month and day in one number: 1 December 2026 is 20261201.
    record.invoiceDate = 20261201;
    record.dueDate = 20261215;
    record.referenceLine = "Kd-Nr. 0815 R-4711 vom 1.12.2026";
    record.purpose = "Strom Dezember";
    return record;
}

// A journal's bytes as Quor writes them: byte-order mark, header, one line per entry.
inline std::string journalOf(const std::vector<PaymentRecord>& entries) {
    std::string bytes = "\xEF\xBB\xBF" + std::string(journalHeader()) + "\r\n";
    for (const PaymentRecord& entry : entries) {
        bytes += journalLine(entry);
    }
    return bytes;
}

} // namespace quor::payments::testing
