/*
 * Reads an invoice from the bytes of a PDF by trying its sources in a fixed order: attached
 * invoice XML first, then a GiroCode on the rendered first pages. When neither is there, the
 * result is an invoice that carries just a warning. An attached invoice that cannot be read ends
 * the search with an error. readInvoicePdf is the way in: it bounds the size before anything is
 * parsed and turns exceptions into a message.
 */
#include "invoice/pdf_invoice.h"

#include "invoice/epc_reader.h"
#include "invoice/pdf_attachments.h"
#include "invoice/picture.h"
#include "invoice/xml_invoice.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-embedded-file.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <vector>

namespace quor::invoice {

namespace {

// Swallows poppler's diagnostics, which would otherwise go to the standard error stream.
void quiet(const std::string& /*message*/, void* /*closure*/) {}

// Pixels of a rendered page are bounded whatever size the page claims.
constexpr double kMaxRenderedPixels = 40.0 * 1000.0 * 1000.0;

// Gives nothing for a page that cannot be opened, measured or rendered; the caller goes on with
// the next one.
std::optional<GrayPicture> renderPage(const poppler::document& document, int index, double dpi) {
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page) {
        return std::nullopt;
    }
    const poppler::rectf box = page->page_rect();
    // Page sizes are in points, 72 to the inch, so this is an area in square inches: A4 with 595
    // by 842 points gives about 96.6.
    const double inches = (box.width() / 72.0) * (box.height() / 72.0);
    // Written as a negation so that a NaN size is turned away as well.
    if (!(inches > 0.0)) {
        return std::nullopt;
    }
    // Only the resolution is a floating-point number here, never money.
    if (inches * dpi * dpi > kMaxRenderedPixels) {
        // Solves area times dpi squared for the limit: 100 by 100 inches at 150 dpi would be 225
        // million pixels, so dpi drops to about 63.
        dpi = std::sqrt(kMaxRenderedPixels / inches);
    }
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    // The format is checked again because the copy below counts on one byte per pixel.
    if (!image.is_valid() || image.format() != poppler::image::format_gray8 || image.width() <= 0 ||
        image.height() <= 0) {
        return std::nullopt;
    }
    GrayPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Copied row by row: the image's rows may be padded beyond the width, while the picture's rows
    // follow each other without gaps.
    for (int row = 0; row < picture.height; ++row) {
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(row) * picture.width,
                    image.const_data() + static_cast<std::size_t>(row) * image.bytes_per_row(),
                    static_cast<std::size_t>(picture.width));
    }
    return picture;
}

std::optional<GiroCodeFields> giroCodeOnPages(const poppler::document& document) {
    const int pages = document.pages() < maxGiroCodePages ? document.pages() : maxGiroCodePages;
    // 150 dpi finds the codes of ordinary size quickly; a small or finely drawn one needs more.
    for (const double dpi : {150.0, 300.0}) {
        // All pages are tried at 150 dpi before one is rendered at 300, so the slower pass runs
        // only when the first found nothing.
        for (int index = 0; index < pages; ++index) {
            const std::optional<GrayPicture> picture = renderPage(document, index, dpi);
            if (!picture) {
                continue;
            }
            for (const std::string& payload : qrPayloads(*picture)) {
                GiroCodeRead read = readGiroCode(payload);
                // Other QR codes, such as a web link, fail to read as a GiroCode and are passed
                // over.
                if (read.ok()) {
                    return std::move(read.fields);
                }
            }
        }
    }
    return std::nullopt;
}

// The files poppler sees, from the name tree only; for a PDF whose objects only poppler reads.
std::vector<std::string> nameTreeAttachments(poppler::document& document) {
    std::vector<std::string> found;
    if (!document.has_embedded_files()) {
        return found;
    }
    // The document owns these objects, so they are not deleted here.
    for (poppler::embedded_file* file : document.embedded_files()) {
        if (file == nullptr || !file->is_valid()) {
            continue;
        }
        const poppler::byte_array data = file->data();
        found.emplace_back(data.data(), data.size());
    }
    return found;
}

ReadResult readPdf(std::string_view bytes) {
    ReadResult result;
    poppler::set_debug_error_function(quiet, nullptr);
    // poppler refers to these bytes without copying them, so they must outlive the document. The
    // cast to int holds because readInvoicePdf has checked the size.
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) {
        result.message = "Die PDF-Datei ist beschädigt und kann nicht gelesen werden.";
        return result;
    }
    if (document->is_locked()) {
        result.message = "Die PDF-Datei ist mit einem Kennwort geschützt und kann nicht "
                         "gelesen werden.";
        return result;
    }
    std::string attachedProblem;
    std::optional<std::vector<std::string>> attachments =
        pdfAttachments(bytes, {maxXmlBytes, maxPdfBytes, maxAttachmentPages});
    // Only a PDF the collector could not open comes here; an empty list means it has no
    // attachments and stays empty.
    if (!attachments) {
        attachments = nameTreeAttachments(*document);
    }
    // Names are not trusted: many files store them in UTF-16, and some say nothing, so the
    // content decides.
    for (const std::string& xml : *attachments) {
        if (invoiceXmlKind(xml) == XmlKind::none) {
            continue;
        }
        ReadResult attached = readInvoiceXml(xml);
        if (attached.ok()) {
            // Replaces the source set by the XML reader, since the file the user has is a PDF.
            attached.invoice->source = Source::pdf;
            return attached;
        }
        // Keeps the first problem and goes on, as a later attachment may still be readable.
        if (attachedProblem.empty()) {
            attachedProblem = attached.message;
        }
    }
    // Reported before any GiroCode is looked for, so a code on the page does not hide that the
    // attached invoice is broken.
    if (!attachedProblem.empty()) {
        result.message =
            "Die an die PDF-Datei angehängte Rechnung ist unlesbar. " + attachedProblem;
        return result;
    }
    if (const std::optional<GiroCodeFields> code = giroCodeOnPages(*document)) {
        result.invoice = invoiceFromGiroCode(*code, Source::pdf);
        return result;
    }
    // This result counts as ok(), so callers have to look at the warning to know that no payment
    // data was found.
    Invoice nothing;
    nothing.source = Source::pdf;
    nothing.add(Warning::noInvoiceData);
    result.invoice = std::move(nothing);
    return result;
}

} // namespace

ReadResult readInvoicePdf(std::string_view bytes) {
    // The second bound protects the cast to int in readPdf, whatever value maxPdfBytes has.
    if (bytes.size() > maxPdfBytes || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        ReadResult result;
        result.message = "Die PDF-Datei ist größer als 64 MB und wird nicht gelesen.";
        return result;
    }
    try {
        return readPdf(bytes);
    } catch (...) {
        ReadResult result;
        result.message = "Die PDF-Datei ist beschädigt und kann nicht gelesen werden.";
        return result;
    }
}

} // namespace quor::invoice
