#pragma once

#include "folder/transfer_template.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor::folder {

// The ten fields printed on the form, in the order of the form: the editor's form fields
// (controls 250 to 259) and the field positions of the print layout as the folder file stores
// them.
enum class FormField : std::uint8_t {
    date,
    recipientName,
    recipientAccount,
    bankCode,
    bankName,
    amount,
    purposeLine1,
    referenceLine,
    payerName,
    payerAccount,
};

inline constexpr std::array<FormField, 10> kFormFields = {
    FormField::date,         FormField::recipientName, FormField::recipientAccount,
    FormField::bankCode,     FormField::bankName,      FormField::amount,
    FormField::purposeLine1, FormField::referenceLine, FormField::payerName,
    FormField::payerAccount,
};

inline constexpr std::size_t kFormFieldCount = kFormFields.size();

// The field's place in the order of the form, 0 to 9.
[[nodiscard]] constexpr std::size_t fieldIndex(FormField field) {
    return static_cast<std::size_t>(field);
}

// The field's name, as form descriptions write it: the name of the record's field it prints,
// "date" for the form date.
[[nodiscard]] std::string_view formFieldName(FormField field);
[[nodiscard]] std::optional<FormField> formFieldByName(std::string_view name);

// The record's text that the field prints; none for the date and the amount, which the record
// holds as numbers.
[[nodiscard]] constexpr std::optional<TextField> textFieldOf(FormField field) {
    switch (field) {
    case FormField::recipientName:
        return TextField::recipientName;
    case FormField::recipientAccount:
        return TextField::recipientAccount;
    case FormField::bankCode:
        return TextField::bankCode;
    case FormField::bankName:
        return TextField::bankName;
    case FormField::purposeLine1:
        return TextField::purposeLine1;
    case FormField::referenceLine:
        return TextField::referenceLine;
    case FormField::payerName:
        return TextField::payerName;
    case FormField::payerAccount:
        return TextField::payerAccount;
    case FormField::date:
    case FormField::amount:
        break;
    }
    return std::nullopt;
}

// One value for each printed field, looked up by the field.
template <typename T>
struct FormFieldArray {
    std::array<T, kFormFieldCount> values{};

    [[nodiscard]] constexpr T& operator[](FormField field) { return values[fieldIndex(field)]; }
    [[nodiscard]] constexpr const T& operator[](FormField field) const {
        return values[fieldIndex(field)];
    }

    // In the order of the form.
    [[nodiscard]] constexpr auto begin() { return values.begin(); }
    [[nodiscard]] constexpr auto end() { return values.end(); }
    [[nodiscard]] constexpr auto begin() const { return values.begin(); }
    [[nodiscard]] constexpr auto end() const { return values.end(); }

    friend bool operator==(const FormFieldArray&, const FormFieldArray&) = default;
};

} // namespace quor::folder
