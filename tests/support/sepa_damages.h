#pragma once

// Folders whose bytes behind the records are something other than one good SEPA block: the
// damages a reader must report rather than take for "no SEPA data", shared by the reader's, the
// shell's and quor-batch's tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quor::testing {

struct SepaDamage {
    std::string label;
    std::vector<std::uint8_t> bytes; // the whole folder file
};

// `good` is a folder file with a good SEPA block, which begins at `blockAt` (behind the records).
inline std::vector<SepaDamage> sepaDamages(const std::vector<std::uint8_t>& good,
                                           std::size_t blockAt) {
    const auto plainEnd = good.begin() + static_cast<std::ptrdiff_t>(blockAt);
    const auto behindRecords = [&](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> bytes(good.begin(), plainEnd);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    std::vector<SepaDamage> damages;
    // One bit of the type word or the signature, a different bit in each byte.
    for (std::size_t at = 0; at < 6; ++at) {
        std::vector<std::uint8_t> bytes = good;
        bytes[blockAt + at] ^= static_cast<std::uint8_t>(1U << at);
        damages.push_back({"bit " + std::to_string(at) + " of byte " + std::to_string(at), bytes});
    }
    for (std::size_t kept = 1; kept <= 5; ++kept) {
        damages.push_back({"cut to " + std::to_string(kept) + " bytes",
                           std::vector<std::uint8_t>(good.begin(), plainEnd + kept)});
    }
    damages.push_back({"foreign bytes", behindRecords({0x1A, 0x00, 'x', 'y'})});
    damages.push_back({"the type word in front of other bytes",
                       behindRecords({0xEA, 0x03, 'Q', 'U', 'O', 'R', 1, 0, 0, 0})});
    damages.push_back({"a preamble with a length beyond the file",
                       behindRecords({0xEA, 0x03, 'S', 'E', 'P', 'A', 1, 0, 0xFF, 0, 0, 0})});
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    damages.push_back({"a good block with a byte behind it", longer});
    return damages;
}

} // namespace quor::testing
