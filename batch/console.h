#pragma once

#include "platform/printer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quor::batch {

// Where the tool's output and messages go. Standard output carries data as it is; messages are
// UTF-8 text for the terminal.
class Console {
public:
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    virtual ~Console() = default;

    // False when the data could not be written (a closed pipe, a full disk).
    [[nodiscard]] virtual bool writeOut(std::string_view bytes) = 0;
    virtual void writeError(std::string_view text) = 0;
    [[nodiscard]] virtual bool errorIsTerminal() const = 0;
    [[nodiscard]] virtual bool outIsTerminal() const { return false; }
};

// Standard output and standard error of the process.
class StandardConsole final : public Console {
public:
    [[nodiscard]] bool writeOut(std::string_view bytes) override;
    void writeError(std::string_view text) override;
    [[nodiscard]] bool errorIsTerminal() const override;
    [[nodiscard]] bool outIsTerminal() const override;
};

// The desktop's printers, made ready only when a command prints.
class DesktopPrinters {
public:
    DesktopPrinters() = default;
    DesktopPrinters(const DesktopPrinters&) = delete;
    DesktopPrinters& operator=(const DesktopPrinters&) = delete;
    virtual ~DesktopPrinters() = default;

    // Nothing when printing is not possible here.
    [[nodiscard]] virtual platform::PrinterSystem* printers() = 0;
    // The file of the printers' corrections; empty for none.
    [[nodiscard]] virtual std::filesystem::path printerCorrectionsPath() = 0;
    // Whether the print service answers at all; without it no queue of the service opens.
    [[nodiscard]] virtual bool printServiceAnswers() { return true; }
};

struct FileContent {
    std::optional<std::string> bytes;
    int errorNumber = 0;
};

// The whole file in one pass.
[[nodiscard]] FileContent readWholeFile(const std::filesystem::path& path);

// A table to be read: a file, a pipe or a device ("-" is standard input), refused with
// `tooLarge` when it is longer than `maxBytes`: a file from its size, anything else after no
// more than maxBytes + 1 bytes have been read.
struct TableContent {
    std::optional<std::string> bytes;
    int errorNumber = 0;
    bool tooLarge = false;
};
[[nodiscard]] TableContent readTableFile(const std::string& path, std::size_t maxBytes);

} // namespace quor::batch
