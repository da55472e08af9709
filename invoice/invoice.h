#pragma once

#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {

// What an invoice says about paying it. Texts are UTF-8 exactly as the invoice has them (names
// may hold characters Windows-1252 lacks); whoever fills a form or a template converts them.

enum class Source : std::uint8_t { ubl, cii, pdf, girocode };
enum class DocumentType : std::uint8_t { invoice, creditNote };

// In the order a reader reports them.
enum class Warning : std::uint8_t {
    ibanCheck,     // an IBAN fails its check digits
    ibanLength,    // an IBAN has not its country's length
    directDebit,   // payment means 59: the amount is debited
    creditNote,    // a credit note: nothing to pay
    notEuro,       // another currency than euro
    nothingDue,    // the amount due is zero or below
    holderIsBuyer, // the account holder BT-85 is the buyer
    skontoGrammar, // a payment terms line breaks the #SKONTO# grammar
    noInvoiceData, // neither invoice XML nor GiroCode found
    ibanChanged,   // the payee's IBAN differs from its template's
};

// "iban-check", "direct-debit", ...
[[nodiscard]] std::string_view warningCode(Warning warning);
// A short German sentence (UTF-8). For ibanChanged the matcher words the full note.
[[nodiscard]] std::string_view warningText(Warning warning);

// An amount read from the invoice's decimal text; `value` is the six-byte amount.
struct Money {
    values::SixByteReal value;
    [[nodiscard]] bool positive() const;
    // Two decimals with a point, "2594.20", "-3.21".
    [[nodiscard]] std::string text() const;
    // The same with a comma, as a German reader writes it: "2594,20".
    [[nodiscard]] std::string germanText() const;
};

// An xs:decimal (optional sign, digits, optional point and digits) as a six-byte amount;
// nothing for any other text.
[[nodiscard]] std::optional<Money> readDecimal(std::string_view text);

// One account to pay to (BT-84 to BT-86) with the payment means it came with (BT-81).
struct Account {
    std::string iban; // without blanks, upper case
    std::string bic;
    std::string name;
    std::string meansCode;
};

// One discount offer: `percent` off when paid within `days` of the issue date, computed on
// `base` when the invoice names one.
struct Discount {
    int days = 0;
    Money percent;
    std::optional<Money> base;
};

// The fields of an EPC QR code (GiroCode), texts converted to UTF-8 from its character set.
struct GiroCodeFields {
    std::string version; // "001" or "002"
    std::string charset; // "1" to "8" as in the code
    std::string bic;
    std::string name;
    std::string iban;
    std::string amount; // as the code writes it, without "EUR"; empty for none
    std::string purpose;
    std::string creditorReference;
    std::string remittance;
    std::string information;
    std::optional<Money> amountValue;
};

struct Invoice {
    Source source = Source::ubl;
    DocumentType type = DocumentType::invoice;
    std::string typeCode;                // BT-3
    std::string invoiceNumber;           // BT-1
    values::DateNumber issueDate = 0;    // BT-2; 0 for none
    values::DateNumber dueDate = 0;      // BT-9
    std::string currency;                // BT-5
    std::optional<Money> amountDue;      // BT-115
    std::string seller;                  // BT-27
    std::string payee;                   // BT-59, empty when the seller is paid
    std::string buyer;                   // BT-44
    std::string reference;               // BT-83
    std::string paymentTerms;            // BT-20, every terms text joined by line breaks
    std::vector<Account> accounts;       // in document order; the first is proposed
    std::vector<std::string> meansCodes; // BT-81 of every payment means, with or without account
    std::vector<Discount> discounts;
    std::vector<std::string> brokenSkontoLines; // lines that break the grammar, as they stand
    std::optional<GiroCodeFields> girocode;
    std::vector<Warning> warnings;

    [[nodiscard]] bool has(Warning warning) const;
    void add(Warning warning); // once each
    // The name the account is held in, which a new template takes: BT-85 of the first account,
    // else BT-59, else BT-27; for a GiroCode its name.
    [[nodiscard]] std::string holderName() const;
    // The IBAN proposed: the first account's, else the GiroCode's.
    [[nodiscard]] std::string proposedIban() const;
};

// A file read, or why it could not be: `message` is German (UTF-8) and names what is wrong.
struct ReadResult {
    std::optional<Invoice> invoice;
    std::string message;
    int errorNumber = 0; // errno when the file could not be opened or read

    [[nodiscard]] bool ok() const { return invoice.has_value(); }
};

// The warnings the account data itself gives: IBAN checks of every account and the code's,
// direct debit, credit note, currency, amount due, holder equal to the buyer, broken Skonto.
void addDataWarnings(Invoice& invoice);

} // namespace quor::invoice
