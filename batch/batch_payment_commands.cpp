/*
 * Turns the parsed arguments of two commands into one request each and leaves the real work to
 * journalCommand and sepaCommand. The SEPA command checks its options first, then reads the
 * payments, then the folder, whose templates both the payments and the invoices are matched
 * against. All transfers gather in one list, table payments in front of invoices. The first bad
 * input ends the command before sepaCommand is reached.
 */
#include "batch/batch_session.h"
#include "batch/payment_commands.h"

#include <iterator>

// The commands journal and sepa of quor-batch.
namespace quor::batch {

int Session::journal(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "csv", "json"}, "text", error);
    if (!format) {
        return fail(error);
    }
    return journalCommand(context_.console, {arguments.operands.front(), arguments.value("from"),
                                             arguments.value("to"), *format});
}

int Session::sepa(const Arguments& arguments) {
    const bool fromInvoices = arguments.has("invoice");
    if (!arguments.has("payments") && !fromInvoices) {
        return fail("Die Option --payments oder --invoice fehlt.");
    }
    // The first operand is the folder, the others are invoice files: "folder a b" is refused here
    // unless --invoice is given too.
    if (arguments.operands.size() > 1 && !fromInvoices) {
        return fail("Hinter dem Ordner stehen weitere Dateien nur mit --invoice (weitere "
                    "Rechnungen).");
    }
    if (!arguments.has("output")) {
        return fail("Die Option -o (die SEPA-Datei) fehlt.");
    }
    std::optional<std::vector<std::pair<std::string, PaymentInput>>> payments;
    if (arguments.has("payments")) {
        payments = paymentsOf(arguments, true);
        if (!payments) {
            // paymentsOf has told its message already, so only the status goes back.
            return kExitUserError;
        }
    } else {
        // An empty list rather than nothing, because the loop below dereferences `payments` even
        // when only invoices are given.
        payments.emplace();
    }
    const std::string& path = arguments.operands.front();
    // Read only: the folder itself is not changed here, but its header must pass the check.
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const folder::TemplateCollection& templates = loaded.folder->templates;
    std::vector<SepaItem> items;
    for (const auto& [where, input] : *payments) {
        FilledForm filled = fill::fillForm(templates, input, context_.clock);
        if (!filled.record) {
            return fail(where + filled.error);
        }
        items.push_back(sepaItemOf(templates, filled, input, where));
    }
    if (fromInvoices) {
        std::optional<std::vector<SepaItem>> invoices =
            invoiceTransfers(arguments, templates, arguments.has("trotzdem"));
        if (!invoices) {
            return kExitUserError;
        }
        std::move(invoices->begin(), invoices->end(), std::back_inserter(items));
    }
    const SepaRequest request{path,
                              *arguments.value("output"),
                              templates,
                              items,
                              arguments.value("execution-date"),
                              arguments.value("payer-iban"),
                              arguments.value("payer-name"),
                              arguments.has("trotzdem"),
                              arguments.has("force")};
    return sepaCommand(context_.console, context_.clock, request);
}

} // namespace quor::batch
