/*
 * Looks for the template whose recipient is the invoice's payee. matchPayee compares IBANs across
 * the whole collection first and turns to names when none fits, so an equal IBAN beats any equal
 * name. The name pass is where a differing IBAN is noticed and worded. addMatchWarnings afterwards
 * carries that finding into the invoice, which matchPayee leaves unchanged.
 */
#include "invoice/payee_match.h"

#include "platform/windows1252.h"
#include "sepa/iban.h"

#include <vector>

namespace quor::invoice {

namespace {

// Windows-1252 letters folded to upper case: a to z, à to þ (without ÷), š œ ž ÿ.
std::uint8_t upper(std::uint8_t c) {
    // Capitals lie 0x20 lower in both ranges: ä 0xE4 becomes Ä 0xC4. 0xF7 is the division sign;
    // folded, it would equal the multiplication sign 0xD7.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<std::uint8_t>(c - 0x20);
    }
    // These four lie at other distances from their capitals. ß has no capital in Windows-1252 and
    // stays as it is.
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

// A name as a template holds it: Windows-1252, blanks at the ends dropped, case folded.
std::string comparableName(std::string_view windows1252) {
    while (!windows1252.empty() && windows1252.front() == ' ') {
        windows1252.remove_prefix(1);
    }
    while (!windows1252.empty() && windows1252.back() == ' ') {
        windows1252.remove_suffix(1);
    }
    std::string out;
    for (const char c : windows1252) {
        out += static_cast<char>(upper(static_cast<std::uint8_t>(c)));
    }
    return out;
}

// Takes the nearest form, so a name with characters a template cannot hold may still match. A
// failed conversion gives an empty text, which matchPayee skips.
std::string fromUtf8(const std::string& utf8) {
    const platform::NearestWindows1252 converted = platform::utf8ToNearestWindows1252(utf8);
    return converted.conversion.bytes.value_or(std::string());
}

std::vector<std::string> invoiceIbans(const Invoice& invoice) {
    std::vector<std::string> ibans;
    for (const Account& account : invoice.accounts) {
        if (!account.iban.empty()) {
            ibans.push_back(account.iban);
        }
    }
    if (invoice.girocode && !invoice.girocode->iban.empty()) {
        ibans.push_back(invoice.girocode->iban);
    }
    return ibans;
}

} // namespace

PayeeMatch matchPayee(const Invoice& invoice, const folder::TemplateCollection& templates) {
    PayeeMatch match;
    const std::vector<std::string> ibans = invoiceIbans(invoice);
    for (int i = 0; i < templates.count() && !match.found(); ++i) {
        // Stored IBANs are brought to the form Account::iban has, without blanks and in upper
        // case, so that plain equality is enough.
        const std::string stored = sepa::normalizeAccountText(
            templates.sepaAccountsAt(i).recipientIban, sepa::maxIbanLength);
        for (const std::string& iban : ibans) {
            if (!stored.empty() && stored == iban) {
                match.index = i;
                match.by = MatchedBy::iban;
                return match;
            }
        }
    }
    // The order is the rank: each name is tried against the whole collection before the next one,
    // so a holder's name wins over the seller's even if the seller's template comes first.
    std::vector<std::string> names;
    for (const Account& account : invoice.accounts) {
        names.push_back(account.name);
    }
    names.push_back(invoice.payee);
    names.push_back(invoice.seller);
    if (invoice.girocode) {
        names.push_back(invoice.girocode->name);
    }
    for (const std::string& name : names) {
        const std::string wanted = comparableName(fromUtf8(name));
        // An empty name would match any template whose recipient name is empty.
        if (wanted.empty()) {
            continue;
        }
        for (int i = 0; i < templates.count(); ++i) {
            const folder::TransferTemplate* record = templates.at(i);
            if (record == nullptr || comparableName(record->recipientName()) != wanted) {
                continue;
            }
            match.index = i;
            match.by = MatchedBy::name;
            match.storedIban = sepa::normalizeAccountText(templates.sepaAccountsAt(i).recipientIban,
                                                          sepa::maxIbanLength);
            // No stored IBAN equalled one of the invoice's, or the first pass would have returned.
            // A change is reported only when both sides have an IBAN; otherwise the match stands
            // without a note.
            const std::string now = invoice.proposedIban();
            if (!match.storedIban.empty() && !now.empty() && match.storedIban != now) {
                match.ibanChanged = true;
                match.note =
                    "Die IBAN von „" + platform::windows1252ToUtf8(record->recipientName()) +
                    "“ weicht vom Vordruck ab (bisher " + sepa::groupInFours(match.storedIban) +
                    ", jetzt " + sepa::groupInFours(now) +
                    "). Bei geänderter Bankverbindung bitte beim Empfänger auf "
                    "bekanntem Weg nachfragen.";
            }
            return match;
        }
    }
    return match;
}

// Run this after matchPayee. Calling it twice does no harm, since Invoice::add takes each warning
// once.
void addMatchWarnings(Invoice& invoice, const PayeeMatch& match) {
    if (match.ibanChanged) {
        invoice.add(Warning::ibanChanged);
    }
}

} // namespace quor::invoice
