/*
 * Remembers a form picture for each folder in an ini file and opens the form view on a record.
 * Both ways into the view end in showForRecord(), which packs the test print, the readings, the
 * help and the picture's loading and saving into callbacks and then blocks in exec(). The key from
 * formPictureKey() names the section for loading as well as for saving, so a picture is found
 * again as long as the key stays the same.
 */
#include "program/qt_form_view.h"

#include "platform/ini_file.h"
#include "platform/qt/formview/form_view_dialog.h"
#include "platform/qt/printing/desktop_config.h"
#include "printing/test_page.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QImageReader>
#include <charconv>
#include <cmath>

namespace quor::platform::qt {

using folder::SepaAccounts;

namespace {

constexpr std::string_view kPictureKey = "picture";
constexpr std::string_view kResolutionKey = "dpi-tenths";
constexpr std::string_view kPlaceXKey = "x";
constexpr std::string_view kPlaceYKey = "y";
constexpr int kMaxPlace = 10000;

} // namespace

std::filesystem::path formPicturesPath() {
    return quorConfigDirectory() / "forms.ini";
}

std::string formPictureKey(const shell::ApplicationState& state) {
    // The file as it was identified when read: the same folder opened under another spelling
    // keeps its picture, and two folders of one relative name do not share one.
    if (state.folderFile && !state.folderFile->path.empty()) {
        return state.folderFile->path.string();
    }
    // This text may be empty; loadFormPicture() then finds nothing and saveFormPicture() returns
    // false.
    return std::string(state.folderPath.text());
}

std::optional<FormPicture> loadFormPicture(const std::filesystem::path& file,
                                           std::string_view folderPath) {
    const std::optional<std::string> content = platform::readIniFile(file);
    if (!content || folderPath.empty()) {
        return std::nullopt;
    }
    const std::optional<platform::IniSection> section =
        platform::findIniSection(platform::parseIni(*content), folderPath, platform::IniName::data);
    const std::string* picturePath = section ? section->find(kPictureKey) : nullptr;
    if (picturePath == nullptr) {
        return std::nullopt;
    }
    // Tenths of a dot per inch, so that a scaled picture keeps its fit.
    const std::optional<int> dpi = section->integer(kResolutionKey, 500, 24000);
    const QString path = QString::fromStdString(*picturePath);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (!dpi || image.isNull()) {
        // A picture that went away is forgotten quietly: the drawing stands in for it.
        return std::nullopt;
    }
    // The resolution is kept in tenths: a stored 3000 becomes 300.0 dots per inch, and the limits
    // 500 and 24000 stand for 50 and 2400. A place without a usable value falls back to 0, each
    // coordinate by itself, whereas a picture without a resolution was given up above.
    return FormPicture{image, *dpi / 10.0,
                       section->integer(kPlaceXKey, -kMaxPlace, kMaxPlace).value_or(0),
                       section->integer(kPlaceYKey, -kMaxPlace, kMaxPlace).value_or(0), path};
}

bool saveFormPicture(const std::filesystem::path& file, std::string_view folderPath,
                     const std::optional<FormPicture>& picture) {
    const std::string path = picture ? picture->file.toStdString() : std::string();
    // Both texts are checked before the file is touched, so a refused path leaves the stored
    // section as it was.
    if (folderPath.empty() || !platform::storableIniText(folderPath) ||
        !platform::storableIniText(path)) {
        return false;
    }
    // Stays empty when there is no picture and is passed on like that, to stand for a folder
    // without one.
    std::optional<platform::IniSection> section;
    // The resolution is rounded, not cut, to whole tenths: 299.96 is stored as 3000. A product
    // that falls just short of a whole number thus still gives back the tenths it was loaded with.
    if (picture) {
        // In the order the file has always had them.
        section = platform::IniSection{
            std::string(folderPath),
            {{std::string(kResolutionKey), std::to_string(std::lround(picture->dotsPerInch * 10))},
             {std::string(kPictureKey), path},
             {std::string(kPlaceXKey), std::to_string(picture->x)},
             {std::string(kPlaceYKey), std::to_string(picture->y)}}};
    }
    return platform::updateIniSection(file, folderPath, section).ok();
}

QtFormViewRunner::QtFormViewRunner(QWidget* owner, printing::PrinterDevice& printer,
                                   shell::CalibrationCommands& commands, platform::HelpViewer* help)
    : owner_(owner), printer_(printer), commands_(commands), help_(help) {}

void QtFormViewRunner::runFormView(shell::ApplicationState& state,
                                   const forms::FormDescription& form) {
    showForRecord(state, form, printing::sampleFormRecord(), shell::sampleSepaAccountsFor(state),
                  owner_.data());
}

void QtFormViewRunner::showForRecord(shell::ApplicationState& state,
                                     const forms::FormDescription& form,
                                     const folder::TransferTemplate& record,
                                     const SepaAccounts* sepa, QWidget* owner) {
    // Taken once, before the view opens. Both picture callbacks hold a copy, so a picture is saved
    // under the key it was loaded with.
    const std::string folder = formPictureKey(state);
    FormViewActions actions;
    const std::optional<SepaAccounts> accounts =
        sepa != nullptr ? std::optional<SepaAccounts>(*sepa) : std::nullopt;
    // The callback owns copies of the record and the accounts, and an empty optional turns back
    // into the null pointer that came in. It holds this and state by reference, which lasts
    // because the view is a local and exec() blocks.
    actions.testPrint = [this, &state, record, accounts] {
        commands_.printTestPage(state, record, accounts ? &*accounts : nullptr);
    };
    actions.correctFromTestPrint = [this, &state] { commands_.runCorrectFromTestPrint(state); };
    // Without a help viewer the action stays unset, instead of being a callback that does nothing.
    if (help_ != nullptr) {
        actions.help = [this] {
            help_->winHelp(shell::kHelpFile, platform::HELP_CONTEXT, shell::cmdFormView);
        };
    }
    actions.loadPicture = [folder] { return loadFormPicture(formPicturesPath(), folder); };
    actions.savePicture = [folder](const std::optional<FormPicture>& picture) {
        (void)saveFormPicture(formPicturesPath(), folder, picture);
    };
    FormViewDialog view(state.printLayout, state.folderSaved, printer_, form, record, sepa,
                        std::move(actions), owner);
    (void)view.exec();
}

} // namespace quor::platform::qt
