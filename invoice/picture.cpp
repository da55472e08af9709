/*
 * Turns the bytes of a PNG or JPEG file into eight-bit grey pixels and looks for QR codes in them.
 * readPicture bounds the input, picks a decoder by the leading signature, and the decoder checks
 * the dimensions given in the header before it allocates the pixel buffer. Both decoders fill
 * tightly packed rows, the layout qrPayloads demands before it hands the raw pointer to ZXing.
 * libpng reports failure by return value, libjpeg by a longjmp that stays inside decodeJpeg; both
 * end as a German message in PictureRead.
 */
#include "invoice/picture.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace quor::invoice {

namespace {

// The sides are bounded before the product is formed, so it is at most 10^10 and cannot wrap in a
// 64-bit size_t, and both sides fit the int fields of GrayPicture. 100000 x 1440 is exactly the
// pixel limit and passes, 100000 x 1441 does not.
bool sizeAllowed(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= 100000 && height <= 100000 &&
           width * height <= maxPicturePixels;
}

PictureRead failed(std::string message) {
    PictureRead read;
    read.message = std::move(message);
    return read;
}

PictureRead readPng(std::string_view bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified interface reports errors through the image, never by a jump.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return failed("Das PNG-Bild ist beschädigt und kann nicht gelesen werden.");
    }
    // Only the header has been read so far, so an oversized picture is refused before any pixel
    // memory is taken. Leaving before png_image_finish_read means the decoder state must be freed
    // by hand.
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return failed("Das PNG-Bild ist zu groß (mehr als 144 Millionen Bildpunkte).");
    }
    // The format is set after the header is read and makes libpng convert colour or 16-bit samples
    // to one grey byte per pixel. That is why the buffer needs just width * height bytes.
    image.format = PNG_FORMAT_GRAY;
    GrayPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return failed("Das PNG-Bild ist beschädigt und kann nicht gelesen werden.");
    }
    PictureRead read;
    read.picture = std::move(picture);
    return read;
}

// The manager must stay the first member: libjpeg knows only its address, and jpegFailed casts
// that address back to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump is valid only while decodeJpeg, which
// called setjmp, is still running.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings and traces are dropped instead of printed to stderr. As this returns normally, decoding
// goes on after a warning.
void jpegQuiet(j_common_ptr /*info*/, int /*level*/) {}

// What the C decoder fills; kept outside the function that jumps so that no C++ object lives
// between setjmp and longjmp.
struct JpegTarget {
    unsigned char* pixels = nullptr;
    std::size_t capacity = 0;
    unsigned width = 0;
    unsigned height = 0;
    bool tooLarge = false;
};

// Two passes: the first asks for the size, the second decodes into the caller's buffer.
bool decodeJpeg(const unsigned char* data, unsigned long size, JpegTarget* target) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegQuiet;
    // Set before the first libjpeg call that may fail. A later error lands here, what was
    // allocated is released, and tooLarge is still false, so readJpeg reports a damaged picture.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Must be chosen before the decoder starts: with grey output a row is output_width bytes long,
    // which the capacity check and the row addresses below rely on.
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_calc_output_dimensions(&info);
    target->width = info.output_width;
    target->height = info.output_height;
    if (!sizeAllowed(info.output_width, info.output_height)) {
        target->tooLarge = true;
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A buffer too small for the size just read also ends here, so nothing is written past its
    // end. The result is still true; readJpeg compares the sizes to notice it.
    if (target->pixels == nullptr ||
        target->capacity < static_cast<std::size_t>(info.output_width) * info.output_height) {
        jpeg_destroy_decompress(&info);
        return true; // the size is known now
    }
    jpeg_start_decompress(&info);
    // libjpeg advances output_scanline itself. In a picture 1000 pixels wide, scanline 2 is
    // written from byte 2000 on.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            target->pixels + static_cast<std::size_t>(info.output_scanline) * info.output_width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

PictureRead readJpeg(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // This target has no buffer, so the first call only fills in the width and height.
    JpegTarget size;
    if (!decodeJpeg(data, bytes.size(), &size)) {
        return failed(size.tooLarge
                          ? "Das JPEG-Bild ist zu groß (mehr als 144 Millionen Bildpunkte)."
                          : "Das JPEG-Bild ist beschädigt und kann nicht gelesen werden.");
    }
    GrayPicture picture;
    picture.width = static_cast<int>(size.width);
    picture.height = static_cast<int>(size.height);
    picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    JpegTarget target;
    target.pixels = picture.pixels.data();
    target.capacity = picture.pixels.size();
    // The second pass reads the header again; a size other than the one the buffer was made for
    // counts as damage.
    if (!decodeJpeg(data, bytes.size(), &target) || target.width != size.width ||
        target.height != size.height) {
        return failed("Das JPEG-Bild ist beschädigt und kann nicht gelesen werden.");
    }
    PictureRead read;
    read.picture = std::move(picture);
    return read;
}

} // namespace

PictureKind pictureKind(std::string_view bytes) {
    // substr shortens itself on short input, so an empty or truncated file matches no signature
    // and gives none.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        return PictureKind::png;
    }
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
        return PictureKind::jpeg;
    }
    return PictureKind::none;
}

PictureRead readPicture(std::string_view bytes) {
    if (bytes.size() > maxPictureBytes) {
        return failed("Das Bild ist größer als 64 MB und wird nicht gelesen.");
    }
    switch (pictureKind(bytes)) {
    case PictureKind::png:
        return readPng(bytes);
    case PictureKind::jpeg:
        return readJpeg(bytes);
    case PictureKind::none:
        break;
    }
    return failed("Die Datei ist weder ein PNG- noch ein JPEG-Bild.");
}

std::vector<std::string> qrPayloads(const GrayPicture& picture) {
    std::vector<std::string> payloads;
    // ZXing gets a bare pointer and trusts the dimensions, so a buffer of another length would be
    // read out of bounds. Such a picture yields no payloads.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return payloads;
    }
    const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height,
                                ZXing::ImageFormat::Lum);
    // The usual threshold first; a blurred or unevenly lit scan may need another one.
    for (const ZXing::Binarizer binarizer :
         {ZXing::Binarizer::LocalAverage, ZXing::Binarizer::GlobalHistogram,
          ZXing::Binarizer::FixedThreshold}) {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryDownscale(true);
        hints.setBinarizer(binarizer);
        try {
            for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
                if (result.isValid()) {
                    // The raw bytes are taken rather than ZXing's text, so no character set
                    // conversion touches the payload.
                    const ZXing::ByteArray& bytes = result.bytes();
                    payloads.emplace_back(bytes.begin(), bytes.end());
                }
            }
        } catch (...) {
            // A decoder failure on hostile pixels is no code found.
        }
        // Stopping at the first threshold that finds something keeps a code from being listed
        // again by the next one. A picture without a code costs all three passes.
        if (!payloads.empty()) {
            break;
        }
    }
    return payloads;
}

} // namespace quor::invoice
