/*
 * Builds the template for a payee from one account of an invoice, or hands back an empty record
 * with a status and a German message telling why there is none. The overload taking an invoice
 * picks the account and its name and passes both to the overload taking an account. That one
 * checks the name, then the lengths of IBAN and BIC, and fills the record after the last check has
 * passed. The name tried stays in the result even when the template is refused.
 */
#include "invoice/new_template.h"

#include "platform/windows1252.h"
#include "sepa/iban.h"

namespace quor::invoice {

using folder::TextField;

namespace {

// Country code and check digits take 4 characters, the bank code the next 8 and the account number
// the last 10: 4 + 8 + 10 = 22.
constexpr std::size_t kGermanIbanLength = 22;
constexpr std::size_t kBankCodeStart = 4;
constexpr std::size_t kBankCodeLength = 8;
constexpr std::size_t kAccountStart = kBankCodeStart + kBankCodeLength;

std::string quotedName(std::string_view name) {
    return "„" + std::string(name) + "“";
}

// Empties record and accounts so that a refusal never carries half a template; the name is kept
// for the user to correct.
NewTemplate refused(NewTemplate made, NewTemplateStatus status, std::string message) {
    made.status = status;
    made.record = folder::TransferTemplate();
    made.accounts = folder::SepaAccounts();
    made.message = std::move(message);
    return made;
}

} // namespace

// May return an empty text, which newTemplate then refuses with noName.
std::string newTemplateName(const Invoice& invoice, const Account& account) {
    if (!account.name.empty()) {
        return account.name;
    }
    if (!invoice.payee.empty()) {
        return invoice.payee;
    }
    if (!invoice.seller.empty()) {
        return invoice.seller;
    }
    return invoice.girocode ? invoice.girocode->name : std::string();
}

NewTemplate newTemplate(const Invoice& invoice, std::size_t accountIndex) {
    // Covers an invoice without accounts too, as index 0 is not below size 0. The status stays at
    // its default, noAccount.
    if (accountIndex >= invoice.accounts.size()) {
        NewTemplate none;
        none.message = "Die Rechnung nennt kein Konto, auf das gezahlt wird.";
        return none;
    }
    const Account& account = invoice.accounts[accountIndex];
    return newTemplate(account, newTemplateName(invoice, account));
}

NewTemplate newTemplate(const Account& account, std::string_view name) {
    NewTemplate made;
    made.name = std::string(name);
    if (name.empty()) {
        return refused(std::move(made), NewTemplateStatus::noName,
                       "Die Rechnung nennt weder den Kontoinhaber noch den Zahlungsempfänger oder "
                       "den Verkäufer.");
    }
    // Exactly as written: the bank checks the name against the account holder's, so a nearest
    // form or a cut name is for the user to decide, not for this rule.
    const platform::Windows1252Conversion converted = platform::utf8ToWindows1252(name);
    if (!converted.ok()) {
        return refused(std::move(made), NewTemplateStatus::nameNotStorable,
                       converted.malformed
                           ? "Der Name des Empfängers ist kein gültiger UTF-8-Text."
                           : "Der Name " + quotedName(name) + " kann so nicht in einen Vordruck: " +
                                 platform::refusedCharacterNote(converted.failedCharacter));
    }
    // Windows-1252 has one byte for each character, so the size is the character count the limit
    // means: "Müller" is 7 bytes in UTF-8 but 6 here.
    const std::string& bytes = *converted.bytes;
    const std::size_t limit = folder::maxTextLength(TextField::recipientName);
    if (bytes.size() > limit) {
        return refused(std::move(made), NewTemplateStatus::nameTooLong,
                       "Der Name " + quotedName(name) + " hat " + std::to_string(bytes.size()) +
                           " Zeichen; ein Vordruck hält höchstens " + std::to_string(limit) + ".");
    }
    // The editor keeps accounts in this form; a longer one would be cut to another account.
    const std::string iban = sepa::normalizeAccountText(account.iban, sepa::maxIbanLength + 1);
    // One above the maximum is allowed here, so that an overlong text is still seen as too long
    // below.
    const std::string bic = sepa::normalizeAccountText(account.bic, sepa::maxBicLength + 1);
    if (iban.size() > sepa::maxIbanLength || bic.size() > sepa::maxBicLength) {
        return refused(std::move(made), NewTemplateStatus::ibanTooLong,
                       iban.size() > sepa::maxIbanLength
                           ? "Die IBAN " + account.iban + " ist länger als " +
                                 std::to_string(sepa::maxIbanLength) + " Zeichen."
                           : "Die BIC " + account.bic + " ist länger als " +
                                 std::to_string(sepa::maxBicLength) + " Zeichen.");
    }
    made.status = NewTemplateStatus::made;
    (void)made.record.setText(TextField::recipientName, bytes);
    // Both parts are empty for a foreign or invalid IBAN. The template is made all the same and
    // keeps the IBAN in its accounts.
    const ClassicAccount classic = classicAccountOf(iban);
    (void)made.record.setText(TextField::recipientAccount, classic.account);
    (void)made.record.setText(TextField::bankCode, classic.bankCode);
    made.accounts.recipientIban = iban;
    made.accounts.recipientBic = bic;
    return made;
}

ClassicAccount classicAccountOf(std::string_view iban) {
    // The length is tested first, so the fixed offsets used below lie inside the text.
    if (iban.size() != kGermanIbanLength || !iban.starts_with("DE") ||
        sepa::checkIban(iban) != sepa::IbanVerdict::valid) {
        return {};
    }
    // The IBAN checksum is defined for letters as well, but a German bank code and account number
    // are digits.
    for (const char c : iban.substr(2)) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    std::string_view account = iban.substr(kAccountStart);
    // Stops at the last character: 0532013000 becomes 532013000, and ten zeros become "0", not an
    // empty account.
    while (account.size() > 1 && account.front() == '0') {
        account.remove_prefix(1);
    }
    return {std::string(account), std::string(iban.substr(kBankCodeStart, kBankCodeLength))};
}

} // namespace quor::invoice
