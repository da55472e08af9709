/*
 * Checks how newTemplate turns an invoice, or one account with a confirmed name, into a transfer
 * template: a record with the name and the classic account numbers, and the SEPA accounts kept
 * beside it. The cases go from the choice of the name through the refusals and the choice of the
 * account to the account number and bank code cut out of a German IBAN. The last test closes the
 * circle: the made record goes into a collection, its accounts are set at the index the insertion
 * gave, and matchPayee finds it again from the same invoice. Invoice names are UTF-8 and stored
 * names Windows-1252, so non-ASCII letters are spelled as bytes on both sides.
 */
#include "invoice/new_template.h"
#include "invoice/payee_match.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::invoice {

using folder::TextField;
namespace {

// After the country and check digits come eight digits of bank code (37040044) and ten of account
// number (0532013000), which the tests expect without its leading zero.
constexpr const char* kGermanIban = "DE89370400440532013000";
// A well-formed IBAN from outside Germany: it is taken over as it stands, but the classic fields
// stay empty.
constexpr const char* kAustrianIban = "AT611904300234573201";

// The pointers own nothing. Strings built at run time, such as `sixty`, have to be declared before
// the table and outlive the loop over it.
struct NameCase {
    const char* what;
    const char* holder; // BT-85 of the account
    const char* payee;  // BT-59
    const char* seller; // BT-27
    NewTemplateStatus status;
    // Empty for a refused name, because the record then has to equal a default one.
    const char* stored; // Windows-1252 when made
};

// A name of `n` ASCII letters.
std::string letters(std::size_t n) {
    return std::string(n, 'x');
}

TEST(NewTemplate, TakesTheHolderThenThePayeeThenTheSellerExactlyAsWritten) {
    const std::string sixty = letters(60);
    const std::string sixtyOne = letters(61);
    // 59 letters and an umlaut: 61 bytes of UTF-8, 60 characters in the template.
    const std::string umlautAtTheEnd = letters(59) + "\xC3\xBC";
    // In Windows-1252 the umlaut is the single byte FC, so 59 + 1 = 60 bytes just fit, although
    // the UTF-8 form has 61.
    const std::string umlautStored = letters(59) + "\xFC";
    const NameCase cases[] = {
        {"holder first", "Stadtwerke Musterstadt GmbH", "Inkasso AG", "Stadtwerke",
         NewTemplateStatus::made, "Stadtwerke Musterstadt GmbH"},
        {"payee without holder", "", "Inkasso AG", "Stadtwerke", NewTemplateStatus::made,
         "Inkasso AG"},
        {"seller last", "", "", "Stadtwerke", NewTemplateStatus::made, "Stadtwerke"},
        {"case, blanks and umlauts kept", "M\xC3\xBCller  &  s\xC3\xB6hne", "", "",
         NewTemplateStatus::made, "M\xFCller  &  s\xF6hne"},
        {"euro sign in Windows-1252", "Caf\xC3\xA9 \xE2\x82\xAC", "", "", NewTemplateStatus::made,
         "Caf\xE9 \x80"},
        {"sixty characters fit", sixty.c_str(), "", "", NewTemplateStatus::made, sixty.c_str()},
        {"characters counted, not bytes", umlautAtTheEnd.c_str(), "", "", NewTemplateStatus::made,
         umlautStored.c_str()},
        {"sixty-one are too long", sixtyOne.c_str(), "", "", NewTemplateStatus::nameTooLong, ""},
        {"a too long holder is not replaced by the payee", sixtyOne.c_str(), "Inkasso AG", "",
         NewTemplateStatus::nameTooLong, ""},
        {"no Windows-1252 form",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA Sp. z o.o.",
         "", "", NewTemplateStatus::nameNotStorable, ""},
        {"nobody named", "", "", "", NewTemplateStatus::noName, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice invoice;
        invoice.payee = c.payee;
        invoice.seller = c.seller;
        // The IBAN and BIC are the same good ones in each case, so the outcome depends on the
        // three names alone; with no account at all the status would be noAccount and not noName.
        invoice.accounts.push_back({kGermanIban, "COBADEFFXXX", c.holder, "58"});
        const NewTemplate made = newTemplate(invoice);
        EXPECT_EQ(made.status, c.status);
        EXPECT_EQ(made.ok(), c.status == NewTemplateStatus::made);
        EXPECT_EQ(made.record.recipientName(), std::string(c.stored));
        if (made.ok()) {
            EXPECT_TRUE(made.message.empty());
            // The IBAN travels in the accounts beside the record, not in the record itself.
            EXPECT_EQ(made.accounts.recipientIban, kGermanIban);
        } else {
            EXPECT_FALSE(made.message.empty());
            // Nothing half made: no account goes into the folder with a refused name.
            EXPECT_TRUE(made.accounts.empty());
            EXPECT_EQ(made.record, folder::TransferTemplate());
        }
    }
}

TEST(NewTemplate, RefusalsSayWhatIsWrongInGerman) {
    Invoice invoice;
    invoice.accounts.push_back({kGermanIban, "", letters(61), "58"});
    const NewTemplate tooLong = newTemplate(invoice);
    // The refused name is handed back whole, not cut to 60 characters, so a caller can offer it
    // for shortening.
    EXPECT_EQ(tooLong.name, letters(61));
    EXPECT_NE(tooLong.message.find("hat 61 Zeichen; ein Vordruck h\xC3\xA4lt h\xC3\xB6"
                                   "chstens 60"),
              std::string::npos)
        << tooLong.message;

    // The literal is split before the "d" because a hex escape takes in all hex digits that
    // follow: "\xB3d" would be read as one number too large for a char.
    invoice.accounts.front().name = "\xC5\x81\xC3\xB3"
                                    "d\xC5\xBA";
    const NewTemplate polish = newTemplate(invoice);
    // The message quotes the character that has no Windows-1252 form and gives its code point. The
    // bytes C5 81 are U+0141; the second letter, U+00F3, does have a form and is not the one
    // named.
    EXPECT_NE(polish.message.find("\xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141)"), std::string::npos)
        << polish.message;

    // An empty invoice lacks both an account and a name; the account is reported first.
    EXPECT_EQ(newTemplate(Invoice{}).status, NewTemplateStatus::noAccount);
    // The invoice has one account, so index 1 lies just past the end and is refused like an
    // invoice without accounts.
    EXPECT_EQ(newTemplate(invoice, 1).status, NewTemplateStatus::noAccount);
}

TEST(NewTemplate, TheChosenAccountGivesIbanBicAndTheClassicFormsNumbers) {
    Invoice invoice;
    invoice.seller = "Stadtwerke";
    invoice.accounts.push_back({kGermanIban, "COBADEFFXXX", "", "58"});
    invoice.accounts.push_back({kAustrianIban, "BKAUATWW", "Stadtwerke Wien", "58"});

    // The first account has no holder and the invoice no payee, so the name falls through to the
    // seller.
    const NewTemplate first = newTemplate(invoice, 0);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.record.recipientName(), "Stadtwerke");
    // The third member stays empty in both templates: nothing in the invoice fills it.
    EXPECT_EQ(first.accounts, (folder::SepaAccounts{kGermanIban, "COBADEFFXXX", ""}));
    EXPECT_EQ(first.record.text(TextField::recipientAccount), "532013000");
    EXPECT_EQ(first.record.text(TextField::bankCode), "37040044");
    // Nothing else: no date, amount, term or discount, and the folder's payer account.
    folder::TransferTemplate expected;
    (void)expected.setText(TextField::recipientName, "Stadtwerke");
    (void)expected.setText(TextField::recipientAccount, "532013000");
    (void)expected.setText(TextField::bankCode, "37040044");
    // Comparing the whole record also catches a field that was filled by mistake, which the checks
    // of single fields above would let pass.
    EXPECT_EQ(first.record, expected);

    // The second account brings its own holder, which goes before the seller, and an IBAN without
    // a German bank code, so both classic fields are empty.
    const NewTemplate second = newTemplate(invoice, 1);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.record.recipientName(), "Stadtwerke Wien");
    EXPECT_EQ(second.accounts, (folder::SepaAccounts{kAustrianIban, "BKAUATWW", ""}));
    EXPECT_EQ(second.record.text(TextField::recipientAccount), "");
    EXPECT_EQ(second.record.text(TextField::bankCode), "");
}

