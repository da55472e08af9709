#pragma once

#include <string_view>

namespace quor::editor {

// The editor's fixed texts, Windows-1252 bytes. A hex escape is closed by splitting the literal
// where the next letter would read as a hex digit.

inline constexpr std::string_view kNoteCaption = "Hinweis";
inline constexpr std::string_view kWarningCaption = "Achtung!";
inline constexpr std::string_view kConfirmCaption = "Sicherheitsabfrage!";
inline constexpr std::string_view kSearchCaption = "Suchbefehl!";

inline constexpr std::string_view kInsertedMessage = "Vordruck in Ordner eingef\xFCgt.";
inline constexpr std::string_view kNoTemplateMessage = "Kein Vordruck vorhanden!";
inline constexpr std::string_view kReplacedMessage = "Vordruck ge\xE4ndert.";
inline constexpr std::string_view kAlreadyRemovedMessage = "Vordruck ist bereits entfernt!";
inline constexpr std::string_view kDeleteQuestion = "Wollen Sie den Vordruck wirklich entfernen?";
// The misspelling is the program's own and stays.
inline constexpr std::string_view kLastRemovedMessage =
    "Das war der letzte Vorduck, Ordner ist jetzt leer.";
inline constexpr std::string_view kRemovedMessage = "Vordruck ist entfernt.";
// Follows the search text in double quotes.
inline constexpr std::string_view kNotFoundSuffix = " nicht gefunden!";

// Cases the old program had no answer for.
inline constexpr std::string_view kNothingToReplaceMessage =
    "Kein Vordruck ausgew\xE4hlt, es wurde nichts ersetzt. Einen neuen Vordruck bitte mit "
    "\"Einf\xFCgen\" aufnehmen.";
inline constexpr std::string_view kFolderFullMessage =
    "Der Ordner ist voll: Er kann h\xF6"
    "chstens 16380 Vordrucke aufnehmen. Der Vordruck wurde nicht eingef\xFCgt.";
inline constexpr std::string_view kDuplicateNameMessage =
    "Dieser Ordner nimmt jeden Empf\xE4nger nur einmal auf, und den Empf\xE4nger gibt es schon. "
    "Der Vordruck wurde nicht gespeichert.";
inline constexpr std::string_view kNoMemoryMessage =
    "Nicht genug Speicher frei. Der Vordruck wurde nicht gespeichert.";

// The GiroCode window's warnings; the invoice number stands between the two parts, in quotes.
inline constexpr std::string_view kGiroCodeNumberPrefix = "Die Rechnungsnummer \x84";
inline constexpr std::string_view kGiroCodeNumberLeftOut =
    "\x93 fehlt im GiroCode: Bezugszeile, Nummer und Datum haben zusammen mehr als 60 Zeichen, "
    "deshalb steht die Nummer nicht in der Bezugszeile.";
inline constexpr std::string_view kGiroCodeNumberNotInLine =
    "\x93 steht nicht in der Bezugszeile und fehlt deshalb im GiroCode.";

// What a journal entry that could not be written means for the payment; follows the reason.
inline constexpr std::string_view kPrintedNotJournaled =
    "Das Formular ist gedruckt, steht aber nicht im Zahlungsjournal.";
inline constexpr std::string_view kGiroCodeNotJournaled =
    "Die Zahlung steht nicht im Zahlungsjournal.";

// The SEPA file's collection: what a form lacks to go into it.
inline constexpr std::string_view kSepaNoRecipientIban =
    "F\xFCr die SEPA-Datei fehlt die IBAN des Empf\xE4ngers. Bitte im Feld \x84IBAN des "
    "Empf\xE4ngers\x93 eintragen.";
inline constexpr std::string_view kSepaBadRecipientIban = "Die IBAN des Empf\xE4ngers ist ung\xFC"
                                                          "ltig: ";
inline constexpr std::string_view kSepaNoPayerIban =
    "F\xFCr die SEPA-Datei fehlt die IBAN des Kontoinhabers. Bitte im Feld \x84IBAN des "
    "Kontoinhabers\x93 eintragen oder f\xFCr den ganzen Ordner unter \x84"
    "Druckposition\x93, \x84"
    "Formular w\xE4hlen (klassisch/SEPA)...\x93.";
inline constexpr std::string_view kSepaBadPayerIban = "Die IBAN des Kontoinhabers ist ung\xFC"
                                                      "ltig: ";
// Follows the reason.
inline constexpr std::string_view kSepaNotCollected =
    "Die \xDC"
    "berweisung wurde nicht f\xFCr die SEPA-Datei vorgemerkt.";

} // namespace quor::editor
