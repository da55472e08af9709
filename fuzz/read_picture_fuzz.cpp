// Feeds arbitrary bytes to the picture readers and the QR search: a PNG or JPEG either decodes
// to a picture of the size it declares or is refused with a message, and no code found on it
// makes the reader fail.
#include "fuzz/fuzz_check.h"
#include "invoice/picture.h"
#include "invoice/read_invoice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::invoice::PictureRead picture = quor::invoice::readPicture(input);
    check(picture.picture.has_value() != !picture.message.empty());
    if (picture.picture) {
        const quor::invoice::GrayPicture& p = *picture.picture;
        check(p.pixels.size() == static_cast<std::size_t>(p.width) * p.height);
        // The QR search is the slow part; big pictures are left to the decoder alone.
        if (p.pixels.size() <= 512U * 512U) {
            (void)quor::invoice::qrPayloads(p);
        }
    }
    return 0;
}
