/*
 * Decides by content which reader gets the bytes and returns its result. readInvoiceFile opens the
 * path, makes sure it is a regular file, reads it up to a fixed bound and passes the bytes to
 * readInvoice. That tries picture signatures, then XML, then a PDF header, and otherwise answers
 * with a German message. Pictures are handled here: their QR payloads are tried one by one as a
 * GiroCode.
 */
#include "invoice/read_invoice.h"

#include "invoice/epc_reader.h"
#include "invoice/pdf_invoice.h"
#include "invoice/picture.h"
#include "invoice/xml_invoice.h"
#include "platform/bounded_read.h"
#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quor::invoice {

namespace {

// Keeps the errno value in the result beside the German message, so a caller can tell system
// errors from unsuitable content.
ReadResult systemFailure(int errorNumber) {
    ReadResult result;
    result.errorNumber = errorNumber;
    switch (errorNumber) {
    case ENOENT:
        result.message = "Die Datei gibt es nicht.";
        break;
    case EACCES:
    case EPERM:
        result.message = "Die Datei darf nicht gelesen werden.";
        break;
    default:
        result.message =
            "Die Datei kann nicht gelesen werden (Fehler " + std::to_string(errorNumber) + ").";
        break;
    }
    return result;
}

// The largest of the readers' bounds.
constexpr std::size_t kMaxFileBytes = std::max({maxPdfBytes, maxPictureBytes, maxXmlBytes});

ReadResult fromPicture(std::string_view bytes) {
    ReadResult result;
    PictureRead picture = readPicture(bytes);
    if (!picture.picture) {
        result.message = std::move(picture.message);
        return result;
    }
    // The first payload that parses as a GiroCode wins; other QR codes on the picture, such as a
    // web address, are passed over.
    for (const std::string& payload : qrPayloads(*picture.picture)) {
        const GiroCodeRead read = readGiroCode(payload);
        if (read.ok()) {
            result.invoice = invoiceFromGiroCode(*read.fields, Source::girocode);
            return result;
        }
    }
    // A readable picture without a GiroCode is no failure: it gives an invoice that holds only its
    // source and the warning.
    Invoice nothing;
    nothing.source = Source::girocode;
    nothing.add(Warning::noInvoiceData);
    result.invoice = std::move(nothing);
    return result;
}

// Skips a UTF-8 byte order mark and white space, then asks for "<". Empty or blank input is not
// XML.
bool looksLikeXml(std::string_view bytes) {
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r')) {
        ++at;
    }
    return at < bytes.size() && bytes[at] == '<';
}

} // namespace

ReadResult readInvoice(std::string_view bytes) {
    if (pictureKind(bytes) != PictureKind::none) {
        return fromPicture(bytes);
    }
    // XML with an unknown root also goes to the XML reader, whose message names the root element
    // found. This test precedes the PDF test, as XML text could itself contain "%PDF-" near its
    // start.
    if (invoiceXmlKind(bytes) != XmlKind::none || looksLikeXml(bytes)) {
        return readInvoiceXml(bytes);
    }
    // A PDF may have a few bytes before its header.
    if (bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos) {
        return readInvoicePdf(bytes);
    }
    ReadResult result;
    result.message = "Die Datei ist weder eine elektronische Rechnung (XML oder PDF) noch ein "
                     "Bild (PNG oder JPEG).";
    return result;
}

ReadResult readInvoiceFile(const std::filesystem::path& path) {
    ReadResult result;
    // Without blocking: a pipe is refused below instead of waited for.
    const platform::FileDescriptor fd(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        return systemFailure(errno);
    }
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // is read below. Directories, pipes and devices are refused.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.message = "Das ist keine gewöhnliche Datei.";
        return result;
    }
    platform::BoundedRead read = platform::readBounded(fd.get(), kMaxFileBytes);
    if (read.status == platform::BoundedReadStatus::tooLarge) {
        result.message = "Die Datei ist größer als 64 MB und wird nicht gelesen.";
        return result;
    }
    // EIO stands in when the failed read carries no error number, so that the message does not
    // speak of error 0.
    if (!read.ok()) {
        return systemFailure(read.errorNumber != 0 ? read.errorNumber : EIO);
    }
    return readInvoice(read.bytes);
}

} // namespace quor::invoice
