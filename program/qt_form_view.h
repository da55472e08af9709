#pragma once

#include "forms/form_description.h"
#include "platform/help_viewer.h"
#include "platform/qt/formview/form_picture.h"
#include "printing/form_check.h"
#include "printing/printer_device.h"
#include "shell/calibration_commands.h"

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quor::platform::qt {

// The user's form picture of each folder: ${XDG_CONFIG_HOME:-~/.config}/quor/forms.ini, one
// section per folder (named by formPictureKey) with the picture's file (UTF-8), its resolution
// and its place on the form. Never in the folder file.
[[nodiscard]] std::filesystem::path formPicturesPath();
// The section of the open folder: the absolute path of its file as identified when it was read,
// else the folder's path text.
[[nodiscard]] std::string formPictureKey(const shell::ApplicationState& state);
[[nodiscard]] std::optional<FormPicture> loadFormPicture(const std::filesystem::path& file,
                                                         std::string_view folderPath);
// False when it could not be written; a folder without a path is not remembered.
bool saveFormPicture(const std::filesystem::path& file, std::string_view folderPath,
                     const std::optional<FormPicture>& picture);

// Command 303 and the editor's "Ansicht": the form view over a window, with the test print,
// its readings and the help topic wired to the commands of the main window.
class QtFormViewRunner final : public shell::FormViewRunner {
public:
    QtFormViewRunner(QWidget* owner, printing::PrinterDevice& printer,
                     shell::CalibrationCommands& commands, platform::HelpViewer* help = nullptr);

    void setOwner(QWidget* owner) { owner_ = owner; }
    // The folder's layout with sample texts.
    void runFormView(shell::ApplicationState& state, const forms::FormDescription& form) override;
    // The form as it is filled in now, over the given window.
    void showForRecord(shell::ApplicationState& state, const forms::FormDescription& form,
                       const folder::TransferTemplate& record, const folder::SepaAccounts* sepa,
                       QWidget* owner);

private:
    QPointer<QWidget> owner_;
    printing::PrinterDevice& printer_;
    shell::CalibrationCommands& commands_;
    platform::HelpViewer* help_;
};

// What the editor calls for its button "Ansicht": the view of its form over its window.
class EditorFormViewer final : public printing::FormViewer {
public:
    EditorFormViewer(QtFormViewRunner& runner, shell::ApplicationState& state,
                     const forms::FormDescription& form)
        : runner_(runner), state_(state), form_(form) {}

    void setOwner(QWidget* owner) { owner_ = owner; }
    void showFormView(const folder::TransferTemplate& record,
                      const folder::SepaAccounts* sepa) override {
        runner_.showForRecord(state_, form_, record, sepa, owner_.data());
    }

private:
    QtFormViewRunner& runner_;
    shell::ApplicationState& state_;
    const forms::FormDescription& form_;
    QPointer<QWidget> owner_;
};

} // namespace quor::platform::qt
