// Runs Qt printing tests in an application without a screen. Each test program keeps CUPS,
// the desktop configuration and the runtime directory of its own below a temporary directory,
// so that no test reaches the system's spooler or the user's settings.
#include "qt_test_environment.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace quor::printing::testing {

namespace {
std::filesystem::path scratch;
}

const std::filesystem::path& scratchDirectory() {
    return scratch;
}

std::filesystem::path desktopIni() {
    return scratch / "config" / "quor" / "desktop.ini";
}

void writeDefaultPrinterEntry(const std::string& entryBytes) {
    std::filesystem::create_directories(desktopIni().parent_path());
    std::ofstream(desktopIni(), std::ios::binary | std::ios::trunc)
        << "[windows]\ndevice=" << entryBytes << "\n";
}

void nameDefaultPdfPrinter(const std::filesystem::path& pdf) {
    writeDefaultPrinterEntry("Formular,PDF," + pdf.string());
}

} // namespace quor::printing::testing

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quor-print-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path scratch = pattern;
    quor::printing::testing::scratch = scratch;
    fs::create_directories(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    fs::create_directories(scratch / "config");
    fs::create_directories(scratch / "home");

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    // No lpoptions of the user's may name a default printer.
    setenv("HOME", (scratch / "home").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    // Until a test starts a scheduler of its own, CUPS answers from nowhere.
    setenv("CUPS_SERVER", (scratch / "no-cupsd.sock").c_str(), 1);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return result;
}
