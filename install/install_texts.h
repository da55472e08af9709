#pragma once

#include <string_view>

namespace quor::install {

// Every text the installer shows, as Windows-1252 bytes.
inline constexpr std::string_view kInstallCaption = "Installation von Quor";

inline constexpr std::string_view kInstallEndedMessage = "Installation beendet";
inline constexpr std::string_view kInstallCancelledMessage = "Installation abgebrochen";

inline constexpr std::string_view kDirectoryExistsQuestion =
    "Achtung! Verzeichnis existiert schon. Evtl. Vorhandene Dateien mit den Namen: Quor.EXE, "
    "Quor.INI, DEMO.DAT und Quor.HLP werden gel\xF6scht. Installation trotzdem fortsetzen?";

// The setup dialog refuses a directory that a menu command or entry could not carry as typed.
inline constexpr std::string_view kDirectoryRefusedMessage =
    "Der Verzeichnisname darf keines der Zeichen [ ] ( ) , \" % und keine Steuerzeichen "
    "enthalten und weder mit einem Leerzeichen beginnen noch enden. Bitte w\xE4hlen Sie einen "
    "anderen Namen.";

// The edit holds more than the 50 characters a target directory may have; it is not cut.
inline constexpr std::string_view kDirectoryTooLongMessage =
    "Der Verzeichnisname darf h\xF6"
    "chstens 50 Zeichen lang sein. Bitte w\xE4hlen Sie einen k\xFCrzeren Namen.";

inline constexpr std::string_view kOutOfMemoryMessage = "Kein Speicherplatz mehr frei!";
inline constexpr std::string_view kDiskFullMessage = "Festplatte voll!";
inline constexpr std::string_view kCannotReadFormat = "Die Datei %s kann nicht gelesen werden!";
inline constexpr std::string_view kCannotCreateFormat = "Die Datei %s kann nicht erstellt werden!";

inline constexpr std::string_view kSystemLibraryMessage =
    "BWCC.DLL kann nicht in das Windows-Systemverzeichnis kopiert werden. Versuchen Sie es "
    "manuell.";

inline constexpr std::string_view kNoProgramManagerMessage =
    "Kann keine Verbindung zum Programm-Manager aufbauen";
inline constexpr std::string_view kProgramManagerRefusesMessage = "Der Programm Manager will nicht";

// Commands to the program manager.
inline constexpr std::string_view kCreateGroupFormat = "[CreateGroup(%s)]";
inline constexpr std::string_view kAddItemFormat = "[AddItem(%s, %s)]";
inline constexpr std::string_view kProgramManagerService = "PROGMAN";

} // namespace quor::install
