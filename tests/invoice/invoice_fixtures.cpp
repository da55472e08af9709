/*
 * Makes the input files of the invoice tests in memory. A payload becomes a grid of QR modules,
 * which is either painted into a grey picture or written as drawing commands for a PDF page. A
 * picture can be turned, blurred and made noisy before it is packed as PNG or JPEG or put into a
 * PDF. The PDF is put together by hand, so a test can choose where an attachment is listed. The
 * noise starts from a fixed seed, and the same arguments give the same picture on every run.
 */
#include "tests/invoice/invoice_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <qrcodegen.hpp>
#include <sstream>

namespace quor::invoice::test {

// The payload goes in as one byte segment, so its bytes reach the code unchanged, whatever
// character set they are in. The library throws when they do not fit into the largest code.
QrModules qrModules(std::string_view payload) {
    const std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
        {qrcodegen::QrSegment::makeBytes(bytes)}, qrcodegen::QrCode::Ecc::MEDIUM);
    QrModules modules;
    modules.size = code.getSize();
    // Row by row, so module (x, y) lies at y * size + x; the two drawing functions below count on
    // this.
    for (int y = 0; y < modules.size; ++y) {
        for (int x = 0; x < modules.size; ++x) {
            modules.dark.push_back(code.getModule(x, y));
        }
    }
    return modules;
}

// The left and top arguments place the outer edge of the white margin, not the first module: with
// 4 pixels to a module, that one starts 16 pixels further in. A page size of 0 makes the picture
// just as large as the code with its margin.
GrayPicture qrPicture(std::string_view payload, int module, int pageWidth, int pageHeight, int left,
                      int top) {
    const QrModules modules = qrModules(payload);
    // Four modules of white on each side, the margin a QR reader expects. The smallest code, 21
    // modules wide, gives (21 + 8) * 4 = 116 pixels at 4 pixels to a module.
    const int side = (modules.size + 8) * module;
    GrayPicture picture;
    picture.width = pageWidth > 0 ? pageWidth : side;
    picture.height = pageHeight > 0 ? pageHeight : side;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
    for (int y = 0; y < modules.size; ++y) {
        for (int x = 0; x < modules.size; ++x) {
            if (!modules.dark[static_cast<std::size_t>(y * modules.size + x)]) {
                continue;
            }
            for (int dy = 0; dy < module; ++dy) {
                for (int dx = 0; dx < module; ++dx) {
                    const int px = left + (x + 4) * module + dx;
                    const int py = top + (y + 4) * module + dy;
                    // What would lie beyond the right or lower edge of the page is left out, so a
                    // code can be cut off there.
                    if (px < picture.width && py < picture.height) {
                        picture.pixels[static_cast<std::size_t>(py) * picture.width + px] = 0;
                    }
                }
            }
        }
    }
    return picture;
}

