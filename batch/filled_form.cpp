/*
 * Reads a form that is already filled, both for the texts it prints and for whether its amount is
 * at least one cent, and leaves the form unchanged.
 */
#include "batch/filled_form.h"

#include "printing/print_job.h"
#include "printing/sepa_print.h"
#include "values/amount_text.h"

namespace quor::batch {

folder::FormFieldArray<std::string> formTexts(const FilledForm& form) {
    folder::FormFieldArray<std::string> texts;
    for (const folder::FormField field : folder::kFormFields) {
        texts[field] = form.sepa ? printing::sepaFieldText(*form.record, *form.sepa, field)
                                 : printing::printedFieldText(*form.record, field);
    }
    return texts;
}

std::optional<std::string> smallAmountRefusal(const FilledForm& form) {
    // The text as printed: a minus sign, or no digit but zeros, is below one cent.
    const std::string text = values::amountText(form.record->amount()).str();
    // "-5.00" fails by its sign and "0.00" for want of a digit from 1 to 9, while "0.01" passes.
    // Both conditions are needed.
    const bool positive =
        text.find('-') == std::string::npos && text.find_first_of("123456789") != std::string::npos;
    if (positive) {
        return std::nullopt;
    }
    return "Der Überweisungsbetrag " + text +
           " ist kleiner als 0.01; mit --trotzdem wird er dennoch übernommen.";
}

} // namespace quor::batch
