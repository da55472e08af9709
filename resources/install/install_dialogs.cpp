/*
 * Describes the installer's two windows as constant tables: the main window with its progress
 * display, and the dialog that asks for the directory and the drive before the installation. The
 * tables hold layout and wording only; the steps listed in the setup texts are carried out
 * elsewhere, so a change to those steps needs a change of wording here. Controls that the
 * installer has to reach have numbers from the header, the others share -1.
 */
#include "resources/install/install_dialogs.h"

#include <array>

namespace quor::resources {
namespace {

// Resource order, which is also the order in which the controls are created.
constexpr std::array kMainControls = {
    icon(-1, "ICN_INSTALL", 11, 8, 16, 16),
    staticText(-1, "Installationsprogramm f\xFCr", 30, 8, 96, 8, TextAlign::center),
    staticText(-1, "Quor", 35, 20, 85, 8, TextAlign::center),
    staticText(-1, kInstallSubtitle, 19, 30, 119, 8, TextAlign::center),
    staticText(-1, "Installiere: ", 8, 48, 36, 8),
    staticText(kInstallFileText, "Programm", 44, 48, 108, 8),
    progressFrame(kInstallProgressFrame, 7, 58, 144, 16),
    pushButton(kInstallCancelButton, "&Abbruch", 60, 82, 40, 14),
};

// The runs of blanks belong to the texts: they push the rest onto the second line.
constexpr std::array kSetupControls = {
    staticText(-1, "Willkommen beim SetUp f\xFCr das Programm Quor. SetUp tut folgendes:", 20, 6,
               260, 10),
    staticText(-1, "1) Erstellen des Verzeichnisses:", 20, 30, 110, 8),
    edit(kSetupDirectoryEdit, 140, 28, 140, 12),
    staticText(-1, "Sie k\xF6nnen das Verzeichnis w\xE4hlen.", 140, 42, 120, 8),
    staticText(-1, "2) Kopieren von Quor.EXE, Quor.INI, Quor.HLP in dieses Verzeichnis.", 20, 56,
               260, 9),
    staticText(-1,
               "3) Kopieren eines DEMO-Ordners in das Verzeichnis. (Ca. 4KB, Sie k\xF6nnen"
               "              "
               "diese Datei mit Namen \"DEMO.DAT\" jederzeit l\xF6schen.)",
               20, 70, 260, 16),
    staticText(-1,
               "4) Kopieren der Datei BWCC.DLL in das Windows-Verzeichnis. (Falls"
               "        "
               "noch nicht vorhanden)",
               20, 91, 230, 16),
    staticText(-1,
               "5) Einrichten der Programmgruppe Quor und Anlegen des Programmes in"
               "          "
               "diese Gruppe.",
               20, 112, 250, 17),
    staticText(-1, "Soll jetzt installiert werden ?", 95, 135, 100, 8),
    pushButton(kSetupDriveAButton, "Ja, Diskette ist in A:", 20, 160, 72, 14),
    pushButton(kSetupDriveBButton, "Ja, Diskette ist in B:", 110, 160, 70, 14),
    pushButton(kSetupDeclineButton, "Nein, Abbrechen", 210, 160, 60, 14),
};

// Unlike the dialogs of the editor, the forms and the help, both installer windows leave
// customLook off. The file text starts as "Programm" and has its own number, so that it can be
// replaced while files are copied.
constexpr DialogTemplate kMain{
    .name = "DLG_MAIN",
    .caption = "Installation",
    .x = 33,
    .y = 41,
    .width = 157,
    .height = 107,
    .systemMenu = true,
    .customLook = false,
    .controls = kMainControls,
};

// The drive is chosen by the button that starts the installation, so there is no separate field
// for it to read. Declining has the number 114, not 2 as the cancel button of the main window. The
// two-line texts break where their width and their blanks put the break, so a new width or wording
// there has to be looked at on screen.
constexpr DialogTemplate kSetup{
    .name = "DLG_SETUP",
    .caption = "SetUp einstellen",
    .x = 7,
    .y = 15,
    .width = 290,
    .height = 180,
    .systemMenu = true,
    .customLook = false,
    .controls = kSetupControls,
};

} // namespace

// The reference stays valid for the whole run, which suits a window that is modeless.
const DialogTemplate& installMainDialog() {
    return kMain;
}

// The directory field in this description has no text of its own; a suggested path has to be set
// in the created dialog.
const DialogTemplate& installSetupDialog() {
    return kSetup;
}

} // namespace quor::resources