// Turns about the centre and keeps the size of the page, so what leaves it is lost and what comes
// in is white. Positive degrees turn clockwise.
GrayPicture scanned(const GrayPicture& picture, double degrees, int blur, int noise) {
    GrayPicture turned = picture;
    const double angle = degrees * 3.14159265358979 / 180.0;
    const double cx = picture.width / 2.0;
    const double cy = picture.height / 2.0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Goes backwards, from each pixel of the result to the place it came from. Moving the
            // source pixels forwards would leave holes where rounding skips a target. At 90
            // degrees the pixel 10 to the right of the centre is fetched from 10 above it.
            const double sx = std::cos(angle) * (x - cx) + std::sin(angle) * (y - cy) + cx;
            const double sy = -std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy) + cy;
            const int ix = static_cast<int>(std::lround(sx));
            const int iy = static_cast<int>(std::lround(sy));
            const bool inside = ix >= 0 && iy >= 0 && ix < picture.width && iy < picture.height;
            turned.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                inside ? picture.pixels[static_cast<std::size_t>(iy) * picture.width + ix] : 255;
        }
    }
    // The blur reads from turned and writes to out; working in one picture would mix averaged
    // pixels into the averages of their neighbours.
    GrayPicture out = turned;
    std::uint32_t seed = 12345;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int sum = 0;
            int count = 0;
            // The division drops the fraction, so a blur of 3 runs from -1 to 1 and averages 3 by
            // 3 pixels, a blur of 2 does the same, and 0 takes the pixel alone. The pixel itself
            // is counted for a blur of 0 or more, so count is at least 1 there. At the edges the
            // average is taken over fewer pixels.
            for (int dy = -blur / 2; dy <= blur / 2; ++dy) {
                for (int dx = -blur / 2; dx <= blur / 2; ++dx) {
                    const int px = x + dx;
                    const int py = y + dy;
                    if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) {
                        sum += turned.pixels[static_cast<std::size_t>(py) * picture.width + px];
                        ++count;
                    }
                }
            }
            // The unsigned product wraps by rule, and the seed runs on from pixel to pixel. The
            // upper 16 bits are used because the low bits of such a generator repeat quickly. A
            // noise of 40 gives a remainder from 0 to 80 and so a jitter from -40 to 40.
            seed = seed * 1103515245U + 12345U;
            const int jitter =
                noise > 0 ? static_cast<int>((seed >> 16) % (2 * noise + 1)) - noise : 0;
            const int value = sum / count + jitter;
            // Without the limits a white pixel with a jitter of 40 would be 295 and wrap round to
            // a dark 39.
            out.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
        }
    }
    return out;
}

