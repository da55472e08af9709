#pragma once

#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "invoice/invoice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quor::invoice {

// The template a payee gets that no template of the folder is yet ("Neuer Vordruck").

enum class NewTemplateStatus : std::uint8_t {
    made,
    noAccount,       // the invoice has no account of that number
    noName,          // neither the account holder, the payee nor the seller is named
    nameTooLong,     // more characters than a template's name holds
    nameNotStorable, // a character Windows-1252 has not, or broken UTF-8
    ibanTooLong,     // an IBAN or BIC longer than a template keeps: cut, it would pay elsewhere
};

struct NewTemplate {
    NewTemplateStatus status = NewTemplateStatus::noAccount;
    // Only when made: the name, and for a German IBAN the account number and bank code the
    // classic form prints; everything else empty, no term, no discount.
    folder::TransferTemplate record;
    // The recipient's IBAN and BIC; the payer's stays empty, so the folder's is taken.
    folder::SepaAccounts accounts;
    // The name taken (UTF-8, exactly as written), also when it cannot be stored.
    std::string name;
    // Why no template was made: German, UTF-8; empty when made.
    std::string message;

    [[nodiscard]] bool ok() const { return status == NewTemplateStatus::made; }
};

// The name the account is held in: its holder BT-85, else the payee BT-59, else the seller
// BT-27, else a GiroCode's name; as written, UTF-8.
[[nodiscard]] std::string newTemplateName(const Invoice& invoice, const Account& account);

// The template for the invoice's account at `accountIndex` (the first is the one proposed).
[[nodiscard]] NewTemplate newTemplate(const Invoice& invoice, std::size_t accountIndex = 0);

// The same with the name the user confirmed or corrected (UTF-8) in place of the rule's.
[[nodiscard]] NewTemplate newTemplate(const Account& account, std::string_view name);

// The account number and bank code of a valid German IBAN (its last ten digits without the
// leading zeros, and the eight before them); both empty for any other IBAN.
struct ClassicAccount {
    std::string account;
    std::string bankCode;
};
[[nodiscard]] ClassicAccount classicAccountOf(std::string_view iban);

} // namespace quor::invoice
