/*
 * Checks how matchPayee finds the stored template for an invoice's payee: first by IBAN, then by
 * name without regard to case. collectionOf builds the stored side and invoiceOf an invoice with
 * one account. A match by name whose IBAN differs carries a note, and addMatchWarnings then turns
 * the match into a warning on the invoice.
 */
#include "invoice/payee_match.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {

using folder::TemplateCollection;
namespace {

struct Stored {
    std::string name; // Windows-1252
    std::string iban;
};

// Templates in the collection's order (sorted by name).
TemplateCollection collectionOf(const std::vector<Stored>& stored) {
    // Names have to be unique within `stored`, since the second pass finds the records by name.
    TemplateCollection templates;
    for (const Stored& s : stored) {
        folder::TransferTemplate record;
        (void)record.setText(folder::TextField::recipientName, s.name);
        EXPECT_TRUE(templates.insert(record).ok());
    }
    // The accounts are set in a second pass because inserting keeps the collection sorted: an
    // index noted during the first pass could have moved by the end of it.
    for (const Stored& s : stored) {
        for (int i = 0; i < templates.count(); ++i) {
            if (templates.at(i)->recipientName() == s.name) {
                EXPECT_TRUE(templates.setSepaAccountsAt(i, {s.iban, "", ""}));
            }
        }
    }
    return templates;
}

Invoice invoiceOf(std::string_view holder, std::string_view iban, std::string_view seller = "") {
    Invoice invoice;
    invoice.seller = std::string(seller);
    invoice.accounts.push_back({std::string(iban), "", std::string(holder), "58"});
    return invoice;
}

TEST(PayeeMatch, ByIbanBeforeNameAndByNameIgnoringCase) {
    const TemplateCollection templates = collectionOf({{"Adler", "DE89370400440532013000"},
                                                       {"M\xFCller & S\xF6hne", ""},
                                                       {"Stadtwerke", "DE02120300000000202051"}});
    // The IBAN decides, whatever the name says.
    const PayeeMatch byIban =
        matchPayee(invoiceOf("Stadtwerke", "DE89370400440532013000"), templates);
    // Sorted by name, Adler is 0, the umlaut name 1 and Stadtwerke 2. The holder alone would have
    // led to 2.
    EXPECT_EQ(byIban.index, 0);
    EXPECT_EQ(byIban.by, MatchedBy::iban);
    EXPECT_FALSE(byIban.ibanChanged);
    // Names in UTF-8 against Windows-1252, case folded beyond ASCII.
    const PayeeMatch byName = matchPayee(
        invoiceOf("  M\xC3\x9CLLER & S\xC3\x96HNE ", "DE75512108001245126199"), templates);
    // No template has this IBAN, so the name decides; the blanks around it do not count.
    EXPECT_EQ(byName.index, 1);
    EXPECT_EQ(byName.by, MatchedBy::name);
    EXPECT_FALSE(byName.ibanChanged); // the template has no IBAN to differ from
    // The seller counts when no account names the holder.
    EXPECT_EQ(matchPayee(invoiceOf("", "", "adler"), templates).index, 0);
    // Neither the IBAN nor the name is stored, so there is no match at all.
    EXPECT_FALSE(matchPayee(invoiceOf("Nagel", "DE75512108001245126199"), templates).found());
}

TEST(PayeeMatch, AnotherIbanThanTheTemplatesIsWarned) {
    const TemplateCollection templates = collectionOf({{"Stadtwerke", "DE02120300000000202051"}});
    Invoice invoice = invoiceOf("STADTWERKE", "DE75512108001245126199");
    const PayeeMatch match = matchPayee(invoice, templates);
    ASSERT_TRUE(match.found());
    EXPECT_TRUE(match.ibanChanged);
    // The note sets the template's IBAN ("bisher") against the invoice's ("jetzt"), both in groups
    // of four. It gives the name as the template spells it, not in the invoice's capitals.
    EXPECT_EQ(match.note, "Die IBAN von \xE2\x80\x9EStadtwerke\xE2\x80\x9C weicht vom Vordruck ab "
                          "(bisher DE02 1203 0000 0000 2020 51, jetzt DE75 5121 0800 1245 1261 "
                          "99). Bei ge\xC3\xA4nderter Bankverbindung bitte beim Empf\xC3\xA4nger "
                          "auf bekanntem Weg nachfragen.");
    addMatchWarnings(invoice, match);
    // The list is compared whole: the changed IBAN has to be there once and with nothing beside
    // it.
    EXPECT_EQ(invoice.warnings, std::vector<Warning>{Warning::ibanChanged});
}

} // namespace
} // namespace quor::invoice
