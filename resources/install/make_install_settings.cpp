// Writes the settings file of the distribution disk: 86 bytes, the last folder's path
// zero-terminated and zero-padded in the first 80, then 6 reserved zero bytes.
// Usage: make_install_settings OUTPUT FOLDER-PATH

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT FOLDER-PATH\n", argv[0]);
        return 2;
    }
    constexpr std::size_t recordSize = 86;
    constexpr std::size_t pathSize = 80;
    const std::size_t length = std::strlen(argv[2]);
    if (length >= pathSize) {
        std::fprintf(stderr, "%s: the folder path has more than %zu bytes\n", argv[0],
                     pathSize - 1);
        return 1;
    }
    std::array<char, recordSize> record{};
    std::memcpy(record.data(), argv[2], length);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
