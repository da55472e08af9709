// The folder commands with a folder that carries SEPA data: the data survives a save, and a
// SEPA block that cannot be read (or any other bytes behind the records) is reported once and
// dropped only when the user agrees.
#include "forms/builtin_forms.h"
#include "printing/sepa_print.h"
#include "resources/printing/form_choice_template.h"
#include "shell/calibration_commands.h"
#include "shell_test_support.h"
#include "tests/printing/printing_fakes.h"
#include "tests/support/sepa_damages.h"

namespace quor::shell::testing {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;

class SepaFolderCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        folder::TemplateCollection templates;
        for (const char* name : {"Otto", "Berta"}) {
            ASSERT_TRUE(templates.insert(makeTemplate(name)).ok());
        }
        ASSERT_TRUE(templates.setSepaAccountsAt(
            1, folder::SepaAccounts{"DE89370400440532013000", "COBADEFFXXX", ""}));
        ASSERT_TRUE(folder::writeFolder(dir / "sepa.dat", folder::defaultHeader(),
                                        folder::defaultPrintLayout(), templates)
                        .ok());
        goodFile = readBytes(dir / "sepa.dat");
        damagedFile = goodFile;
        damagedFile.back() ^= 0x5A; // the CRC no longer fits
        writeFolderFile(dir / "start.dat", {"Anna"});
        writeBytes(dir / "Quor.INI", settingsBytes(inDir("start.dat")));
    }

    // The literal is split after \xE4 because the d of the next letters is a hexadecimal digit and
    // would otherwise be read as part of the escape.
    std::string damagedNote() const {
        return "Die SEPA-Angaben im Ordner " + inDir("sepa.dat") +
               " sind besch\xE4"
               "digt und werden nicht verwendet.";
    }

    std::string dropQuestion() const {
        return "Die SEPA-Angaben im Ordner " + inDir("sepa.dat") +
               " sind besch\xE4"
               "digt. Beim Sichern gehen sie verloren. Trotzdem sichern?";
    }

    std::vector<std::uint8_t> goodFile;
    std::vector<std::uint8_t> damagedFile;
};

TEST_F(SepaFolderCommandsTest, SavingKeepsTheSepaDataOfEveryRecord) {
    startWindow();
    // The answer must be queued before the command, as the file dialog takes it during
    // onCommand(); an empty queue fails the test.
    fileDialogs.results.push_back(inDir("sepa.dat"));
    window->onCommand(cmdOpenFolder);
    ASSERT_TRUE(boxes.calls.empty());
    EXPECT_EQ(state().templates.sepaAccountsAt(1).recipientBic, "COBADEFFXXX");
    window->onCommand(cmdSaveFolder);
    // Compared byte for byte with the file written in SetUp(), so the save neither loses nor
    // rearranges anything.
    EXPECT_EQ(readBytes(dir / "sepa.dat"), goodFile);
}

