/*
 * Holds the parts shared by invoices whatever their source: reading and writing amounts, the texts
 * of the warnings, the choice of holder and IBAN to propose, and the checks on the collected data.
 * addDataWarnings runs over a filled invoice and records its findings through Invoice::add, which
 * keeps a warning once. The checks change nothing but the list of warnings.
 */
#include "invoice/invoice.h"

#include "sepa/iban.h"
#include "values/amount_text.h"

#include <algorithm>
#include <array>

namespace quor::invoice {

namespace {

struct WarningWords {
    std::string_view code;
    std::string_view text;
};

// Indexed by the numeric value of Warning, so the order must follow that enumeration. A new
// warning needs its entry at the matching position and a larger array size.
constexpr std::array<WarningWords, 10> kWarnings{{
    {"iban-check", "Die IBAN besteht die Prüfziffernprobe nicht."},
    {"iban-length", "Die IBAN hat nicht die Länge, die IBANs ihres Landes haben."},
    {"direct-debit", "Der Betrag wird abgebucht – nicht überweisen."},
    {"credit-note", "Das ist eine Gutschrift – nichts zu bezahlen."},
    {"not-euro", "Der Betrag ist nicht in Euro – nicht für eine SEPA-Überweisung."},
    {"nothing-due", "Der fällige Betrag ist null oder kleiner – nichts zu bezahlen."},
    {"holder-is-buyer",
     "Als Kontoinhaber steht der Käufer in der Rechnung – die Bankverbindung bitte prüfen."},
    {"skonto-grammar",
     "Eine Skonto-Zeile der Zahlungsbedingungen hat nicht die vorgeschriebene Form und wurde "
     "nicht übernommen."},
    {"no-invoice-data", "In dieser Datei ist keine elektronische Rechnung und kein GiroCode."},
    {"iban-changed", "Die IBAN weicht vom Vordruck ab."},
}};

// Independent of the locale. Bytes outside A to Z stay as they are, so UTF-8 sequences remain
// whole, but "Ä" and "ä" still differ.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compared as a reader sees them: case of ASCII letters and runs of blanks ignored.
std::string comparable(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            // A blank is written only after a non-blank, which drops leading blanks and shortens
            // runs to one space; a trailing one is removed at the end. " Muster\t GmbH " becomes
            // "muster gmbh".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += lowerAscii(c);
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// A missing IBAN gives no warning. A wrong length is reported as such, without a second warning
// about the check digits.
void checkIbanOf(Invoice& invoice, std::string_view iban) {
    if (iban.empty()) {
        return;
    }
    switch (sepa::checkIban(iban)) {
    case sepa::IbanVerdict::empty:
    case sepa::IbanVerdict::valid:
        return;
    case sepa::IbanVerdict::wrongLength:
        invoice.add(Warning::ibanLength);
        return;
    case sepa::IbanVerdict::unknownCountry:
        // Outside the SEPA area the length is not known here; the check digits still are.
        if (!sepa::ibanChecksumHolds(iban)) {
            invoice.add(Warning::ibanCheck);
        }
        return;
    case sepa::IbanVerdict::invalidCharacter:
    case sepa::IbanVerdict::noCountryCode:
    case sepa::IbanVerdict::wrongCheckDigits:
        invoice.add(Warning::ibanCheck);
        return;
    }
}

} // namespace

std::string_view warningCode(Warning warning) {
    return kWarnings[static_cast<std::size_t>(warning)].code;
}

std::string_view warningText(Warning warning) {
    return kWarnings[static_cast<std::size_t>(warning)].text;
}

// Zero is not positive, so this also tells an amount to pay from one that is settled.
bool Money::positive() const {
    return !values::realIsZero(value) && !values::realIsNegative(value);
}

std::string Money::text() const {
    return values::amountString(value);
}

std::string Money::germanText() const {
    std::string out = text();
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

// Accepts an optional sign, digits and at most one point; blanks, commas and exponents give
// nothing. The scan runs before parseAmount, so that function sees no other characters.
std::optional<Money> readDecimal(std::string_view text) {
    // Longer texts are no amount anyone pays; the bound keeps the reader's work small.
    if (text.empty() || text.size() > 40) {
        return std::nullopt;
    }
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::size_t count = 0;
    bool point = false;
    for (const char c : digits) {
        // A second point falls through to the last branch and is refused, as in "1.2.3".
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++count;
        } else {
            return std::nullopt;
        }
    }
    // Catches texts without a digit, such as "-" or ".".
    if (count == 0) {
        return std::nullopt;
    }
    // Rebuilds the text with a minus only: "+12.50" becomes "12.50", "-3" stays "-3".
    std::string plain = negative ? "-" : "";
    plain += digits;
    const values::AmountParse parsed = values::parseAmount(plain);
    if (!parsed.valid) {
        return std::nullopt;
    }
    return Money{parsed.value};
}

bool Invoice::has(Warning warning) const {
    return std::find(warnings.begin(), warnings.end(), warning) != warnings.end();
}

void Invoice::add(Warning warning) {
    if (!has(warning)) {
        warnings.push_back(warning);
    }
}

// The name beside the first account comes first, as it belongs to the IBAN proposed. For an
// invoice from a code the code's name follows; otherwise payee and seller go before it, and it is
// the last resort.
std::string Invoice::holderName() const {
    if (!accounts.empty() && !accounts.front().name.empty()) {
        return accounts.front().name;
    }
    if (source == Source::girocode && girocode) {
        return girocode->name;
    }
    if (!payee.empty()) {
        return payee;
    }
    if (!seller.empty()) {
        return seller;
    }
    return girocode ? girocode->name : std::string();
}

// The first account decides even if its IBAN is empty; the code is asked only when there are no
// accounts.
std::string Invoice::proposedIban() const {
    if (!accounts.empty()) {
        return accounts.front().iban;
    }
    return girocode ? girocode->iban : std::string();
}

// Adds warnings and removes none, so after a correction the old ones remain. Calling it twice
// creates no duplicates.
void addDataWarnings(Invoice& invoice) {
    for (const Account& account : invoice.accounts) {
        checkIbanOf(invoice, account.iban);
    }
    if (invoice.girocode) {
        checkIbanOf(invoice, invoice.girocode->iban);
    }
    if (std::find(invoice.meansCodes.begin(), invoice.meansCodes.end(), "59") !=
        invoice.meansCodes.end()) {
        invoice.add(Warning::directDebit);
    }
    if (invoice.type == DocumentType::creditNote) {
        invoice.add(Warning::creditNote);
    }
    if (!invoice.currency.empty() && invoice.currency != "EUR") {
        invoice.add(Warning::notEuro);
    }
    // An absent amount gives no warning; only a known one of zero or less does.
    if (invoice.amountDue && !invoice.amountDue->positive()) {
        invoice.add(Warning::nothingDue);
    }
    const std::string buyer = comparable(invoice.buyer);
    // Without this test an empty buyer would match any account that has no name.
    if (!buyer.empty()) {
        for (const Account& account : invoice.accounts) {
            if (comparable(account.name) == buyer) {
                invoice.add(Warning::holderIsBuyer);
            }
        }
    }
    if (!invoice.brokenSkontoLines.empty()) {
        invoice.add(Warning::skontoGrammar);
    }
}

} // namespace quor::invoice
