#pragma once

// Plain C++17: the file that speaks to qpdf is compiled as such.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {

struct AttachmentLimits {
    std::size_t fileBytes = 0;  // a larger attachment is passed over
    std::size_t totalBytes = 0; // all attachments decoded together
    std::size_t pages = 0;      // the first pages whose attachments count
};

// The decoded attached files of a PDF, in the order an invoice is looked for: the catalogue's
// /AF, the embedded-files name tree, then /AF and file-attachment annotations of the first
// pages; each stream once, damaged parts passed over. Null when the PDF's objects cannot be
// read at all. Never throws.
[[nodiscard]] std::optional<std::vector<std::string>>
pdfAttachments(std::string_view bytes, const AttachmentLimits& limits);

} // namespace quor::invoice
