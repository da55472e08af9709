#include "batch/batch_session.h"
#include "batch/payment_commands.h"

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
    if (!arguments.has("payments")) {
        return fail("Die Option --payments fehlt.");
    }
    if (!arguments.has("output")) {
        return fail("Die Option -o (die SEPA-Datei) fehlt.");
    }
    std::optional<std::vector<std::pair<std::string, PaymentInput>>> payments =
        paymentsOf(arguments, true);
    if (!payments) {
        return kExitUserError;
    }
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    std::vector<FilledForm> forms;
    std::vector<PaymentInput> inputs;
    std::vector<std::string> places;
    for (const auto& [where, input] : *payments) {
        FilledForm filled = fill::fillForm(loaded.folder->templates, input, context_.clock);
        if (!filled.record) {
            return fail(where + filled.error);
        }
        forms.push_back(std::move(filled));
        inputs.push_back(input);
        places.push_back(where);
    }
    const SepaRequest request{path,
                              *arguments.value("output"),
                              loaded.folder->templates,
                              forms,
                              inputs,
                              places,
                              arguments.value("execution-date"),
                              arguments.value("payer-iban"),
                              arguments.value("payer-name"),
                              arguments.has("trotzdem"),
                              arguments.has("force")};
    return sepaCommand(context_.console, context_.clock, request);
}

} // namespace quor::batch
