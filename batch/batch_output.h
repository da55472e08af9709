#pragma once

#include "batch/template_table.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What quor-batch writes out: JSON texts, labelled lines, and bytes into a device or a pipe.
namespace quor::batch {

// UTF-8 as a JSON string; control characters escaped, C1 ones too.
[[nodiscard]] std::string jsonString(std::string_view utf8);

// The fields of a record as one JSON object, numbers as on the form.
[[nodiscard]] std::string jsonObject(const folder::TransferTemplate& record,
                                     const folder::SepaAccounts& accounts,
                                     std::span<const TemplateColumn> columns);

// The label followed by blanks up to `width` characters (UTF-8).
[[nodiscard]] std::string padded(std::string_view label, std::size_t width);

// A device or a pipe named as the output (/dev/stdout, a FIFO) has no file to replace: it is
// written as it is. Nothing when the name is no such thing; else 0 or the errno of the failure.
[[nodiscard]] std::optional<int> writeToDevice(const std::string& path, std::string_view bytes);

} // namespace quor::batch