std::string pngFile(const GrayPicture& picture) {
    png_image image;
    // libpng wants the fields not set here to be zero, above all its opaque pointer.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed; the second writes. The row
    // stride of 0 stands for rows without padding, which is how GrayPicture stores them.
    png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::string jpegFile(const GrayPicture& picture, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before the compressor is created, since creating it can
    // already report an error. The standard handler ends the program on a fatal one.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // As buffer is null, the library allocates it and may replace it while it grows. It belongs to
    // this function, and destroying the compressor does not free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the colour space set above and would overwrite a quality set earlier,
    // so this order has to stay.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const although compressing just reads the row. Each call
        // moves next_scanline on, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(
            picture.pixels.data() + static_cast<std::size_t>(info.next_scanline) * picture.width);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Buffer and size are final after this call, so the copy has to come after it and before the
    // free.
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Objects are collected as texts first and get their positions at the end. The name of an
// attachment is inserted as it stands, so the caller passes it in PDF syntax with its parentheses,
// such as (a.xml). The content is not compressed and can come from vectorQr.
std::string pdfFile(std::string_view content, const GrayPicture* image,
                    const std::vector<PdfAttachment>& attachments, std::string_view catalogAf) {
    std::vector<std::string> objects; // object i + 1
    // Returns the new object's number, which is its index plus 1, because PDF numbers start at 1
    // here.
    const auto add = [&objects](std::string body) {
        objects.push_back(std::move(body));
        return objects.size();
    };
    // Catalog, pages and page take the numbers 1 to 3 as empty places. They refer to objects whose
    // numbers are known later, so their text is filled in at the end.
    const std::size_t catalog = add("");
    const std::size_t pages = add("");
    const std::size_t page = add("");
    const std::size_t stream = add("<< /Length " + std::to_string(content.size()) +
                                   " >>\nstream\n" + std::string(content) + "\nendstream");
    std::string resources = "<< >>";
    if (image != nullptr) {
        const std::string pixels(image->pixels.begin(), image->pixels.end());
        const std::size_t im =
            add("<< /Type /XObject /Subtype /Image /Width " + std::to_string(image->width) +
                " /Height " + std::to_string(image->height) +
                " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
        resources = "<< /XObject << /Im0 " + std::to_string(im) + " 0 R >> >>";
    }
    std::string names;
    std::string af;
    std::string pageAf;
    std::string annotations;
    for (const PdfAttachment& attachment : attachments) {
        // Each attachment takes two objects, the bytes and the file specification pointing to
        // them. Without an image, the first one gets 5 and 6, after the content stream with number
        // 4.
        const std::size_t file = add("<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " +
                                     std::to_string(attachment.bytes.size()) + " >>\nstream\n" +
                                     attachment.bytes + "\nendstream");
        const std::size_t attachmentEntry =
            add("<< /Type /Filespec /F " + attachment.nameString + " /UF " + attachment.nameString +
                " /AFRelationship /Alternative /EF << /F " + std::to_string(file) + " 0 R /UF " +
                std::to_string(file) + " 0 R >> >>");
        // The space at the end lets references be strung together without a separator.
        const std::string reference = std::to_string(attachmentEntry) + " 0 R ";
        switch (attachment.listed) {
        // Despite its name this means the name tree and the catalog's list, not the page's list or
        // an annotation.
        case PdfListing::everywhere:
            names += attachment.nameString + " " + reference;
            af += reference;
            break;
        case PdfListing::catalogAf:
            af += reference;
            break;
        case PdfListing::nameTree:
            names += attachment.nameString + " " + reference;
            break;
        case PdfListing::pageAf:
            pageAf += reference;
            break;
        case PdfListing::annotation:
            // The annotation is one more object, and the page refers to it by the number that add
            // returns.
            annotations += std::to_string(add("<< /Type /Annot /Subtype /FileAttachment /Rect [10 "
                                              "10 30 30] /FS " +
                                              reference + ">>")) +
                           " 0 R ";
            break;
        }
    }
    // A text given by the caller replaces the list gathered above, brackets included, so a test
    // can write an entry of any shape.
    if (!catalogAf.empty()) {
        af = std::string(catalogAf);
    } else if (!af.empty()) {
        af = "[" + af + "]";
    }
    objects[catalog - 1] =
        "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R" +
        (names.empty() ? std::string()
                       : " /Names << /EmbeddedFiles << /Names [" + names + "] >> >>") +
        (af.empty() ? std::string() : " /AF " + af) + " >>";
    objects[pages - 1] = "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>";
    objects[page - 1] = "<< /Type /Page /Parent " + std::to_string(pages) +
                        " 0 R /MediaBox [0 0 595 842] /Resources " + resources + " /Contents " +
                        std::to_string(stream) + " 0 R" +
                        (pageAf.empty() ? std::string() : " /AF [" + pageAf + "]") +
                        (annotations.empty() ? std::string() : " /Annots [" + annotations + "]") +
                        " >>";
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte where each object begins, so the position is
        // noted before the object is appended. Nothing may be inserted in front of it afterwards.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // One entry more than there are objects, because entry 0 is the head of the list of free
    // numbers.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, as readers calculate their way to it: 10 digits, a
        // space, 5 digits, a space, the letter, a space and the line break. With the closing zero
        // that makes 21 of the 24 characters.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
           std::to_string(catalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Gives the code as filled rectangles, so there is no image on the page to be found. No white
// margin is added; the caller leaves it through left and top.
std::string vectorQr(std::string_view payload, double module, double left, double top) {
    const QrModules modules = qrModules(payload);
    std::ostringstream out;
    out << "0 g\n";
    for (int y = 0; y < modules.size; ++y) {
        for (int x = 0; x < modules.size; ++x) {
            if (modules.dark[static_cast<std::size_t>(y * modules.size + x)]) {
                // PDF counts y upwards from the lower edge of the page, 842 points high in
                // pdfFile, and a rectangle starts at its lower corner, hence y + 1. With top 100
                // and module 2 the first row starts at 842 - 100 - 2 = 740.
                out << left + x * module << ' ' << 842.0 - top - (y + 1) * module << ' ' << module
                    << ' ' << module << " re\n";
            }
        }
    }
    // One fill paints all the rectangles gathered so far; without it the page would stay empty.
    out << "f\n";
    return out.str();
}

} // namespace quor::invoice::test