TEST_F(SepaFolderCommandsTest, ADamagedBlockIsReportedAndDroppedOnlyWhenTheUserAgrees) {
    writeBytes(dir / "sepa.dat", damagedFile);
    startWindow();
    fileDialogs.results.push_back(inDir("sepa.dat"));
    window->onCommand(cmdOpenFolder);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, damagedNote());
    EXPECT_EQ(boxes.calls[0].caption, "Achtung!");
    EXPECT_EQ(boxes.calls[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(state().folderOpen);
    EXPECT_EQ(state().templates.count(), 2);
    EXPECT_EQ(editor.openedOn, std::vector<std::string>{inDir("sepa.dat")});

    boxes.answers.push_back(IDNO);
    window->onCommand(cmdSaveFolder);
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[1].text, dropQuestion());
    EXPECT_EQ(boxes.calls[1].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(readBytes(dir / "sepa.dat"), damagedFile);

    boxes.answers.push_back(IDYES);
    window->onCommand(cmdSaveFolder);
    ASSERT_EQ(boxes.calls.size(), 4U); // the question, then "gesichert"
    EXPECT_EQ(readBytes(dir / "sepa.dat").size(), folder::folderFileSize(2));
    // Once dropped, nothing is asked again.
    window->onCommand(cmdSaveFolder);
    EXPECT_EQ(boxes.calls.size(), 5U);
}

// Bytes behind the records that are no good block, down to a single one, may be SEPA data that
// lost its first bytes: they are reported like a broken block and stay byte for byte until the
// user agrees to drop them.
TEST_F(SepaFolderCommandsTest, EveryOtherTailIsKeptUntilTheUserAgreesToDropIt) {
    const std::size_t plainSize = folder::folderFileSize(2);
    const std::vector<std::uint8_t> plainFile(
        goodFile.begin(), goodFile.begin() + static_cast<std::ptrdiff_t>(plainSize));
    startWindow();
    for (const quor::testing::SepaDamage& damage :
         quor::testing::sepaDamages(goodFile, plainSize)) {
        SCOPED_TRACE(damage.label);
        writeBytes(dir / "sepa.dat", damage.bytes);
        boxes.calls.clear();
        fileDialogs.results.push_back(inDir("sepa.dat"));
        window->onCommand(cmdOpenFolder);
        ASSERT_EQ(boxes.calls.size(), 1U);
        EXPECT_EQ(boxes.calls[0].text, damagedNote());
        EXPECT_EQ(state().templates.count(), 2);

        // A change waits to be saved; the save is turned down.
        state().folderSaved = false;
        boxes.answers.push_back(IDNO);
        window->onCommand(cmdSaveFolder);
        ASSERT_EQ(boxes.calls.size(), 2U);
        EXPECT_EQ(boxes.calls[1].text, dropQuestion());
        EXPECT_EQ(boxes.calls[1].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        EXPECT_EQ(readBytes(dir / "sepa.dat"), damage.bytes);
        EXPECT_FALSE(state().folderSaved);

        boxes.answers.push_back(IDYES);
        window->onCommand(cmdSaveFolder);
        EXPECT_EQ(readBytes(dir / "sepa.dat"), plainFile);
        EXPECT_TRUE(state().folderSaved);
    }
}

TEST_F(SepaFolderCommandsTest, ADamagedBlockAtStartIsReportedOnce) {
    writeBytes(dir / "sepa.dat", damagedFile);
    // Overwrites the settings from SetUp(), so the damaged folder is the one opened at start,
    // without a file dialog.
    writeBytes(dir / "Quor.INI", settingsBytes(inDir("sepa.dat")));
    startWindow();
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].text, damagedNote());
    EXPECT_TRUE(state().folderOpen);
    // The collection remembers that its block could not be read, beyond the note shown at the
    // start.
    EXPECT_TRUE(state().templates.sepa().unreadableBlock());
}

TEST_F(SepaFolderCommandsTest, ChoosingTheSepaFormCarriesIntoANewFolder) {
    // DLG_FORMULAR as a user fills it in: the SEPA form chosen, a payer IBAN typed, confirmed.
    using printing::testing::ScriptedRunner;
    ScriptedRunner runner;
    runner.actions = {
        ScriptedRunner::click(resources::kFormChoiceSepaRadio),
        ScriptedRunner::retype(resources::kFormChoicePayerIbanEdit, "DE02 1203 0000 0000 2020 51"),
        ScriptedRunner::click(platform::kDialogOk)};
    CalibrationCommands calibration(runner);
    window = std::make_unique<MainWindow>(ShellPlatform{host, boxes, help, fileDialogs, dialogs},
                                          ShellHooks{&editor, &calibration});
    window->start();
    ASSERT_TRUE(state().folderOpen);

    window->onCommand(cmdFormChoice);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_FORMULAR"});
    EXPECT_EQ(state().templates.sepa().settings(),
              (folder::SepaSettings{folder::SepaForm::sepa, "DE02120300000000202051"}));
    EXPECT_FALSE(state().folderSaved);
    EXPECT_EQ(&currentFormDescription(state()), &forms::sepaForm());
    const folder::PrintLayout sepaLayout =
        printing::layoutForForm(forms::sepaForm(), folder::defaultPrintLayout());
    EXPECT_EQ(state().printLayout, sepaLayout);

    // A new folder starts on the SEPA form with its layout.
    boxes.answers.push_back(IDNO); // do not save start.dat
    fileDialogs.results.push_back(inDir("neu.dat"));
    window->onCommand(cmdNewFolder);
    const folder::ReadFolderResult read = folder::readFolder(dir / "neu.dat");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.sepaBlock, folder::SepaBlockStatus::read);
    EXPECT_EQ(read.folder->templates.sepa().settings().form, folder::SepaForm::sepa);
    EXPECT_EQ(read.folder->layout, sepaLayout);
}

} // namespace
} // namespace quor::shell::testing
