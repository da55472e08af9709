#pragma once

#include "platform/message_box.h"
#include "shell/application_state.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::shell {

// A message of the start-up, shown once the main window is up.
struct StartMessage {
    std::string text;
    std::string_view caption;
    // The last folder's save was interrupted: the folder is read only once that has been asked
    // about (readLastFolderAfterQuestion); the text is the question.
    bool interruptedSave = false;
};

// The start-up steps that fill the application state: the settings path is fixed in the start
// directory, the settings file is read and the folder that was open at the last exit is read
// again, without a header check, and locked. A missing last folder is no error. A last folder
// that is there but cannot be opened or read (damaged) leaves the program without a folder and
// its path in place, so that it is written back. The result holds the messages to show: that
// one, or that another Quor holds the folder's lock or that its SEPA block is damaged. A last
// folder whose save was interrupted is not read yet: the result holds the question instead.
[[nodiscard]] std::vector<StartMessage> loadStartState(ApplicationState& state,
                                                       const std::filesystem::path& startDirectory);

// Asks about the interrupted save of the last folder (offerRecovery) and reads the folder as
// the answer says; the result holds the messages of that read.
[[nodiscard]] std::vector<StartMessage> readLastFolderAfterQuestion(ApplicationState& state,
                                                                    platform::MessageBoxes& boxes);

// Puts all 80 bytes of the open folder's path into the settings record, keeps the reserved
// bytes, and writes the settings file at the path fixed at start.
[[nodiscard]] SettingsWriteResult saveSettings(ApplicationState& state);

} // namespace quor::shell
