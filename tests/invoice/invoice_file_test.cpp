// What readInvoiceFile refuses before it looks at the content: no plain file, a file beyond the
// bound of the readers, a file that is not there.
#include "invoice/read_invoice.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>

namespace quor::invoice {
namespace {

namespace fs = std::filesystem;

// Gives each test a new directory of its own, which is removed with its content afterwards.
class InvoiceFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it found over the six X, so it needs a string it may change, and
        // dir is set after the call.
        std::string pattern = (fs::temp_directory_path() / "quor-invoice-file-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw on a failed deletion, so tidying up does
        // not decide the result of a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(InvoiceFile, WhatIsNoInvoiceFileIsRefusedWithItsReason) {
    // Opening a pipe for reading waits until somebody writes to it. Nobody does here, so the kind
    // of file has to be checked before it is opened, or the test would hang.
    const fs::path fifo = dir / "rohr.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "ordner.pdf");
    // 64 MB and one byte, sparse: one beyond the largest reader's bound.
    const fs::path large = dir / "gross.pdf";
    // The temporary stream closes at the end of this statement, so the header is on disk before
    // the file is made longer. The beginning of a real PDF leaves the size as the reason for the
    // refusal.
    std::ofstream(large, std::ios::binary) << "%PDF-1.7\n";
    fs::resize_file(large, (std::size_t{64} << 20) + 1);
    struct Case {
        fs::path path;
        std::string message;
        // The system's error number accompanies the missing file; the other refusals are the
        // reader's own decisions and carry 0.
        int error;
    };
    for (const Case& c : {Case{fifo, "Das ist keine gewöhnliche Datei.", 0},
                          Case{dir / "ordner.pdf", "Das ist keine gewöhnliche Datei.", 0},
                          Case{large, "Die Datei ist größer als 64 MB und wird nicht gelesen.", 0},
                          Case{dir / "fehlt.xml", "Die Datei gibt es nicht.", ENOENT}}) {
        SCOPED_TRACE(c.path);
        const ReadResult result = readInvoiceFile(c.path);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.errorNumber, c.error);
    }
}

TEST_F(InvoiceFile, AnUnknownFileIsReadAndNamedForWhatItIsNot) {
    const fs::path text = dir / "brief.txt";
    std::ofstream(text, std::ios::binary) << "Sehr geehrte Damen und Herren";
    // This small plain file passes the checks on kind and size, so it is its content that is
    // refused.
    const ReadResult result = readInvoiceFile(text);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message, "Die Datei ist weder eine elektronische Rechnung (XML oder PDF) noch "
                              "ein Bild (PNG oder JPEG).");
}

} // namespace
} // namespace quor::invoice
