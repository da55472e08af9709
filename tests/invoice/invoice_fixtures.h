#pragma once

#include "invoice/picture.h"

#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice::test {

// A QR code of the payload drawn on white: `module` pixels per module, a quiet zone of four
// modules, placed at (left, top) of a page of the given size.
[[nodiscard]] GrayPicture qrPicture(std::string_view payload, int module, int pageWidth = 0,
                                    int pageHeight = 0, int left = 0, int top = 0);

// The dark modules of the payload's QR code, row after row; `size` modules on a side.
struct QrModules {
    int size = 0;
    std::vector<bool> dark;
};
[[nodiscard]] QrModules qrModules(std::string_view payload);

// A scan's faults: turned by `degrees` about the centre, blurred over a box of `blur` pixels,
// noise of up to `noise` grey steps (always the same noise).
[[nodiscard]] GrayPicture scanned(const GrayPicture& picture, double degrees, int blur, int noise);

[[nodiscard]] std::string pngFile(const GrayPicture& picture);
[[nodiscard]] std::string jpegFile(const GrayPicture& picture, int quality);

// Where a PDF lists an attachment.
enum class PdfListing {
    everywhere, // the embedded-files name tree and the catalogue's /AF
    catalogAf,
    nameTree,
    pageAf,
    annotation, // a FileAttachment annotation on the page
};

// A one-page A4 PDF. `content` is the page's drawing operators; `image` (may be empty) is drawn
// where the content says "/Im0 Do"; each attachment, with the given name bytes (a PDF string,
// e.g. "(factur-x.xml)" or "<FEFF...>"), is listed where it says. A non-empty `catalogAf` is
// written as the catalogue's /AF value instead of the listed attachments (object 4 is the page's
// content stream).
struct PdfAttachment {
    std::string nameString;
    std::string bytes;
    PdfListing listed = PdfListing::everywhere;
};
[[nodiscard]] std::string pdfFile(std::string_view content, const GrayPicture* image,
                                  const std::vector<PdfAttachment>& attachments,
                                  std::string_view catalogAf = {});

// Page drawing operators that paint the payload's QR code as vector rectangles, `module` points
// per module, its top-left corner at (left, top) points from the page's top-left.
[[nodiscard]] std::string vectorQr(std::string_view payload, double module, double left,
                                   double top);

} // namespace quor::invoice::test
