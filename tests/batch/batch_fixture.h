/*
 * Sets up the input for tests of the built quor-batch program. gtest makes a new fixture object
 * for every test, so each one starts with its own scratch directory and a freshly written F.DAT,
 * and the program is run with that directory, where plain file names resolve. Apart from the
 * fixture, a builder turns a set of fields into the text of a UBL invoice, and a helper gives the
 * exact error line to compare with.
 */
#pragma once

#include "batch_run.h"
#include "tests/support/ubl_namespaces.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {

// Adler, Meier (every field, 3 % discount, 14 days) and Nagel.
inline std::vector<TemplateFields> threeTemplates() {
    // Texts are given in the folder's own Windows-1252, hence the single byte F6 for the umlaut.
    // The date is year, month and day in one number: 19930201 is 1 February 1993. Adler and Nagel
    // leave most fields at their defaults, which covers empty columns.
    return {{.name = "Adler", .amount = "10", .reference = "Beitrag "},
            {.name = "Meier",
             .account = "1234567",
             .bankCode = "37050198",
             .bankName = "Stadtsparkasse",
             .amount = "20",
             .purpose = "Heiz\xF6l",
             .reference = "Rechnung Nr. ",
             .payer = "Erika Mustermann",
             .payerAccount = "7654321",
             .formDate = 19930201,
             .termDays = 14,
             .discountPercent = 3},
            {.name = "Nagel", .amount = "30"}};
}

// A scratch directory with a folder F.DAT of three templates, and the program to run there.
class BatchFixture : public ::testing::Test {
protected:
    // A derived fixture with its own SetUp has to call this one first, or F.DAT is absent.
    void SetUp() override { writeTestFolder(dir / "F.DAT", threeTemplates()); }

    ProgramRun run(const std::vector<std::string>& arguments) const {
        return runBatchProgram(arguments, dir.path());
    }

    ScratchDirectory dir;
};

// A UBL invoice of one account; empty texts are left out.
struct UblFields {
    std::string number = "R-9";
    std::string issueDate = "2026-12-14";
    std::string dueDate{};
    std::string typeCode = "380";
    std::string currency = "EUR";
    std::string seller{}; // BT-27
    std::string payee{};  // BT-59
    std::string means = "58";
    std::string reference{}; // BT-83
    std::string iban{};
    std::string holder{}; // BT-85
    std::string bic = "COBADEFFXXX";
    std::string amount = "12.50";
    std::string terms{}; // BT-20
};

inline std::string ublInvoiceOf(const UblFields& f) {
    // Leaves out the whole element for an empty text. Nothing is escaped, so an ampersand or angle
    // bracket in a field must be passed in as an entity.
    const auto element = [](std::string_view tag, const std::string& text) {
        return text.empty() ? std::string()
                            : "<" + std::string(tag) + ">" + text + "</" + std::string(tag) + ">";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Invoice xmlns=\"" +
                      quor::test::ublNamespace("Invoice-2") +
                      "\" "
                      "xmlns:cac=\"a\" xmlns:cbc=\"b\">\n" +
                      element("cbc:ID", f.number) + element("cbc:IssueDate", f.issueDate) +
                      element("cbc:DueDate", f.dueDate) +
                      element("cbc:InvoiceTypeCode", f.typeCode) +
                      element("cbc:DocumentCurrencyCode", f.currency) +
                      "<cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>" +
                      element("cbc:RegistrationName", f.seller) +
                      "</cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>";
    // The wrapper goes together with the name, since element() alone would leave an empty
    // PayeeParty behind.
    if (!f.payee.empty()) {
        xml += "<cac:PayeeParty><cac:PartyName>" + element("cbc:Name", f.payee) +
               "</cac:PartyName></cac:PayeeParty>";
    }
    // The account and branch wrappers are written even when IBAN, holder and BIC are empty; the
    // payment terms disappear as a whole.
    xml += "<cac:PaymentMeans>" + element("cbc:PaymentMeansCode", f.means) +
           element("cbc:PaymentID", f.reference) + "<cac:PayeeFinancialAccount>" +
           element("cbc:ID", f.iban) + element("cbc:Name", f.holder) +
           "<cac:FinancialInstitutionBranch>" + element("cbc:ID", f.bic) +
           "</cac:FinancialInstitutionBranch></cac:PayeeFinancialAccount></cac:PaymentMeans>" +
           (f.terms.empty()
                ? std::string()
                : "<cac:PaymentTerms>" + element("cbc:Note", f.terms) + "</cac:PaymentTerms>") +
           "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"" + f.currency + "\">" +
           f.amount + "</cbc:PayableAmount></cac:LegalMonetaryTotal>" + "</Invoice>\n";
    return xml;
}

// The message the program writes for a failure.
inline std::string message(std::string_view text) {
    return "quor-batch: " + std::string(text) + "\n";
}

} // namespace quor::batch::testing
