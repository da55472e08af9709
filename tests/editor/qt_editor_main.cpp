// Widget tests of the transfer editor: one QApplication without a screen, and a private
// directory for the printed PDF files, removed at the end.
#include "qt_editor_test_support.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace quor::editor::testing {

namespace {
std::filesystem::path scratch;
QtMessageHandler standardHandler = nullptr;

// The offscreen platform says this for every window it shows; it tells nothing.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    standardHandler(type, context, message);
}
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    quor::editor::testing::standardHandler =
        qInstallMessageHandler(quor::editor::testing::quietMessages);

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
