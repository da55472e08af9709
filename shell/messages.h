#pragma once

#include <string_view>

namespace quor::shell {

// The shell's fixed texts, Windows-1252 bytes. A hex escape is closed by splitting the literal
// where the next letter would read as a hex digit.

inline constexpr std::string_view kUnsavedQuestion =
    "Achtung! \xC4nderungen sind nicht gesichert! Sichern?";
inline constexpr std::string_view kProgramEndCaption = "Programmende";

inline constexpr std::string_view kFileMissingMessage =
    "Datei existiert nicht. Bitte zuerst mit: \"Neu\" erstellen.";
inline constexpr std::string_view kErrorCaption = "Fehler !";

inline constexpr std::string_view kNoFolderOpenMessage = "Kein Ordner offen!";
// Also heads the start-up notices about a folder in use elsewhere and a damaged SEPA block.
inline constexpr std::string_view kWarningCaption = "Achtung!";

inline constexpr std::string_view kFolderSavedMessage = "Ordner mit Vordrucken gesichert.";
inline constexpr std::string_view kTemplatesSavedMessage = "Vorlagen gesichert.";
inline constexpr std::string_view kNoteCaption = "Hinweis";

// The split after \xDC is needed because b is a hex digit: unsplit, \xDCb would be one escape too
// large for a char. The \xF6 before s needs no split.
inline constexpr std::string_view kOverwriteQuestion =
    "Datei existiert schon! Alle Vordrucke werden gel\xF6scht! \xDC"
    "berschreiben?";

inline constexpr std::string_view kOpenFolderFirstMessage = "Bitte zuerst einen Ordner \xF6"
                                                            "ffnen.";
inline constexpr std::string_view kNoTemplatesCaption = "Noch keine Vorlagen offen";

// The question whether to move the folders from the start directory to the folder home.
inline constexpr std::string_view kMoveFoldersCaption = "Ordner verschieben";

inline constexpr std::string_view kNoHelpTopicMessage =
    "Keine Hilfe zu diesem Men\xFCpunkt verf\xFCgbar!";
inline constexpr std::string_view kNoHelpTopicCaption = "Quor";

// The main window's title; the open folder's name follows it.
inline constexpr std::string_view kMainWindowCaption = "Quor";

// File names and masks.
inline constexpr std::string_view kFolderMask = "*.DAT";
inline constexpr std::string_view kDefaultFolderName = "ORDNER_1.DAT";
// The index, the topics of single commands and the request to quit the viewer all name this file.
inline constexpr std::string_view kHelpFile = "Quor.HLP";
inline constexpr std::string_view kHelpOnHelpFile = "WINHELP.HLP";

} // namespace quor::shell
