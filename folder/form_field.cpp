/*
 * Maps form fields to their names in form descriptions and back through one table, so both
 * directions agree.
 */
#include "folder/form_field.h"

namespace quor::folder {

namespace {

// Indexed by the enum's value, so the order must be that of FormField.
constexpr FormFieldArray<std::string_view> kFieldNames = {{
    "date",
    "recipientName",
    "recipientAccount",
    "bankCode",
    "bankName",
    "amount",
    "purposeLine1",
    "referenceLine",
    "payerName",
    "payerAccount",
}};

} // namespace

std::string_view formFieldName(FormField field) {
    return kFieldNames[field];
}

// Compares exactly, including case; an unknown name gives nullopt.
std::optional<FormField> formFieldByName(std::string_view name) {
    for (const FormField field : kFormFields) {
        if (kFieldNames[field] == name) {
            return field;
        }
    }
    return std::nullopt;
}

} // namespace quor::folder