TEST(NewTemplate, ClassicAccountOnlyFromAValidGermanIban) {
    struct Case {
        const char* iban;
        const char* account;
        const char* bankCode;
    };
    // The second row shows the split with more zeros: after DE02 come 12030000 and 0000202051, and
    // the account number loses its four leading zeros. The rows with empty results have to give
    // two empty fields, not a partly filled pair.
    const Case cases[] = {
        {"DE89370400440532013000", "532013000", "37040044"},
        {"DE02120300000000202051", "202051", "12030000"},
        {"DE89370400440532013001", "", ""}, // check digits fail
        {"DE8937040044053201300", "", ""},  // one digit short
        {kAustrianIban, "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iban);
        const ClassicAccount classic = classicAccountOf(c.iban);
        EXPECT_EQ(classic.account, c.account);
        EXPECT_EQ(classic.bankCode, c.bankCode);
    }
}

TEST(NewTemplate, AnAccountLongerThanATemplateKeepsIsNotCut) {
    // 22 characters and 13 zeros make 35, one more than the 34 an IBAN may have at most.
    const std::string longIban = std::string(kGermanIban) + "0000000000000";
    const NewTemplate iban = newTemplate(Account{longIban, "", "Stadtwerke", "58"}, "Stadtwerke");
    EXPECT_EQ(iban.status, NewTemplateStatus::ibanTooLong);
    EXPECT_NE(iban.message.find(longIban), std::string::npos);
    // A BIC of 12 characters, one more than the longest form of 11. The status is the same as for
    // the IBAN.
    const NewTemplate bic =
        newTemplate(Account{kGermanIban, "COBADEFFXXXX", "Stadtwerke", "58"}, "Stadtwerke");
    EXPECT_EQ(bic.status, NewTemplateStatus::ibanTooLong);
}

TEST(NewTemplate, AConfirmedNameReplacesTheRulesAndTheTemplateIsFoundAgain) {
    Invoice invoice;
    invoice.seller = "Stadtwerke";
    invoice.accounts.push_back({kGermanIban, "COBADEFFXXX", "Stadtwerke Musterstadt", "58"});
    // This overload gets the name from the caller and sets aside the account's holder, "Stadtwerke
    // Musterstadt".
    const NewTemplate made = newTemplate(invoice.accounts.front(), "SWM Versorgung");
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.record.recipientName(), "SWM Versorgung");

    folder::TemplateCollection templates;
    const folder::InsertResult inserted = templates.insert(made.record);
    ASSERT_TRUE(inserted.ok());
    // The record is inserted first because its accounts are set by the index the insertion
    // returns.
    ASSERT_TRUE(templates.setSepaAccountsAt(inserted.index, made.accounts));
    const PayeeMatch match = matchPayee(invoice, templates);
    EXPECT_EQ(match.index, inserted.index);
    // The stored name "SWM Versorgung" is neither the invoice's holder nor its seller, so the
    // match can come from the IBAN alone. That is why a confirmed name may differ freely from the
    // invoice.
    EXPECT_EQ(match.by, MatchedBy::iban);
}

} // namespace
} // namespace quor::invoice
