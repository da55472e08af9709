// Widget tests of the transfer editor: one QApplication without a screen, and a private
// directory for the printed PDF files, removed at the end.
#include "qt_editor_test_support.h"
#include "tests/support/quiet_qt_messages.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace quor::editor::testing {

namespace {
std::filesystem::path scratch;
} // namespace

const std::filesystem::path& scratchDirectory() {
    return scratch;
}

} // namespace quor::editor::testing

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quor-editor-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    quor::editor::testing::scratch = pattern;
    fs::create_directories(quor::editor::testing::scratch / "runtime");
    fs::permissions(quor::editor::testing::scratch / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (quor::editor::testing::scratch / "runtime").c_str(), 1);
    quor::testing::prepareQtTestRun();

    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    fs::remove_all(quor::editor::testing::scratch, ignored);
    return result;
}
