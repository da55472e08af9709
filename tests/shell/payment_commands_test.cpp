/*
 * Checks how the payment commands are gated and how the payer of a transfer is chosen. The first
 * test sends command ids through a started main window and reads the outcome from the recording
 * message boxes and launcher. The second calls the lookup functions directly on a template
 * collection, without a window.
 */
#include "shell/messages.h"
#include "shell/payment_commands.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace quor::shell::testing {
namespace {

using folder::SepaForm;
using folder::TemplateCollection;
using folder::TextField;
using folder::TransferTemplate;

TEST_F(ShellTest, ThePaymentCommandsRunOnlyOverAnOpenFolder) {
    MainWindow& main = startWindow();
    // Messages from the start are dropped here, so the count of two below belongs to the two
    // commands alone.
    boxes.calls.clear();
    for (const int command : {cmdPaymentList, cmdSepaFile}) {
        main.onCommand(command);
    }
    ASSERT_EQ(boxes.calls.size(), 2U);
    for (const MessageCall& call : boxes.calls) {
        EXPECT_EQ(call.text, kOpenFolderFirstMessage) << "as the editor command says it";
    }
    EXPECT_TRUE(payments.calls.empty());

    boxes.calls.clear();
    state().folderOpen = true;
    // No file B.DAT is written: the open flag and the path are set by hand, and that is enough for
    // both commands to reach their launcher.
    ASSERT_TRUE(state().folderPath.assign(inDir("B.DAT")));
    main.onCommand(cmdPaymentList);
    main.onCommand(cmdSepaFile);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(payments.calls,
              (std::vector<std::string>{"list " + inDir("B.DAT"), "sepa " + inDir("B.DAT")}));
    EXPECT_TRUE(hasHelpTopic(cmdPaymentList));
    EXPECT_TRUE(hasHelpTopic(cmdSepaFile));
}

TEST(PaymentCommands, ThePayerComesFromTheTemplateOfTheRecipientElseTheFolder) {
    TemplateCollection templates;
    TransferTemplate own = makeTemplate("Stadtwerke");
    (void)own.setText(TextField::payerName, "Erika Mustermann");
    TransferTemplate plain = makeTemplate("Kurz");
    (void)plain.setText(TextField::payerName, "Max Muster");
    ASSERT_TRUE(templates.insert(own).ok());
    ASSERT_TRUE(templates.insert(plain).ok());
    // Sorted: "Kurz" at 0, "Stadtwerke" at 1.
    ASSERT_TRUE(
        templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", "DE02120300000000202051"}));
    ASSERT_TRUE(templates.setSepaAccountsAt(0, {"DE75512108001245126199", "", ""}));
    templates.sepa().setSettings({SepaForm::sepa, "DE12500105170648489890"});

    const auto transfer = [](std::string iban) {
        payments::PaymentRecord r;
        r.iban = std::move(iban);
        return r;
    };
    // DE8937... is the recipient account stored at index 1, so the third entry there, DE0212...,
    // pays. DE4450... matches neither record and falls back to DE1250... from the folder settings.
    const struct {
        const char* iban;
        const char* payer;
    } cases[] = {
        {"DE89370400440532013000", "DE02120300000000202051"}, // the template's own
        {"DE75512108001245126199", "DE12500105170648489890"}, // the folder's
        {"DE44500105175407324931", "DE12500105170648489890"}, // no template
        {"", "DE12500105170648489890"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payerIbanFor(templates, transfer(c.iban)), c.payer) << c.iban;
    }
    const std::vector<payments::PaymentRecord> stadtwerke = {transfer("DE89370400440532013000")};
    EXPECT_EQ(payerNameFor(templates, stadtwerke), "Erika Mustermann");
    // With no payments to match, the record at index 0 decides. That is "Kurz", although
    // "Stadtwerke" was inserted first.
    EXPECT_EQ(payerNameFor(templates, {}), "Max Muster") << "the first template's";

    templates.sepa().setSettings({SepaForm::sepa, ""});
    EXPECT_EQ(payerIbanFor(templates, transfer("DE75512108001245126199")), "");
}

} // namespace
} // namespace quor::shell::testing
