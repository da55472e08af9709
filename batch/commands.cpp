/*
 * Turns one command line into one call on a Session. A constant table ties each command word to
 * its help text, options, operand limits and member function. runBatch finds the entry for the
 * first argument, parses the rest against its options, answers a help request, checks the number
 * of operands and then calls the member through its pointer. That order matters: help has to work
 * without operands, and commands such as import index their operands without counting them again.
 * The member's return value becomes the exit status of the run.
 */
#include "batch/commands.h"

#include "batch/batch_options.h"
#include "batch/batch_session.h"
#include "batch/invoice_command.h"

#include <cstddef>
#include <limits>

// The command table of quor-batch: each command's help, options and operands, and the run of
// one command line.
namespace quor::batch {

namespace {

using CommandRun = int (Session::*)(const Arguments&);

// How many operands a command takes, and what it says when they do not fit.
struct OperandCount {
    // Both limits are inclusive: runBatch refuses a count below least or above most, so 1 and 1
    // accept exactly one operand.
    std::size_t least = 1;
    std::size_t most = 1;
    // Shown for too few operands as well as for too many. runBatch appends a space and the call
    // for help, as in "import braucht einen Ordner und eine Datei. quor-batch import --help", so
    // the text has to be a whole sentence with its own full stop.
    std::string_view missing; // UTF-8
};

// The sentence names no command, so several entries of the table can share it, unlike the next
// two.
constexpr OperandCount kOneFolder{1, 1, "Der Befehl braucht genau einen Ordner."};
// With the largest std::size_t as upper limit the test for too many operands can never be true, so
// only an empty list is refused.
constexpr OperandCount kFolders{1, std::numeric_limits<std::size_t>::max(),
                                "check braucht wenigstens einen Ordner."};
// The order is part of the contract: importTable takes operand 0 as the folder and operand 1 as
// the table, which may be "-" for standard input.
constexpr OperandCount kFolderAndFile{2, 2, "import braucht einen Ordner und eine Datei."};
// sepa: the folder, and with --invoice more invoices behind it.
constexpr OperandCount kFolderAndInvoices{1, std::numeric_limits<std::size_t>::max(),
                                          "Der Befehl braucht genau einen Ordner."};

// One entry of the table below. The entries are filled by position, so a field added or moved here
// shifts the values in every entry. The views and the span do not own their data; they refer to
// constants that live as long as the program.
struct Command {
    std::string_view name;
    std::string_view help; // synopsis and description, UTF-8
    OperandCount operands;
    // An empty span means that the command has no options of its own, as with show and check. Help
    // is not listed in any of the rule tables of this code and is still answered for each command.
    std::span<const OptionRule> options;
    // A pointer to a member of Session, so it can only be called on an object. Each handler needs
    // exactly this signature: the parsed arguments in, the exit status out.
    CommandRun run;
};

// A rule holds the long name, the one-letter form or 0 for none, and whether a value follows. So
// format takes the next argument as its value, while insert and trotzdem are plain flags.
constexpr OptionRule kInvoiceOptions[] = {
    {"folder", 0, true}, {"format", 0, true}, {"insert", 0, false}, {"trotzdem", 0, false}};
constexpr OptionRule kListOptions[] = {{"format", 0, true}};
constexpr OptionRule kNewOptions[] = {{"force", 0, false}, {"trotzdem", 0, false}};
// A rule says that a value follows but not which values are valid. exportTable checks those itself
// with choice, so a new encoding has to be added there and in the help text. The output option
// here and in the sepa rules are the only ones with a short form.
constexpr OptionRule kExportOptions[] = {
    {"output", 'o', true}, {"encoding", 0, true}, {"decimal", 0, true}};
// The names have to match the strings that the command asks for: importTable looks up replace and
// dry-run, tableEncoding looks up encoding. trotzdem is not looked up in importTable itself, which
// hands the whole set of arguments on to loadForChange. Renaming a rule alone would refuse the old
// spelling and leave the new one without effect.
constexpr OptionRule kImportOptions[] = {
    {"replace", 0, false}, {"dry-run", 0, false}, {"trotzdem", 0, false}, {"encoding", 0, true}};
constexpr OptionRule kJournalOptions[] = {{"from", 0, true}, {"to", 0, true}, {"format", 0, true}};
// The invoice option takes one value; further invoices arrive as operands behind the folder. With
// "sepa BUERO.DAT --invoice a.xml b.xml -o x.xml" the option holds a.xml and the operands are
// BUERO.DAT and b.xml, two in number, which is why the operand limit of sepa has no practical
// upper end.
constexpr OptionRule kSepaOptions[] = {
    {"payments", 0, true},   {"output", 'o', true},   {"execution-date", 0, true},
    {"payer-iban", 0, true}, {"payer-name", 0, true}, {"trotzdem", 0, false},
    {"force", 0, false},     {"encoding", 0, true},   {"invoice", 0, true}};
constexpr OptionRule kRestoreOptions[] = {{"discard", 0, false}, {"trotzdem", 0, false}};
// The six options from recipient to discount, together with trotzdem and invoice, also appear in
// the rules for print, whose help refers to fill for them. An option that describes the form has
// to be added to both lists.
constexpr OptionRule kFillOptions[] = {
    {"recipient", 0, true}, {"invoice-date", 0, true}, {"invoice-number", 0, true},
    {"amount", 0, true},    {"term", 0, true},         {"discount", 0, true},
    {"format", 0, true},    {"trotzdem", 0, false},    {"invoice", 0, true}};
// The rules do not express which options exclude each other. The help shows --printer and --pdf as
// alternatives, and --payments in place of the options for a single form, but here they simply
// stand side by side, so telling them apart is left to the command.
constexpr OptionRule kPrintOptions[] = {
    {"recipient", 0, true}, {"invoice-date", 0, true}, {"invoice-number", 0, true},
    {"amount", 0, true},    {"term", 0, true},         {"discount", 0, true},
    {"printer", 0, true},   {"pdf", 0, true},          {"payments", 0, true},
    {"trotzdem", 0, false}, {"encoding", 0, true},     {"invoice", 0, true}};

// Serves two cases in runBatch: as an error text when the command line is empty, and as regular
// output for --help. The list of commands in it is written by hand and not built from kCommands,
// so a new command needs a line here as well as an entry there.
constexpr std::string_view kOverview =
    "Aufruf: quor-batch BEFEHL [OPTIONEN] ORDNER...\n"
    "\n"
    "Bearbeitet Quor-Ordner (*.DAT) ohne Fenster.\n"
    "\n"
    "Befehle:\n"
    "  list     die Vordrucke eines Ordners auflisten\n"
    "  show     Kopf und Druckpositionen eines Ordners zeigen\n"
    "  check    Ordner prüfen, wie Quor sie liest\n"
    "  new      einen leeren Ordner anlegen\n"
    "  export   die Vordrucke als CSV-Tabelle ausgeben\n"
    "  import   Vordrucke aus einer CSV-Tabelle einfügen\n"
    "  fill     ein Formular ausfüllen und seine Felder zeigen\n"
    "  print    Formulare drucken\n"
    "  journal  das Zahlungsjournal eines Ordners zeigen\n"
    "  sepa     Überweisungen in eine SEPA-Datei (pain.001) schreiben\n"
    "  restore  den Stand vor einem unterbrochenen Speichern wiederherstellen\n"
    "  invoice  Rechnungen lesen (XRechnung, ZUGFeRD, GiroCode) und zeigen, was sie sagen\n"
    "\n"
    "Befehle, die einen Ordner ändern (import, new --force), sperren ihn wie Quor. Ist er in\n"
    "einem Quor-Fenster geöffnet, brechen sie ab; auf einen anderen quor-batch warten sie bis\n"
    "zu 5 Sekunden. --trotzdem ändert ihn dennoch, aber nur, solange die Datei noch so ist,\n"
    "wie sie gelesen wurde. fill und print nehmen einen Überweisungsbetrag unter 0.01 und\n"
    "print einen Text, der nicht in sein Feld passt, nur mit --trotzdem an.\n"
    "\n"
    "quor-batch BEFEHL --help zeigt die Hilfe zu einem Befehl, --version die Version.\n"
    "Rückgabewert: 0 bei Erfolg, 1 bei einem Fehler in der Eingabe, einem gesperrten Ordner\n"
    "oder einer abgelehnten Zahlung, 2 wenn Schreiben oder Drucken misslang.\n";

// The order of the entries does not affect the result as long as the names differ, because the
// search stops at the first match. An entry called "help" could never be reached, since runBatch
// answers that word before it searches. Neighbouring string literals join into one help text; a
// comma between two of them would end the text there and push the remainder into the next field.
constexpr Command kCommands[] = {
    {"list",
     "Aufruf: quor-batch list ORDNER [--format text|csv|json]\n"
     "\n"
     "Listet die Vordrucke in der Reihenfolge des Ordners: Nummer (ab 1), Empfänger,\n"
     "Konto-Nr., BLZ und Betrag, durch Tabulatoren getrennt. --format csv und --format json\n"
     "geben jedes Feld aus. Ein Steuerzeichen in einem Text erscheint als \\x1b (seine zwei\n"
     "Hex-Ziffern), in JSON als \\u001b; auf das Terminal kommt es nie.\n",
     kOneFolder, kListOptions, &Session::list},
    {"show",
     "Aufruf: quor-batch show ORDNER\n"
     "\n"
     "Zeigt den Kopf des Ordners (Versionstext, Versionsnummer, unverträgliche Versionen,\n"
     "Zahl der Vordrucke) und seine Druckpositionen in Millimetern. Ein Steuerzeichen im\n"
     "Versionstext erscheint als \\x1b.\n",
     kOneFolder,
     {},
     &Session::show},
    {"check",
     "Aufruf: quor-batch check ORDNER...\n"
     "\n"
     "Liest jeden Ordner wie Quor, mit der Prüfung des Kopfes, und meldet „ok“ oder den\n"
     "Grund. Beschädigte SEPA-Angaben machen einen Ordner nicht in Ordnung, auch wenn Quor\n"
     "ihn ohne sie öffnet. Eine Datei, die größer ist als jeder Ordner, wird an ihrer Größe\n"
     "erkannt, ohne sie zu lesen. Rückgabewert 1, wenn ein Ordner nicht in Ordnung ist.\n",
     kFolders,
     {},
     &Session::check},
    {"new",
     "Aufruf: quor-batch new ORDNER [--force] [--trotzdem]\n"
     "\n"
     "Legt einen leeren Ordner an, wie „Neuen Ordner anlegen“ in Quor. Eine vorhandene\n"
     "Datei wird nur mit --force überschrieben, und dabei gesperrt wie bei import; einen\n"
     "Ordner, der in einem Quor-Fenster geöffnet ist, nur zusätzlich mit --trotzdem.\n",
     kOneFolder, kNewOptions, &Session::create},
    {"export",
     "Aufruf: quor-batch export ORDNER [-o DATEI] [--encoding utf-8|windows-1252]\n"
     "                         [--decimal comma|point]\n"
     "\n"
     "Gibt die Vordrucke als CSV-Tabelle aus, wie deutsche Tabellenkalkulationen sie lesen:\n"
     "„;“ zwischen den Feldern, CRLF am Zeilenende, eine Kopfzeile mit deutschen\n"
     "Spaltennamen, UTF-8 mit Byte-Order-Mark und Dezimalkomma, wenn nichts anderes\n"
     "gewählt ist. Ohne -o geht die Tabelle auf die Standardausgabe.\n"
     "Ein Textfeld, das mit =, +, -, @, einem Tabulator, einem Wagenrücklauf oder einem\n"
     "Apostroph beginnt, erhält einen Apostroph davor, damit keine Tabellenkalkulation es\n"
     "als Formel ausführt; import nimmt genau diesen Apostroph wieder weg. Beträge und\n"
     "Zahlen bleiben, wie sie sind. Ist die Standardausgabe ein Terminal, erscheint ein\n"
     "Steuerzeichen eines Textes als \\x1b wie bei list.\n",
     kOneFolder, kExportOptions, &Session::exportTable},
    {"import",
     "Aufruf: quor-batch import ORDNER DATEI [--replace] [--dry-run] [--trotzdem]\n"
     "                         [--encoding utf-8|windows-1252|utf-16]\n"
     "\n"
     "Fügt jede Zeile einer CSV-Tabelle als Vordruck in den Ordner ein. Die Spalten werden\n"
     "an ihren Namen in der Kopfzeile erkannt (wie bei export), in beliebiger Reihenfolge.\n"
     "Alle Zeilen werden geprüft, bevor etwas geschrieben wird; bei einem Fehler bleibt der\n"
     "Ordner, wie er war. --replace leert den Ordner zuerst, --dry-run prüft nur.\n"
     "Ein Zeilenumbruch in einem Feld wird ein Leerzeichen: Formularfelder sind einzeilig.\n"
     "DATEI - liest die Standardeingabe; eine Tabelle über 32 MB wird nicht gelesen.\n"
     "Ohne --encoding wird die Kodierung erkannt: UTF-16 am Byte-Order-Mark (FF FE, FE FF),\n"
     "UTF-8 mit Byte-Order-Mark oder wenn die Datei gültiges UTF-8 ist, Windows-1252, wenn\n"
     "kein Zeichen darin UTF-8 ist. Eine UTF-8-Datei mit einzelnen ungültigen Bytes wird\n"
     "mit Zeile und Zeichen des ersten abgewiesen. --encoding utf-16 ohne Byte-Order-Mark\n"
     "liest Little-Endian.\n"
     "Beträge haben höchstens zwei Nachkommastellen; ein Punkt vor genau drei Ziffern ohne\n"
     "Komma („1.234“) ist mehrdeutig und wird mit beiden Lesarten abgewiesen.\n"
     "Leere Zeilen und Zeilen nur aus Trennzeichen werden übersprungen. Ein Steuerzeichen\n"
     "(auch ein NUL-Byte; Tabulator und Zeilenumbruch ausgenommen) wird mit Zeile und\n"
     "Zeichen abgewiesen. Ein Apostroph vor =, +, -, @, Tabulator, Wagenrücklauf oder\n"
     "einem zweiten Apostroph am Anfang eines Textfeldes wird entfernt (siehe export).\n"
     "\n"
     "Vom Lesen bis zum Schreiben ist der Ordner gesperrt wie in Quor. Ist er in einem\n"
     "Quor-Fenster geöffnet, bricht import ab: „Der Ordner … ist in einem Quor-Fenster\n"
     "geöffnet. Bitte dort schließen oder --trotzdem angeben.“ Hält ihn ein anderer\n"
     "quor-batch, wartet import bis zu 5 Sekunden und nennt ihn dann. Mit --trotzdem geht\n"
     "import ohne die Sperre weiter. Hat ein anderes Programm die Datei seit dem Lesen\n"
     "geändert, wird nichts geschrieben (Rückgabewert 2).\n",
     kFolderAndFile, kImportOptions, &Session::importTable},
    {"fill",
     "Aufruf: quor-batch fill ORDNER --recipient TEXT|--invoice DATEI [--invoice-date DATUM]\n"
     "                       [--invoice-number TEXT] [--amount BETRAG] [--term 0|10|14|30]\n"
     "                       [--discount 0|2|3|N] [--format text|json] [--trotzdem]\n"
     "\n"
     "Wählt den Vordruck wie die Eingabe unter „Empfäng.“ im Ausfüllen-Fenster, rechnet\n"
     "Fälligkeit, Überweisungsbetrag und Referenzzeile wie Quor und zeigt die zehn Felder\n"
     "des Formulars. Ohne --amount gilt der Betrag des Vordrucks als Rechnungsbetrag.\n"
     "Ein Überweisungsbetrag unter 0.01 (ein negativer Betrag, mehr als 100 % Skonto) wird\n"
     "abgelehnt, mit --trotzdem gezeigt.\n"
     "\n"
     "--invoice DATEI nimmt Empfänger, Rechnungsdatum, Rechnungsnummer und Betrag aus einer\n"
     "Rechnung (wie bei quor-batch invoice): der Vordruck ist der des Empfängers, nach IBAN,\n"
     "sonst nach Name. Die Warnungen der Rechnung stehen in der Standardfehlerausgabe.\n",
     kOneFolder, kFillOptions, &Session::fill},
    {"print",
     "Aufruf: quor-batch print ORDNER --recipient TEXT|--invoice DATEI [Optionen wie bei fill]\n"
     "                        [--printer \"NAME,TREIBER,ANSCHLUSS\" | --pdf DATEI]\n"
     "       quor-batch print ORDNER --payments DATEI.csv [--printer ... | --pdf DATEI]\n"
     "                        [--encoding utf-8|windows-1252|utf-16] [--trotzdem]\n"
     "\n"
     "Druckt das ausgefüllte Formular wie Quor auf den Standarddrucker, einen mit --printer\n"
     "genannten Drucker oder in eine PDF-Datei. Mit --payments ein Formular je Zeile einer\n"
     "Tabelle mit den Spalten Empfänger;Rechnungsdatum;Rechnungsnummer;Betrag;\n"
     "Zahlungsziel;Skonto; mehrere PDF-Formulare erhalten eine Nummer im Dateinamen.\n"
     "Die Tabelle liest sich wie bei import (Kodierung, --encoding, Beträge, Steuerzeichen,\n"
     "Apostroph vor Empfänger und Rechnungsnummer; DATEI - ist die Standardeingabe).\n"
     "\n"
     "Vor dem ersten Formular wird jede Zahlung geprüft. Ein Überweisungsbetrag unter 0.01\n"
     "und ein Text, der länger ist als sein Feld auf dem Formular oder über den bedruckbaren\n"
     "Bereich oder das Blatt hinausreicht, brechen den Druck ab, mit den Worten, mit denen\n"
     "Quor vor dem Drucken fragt; mit --trotzdem wird dennoch gedruckt. In die Datei des\n"
     "Ordners selbst wird nie gedruckt, unter keinem Namen (auch nicht über einen Link, als\n"
     "nummerierte PDF-Datei oder über den Anschluss eines PDF-Druckers).\n"
     "\n"
     "Jedes Formular, das den Drucker erreicht, kommt in das Zahlungsjournal des Ordners\n"
     "(siehe journal). Wurde dieselbe Rechnung schon bezahlt oder hat sich die IBAN eines\n"
     "Empfängers seit der letzten Zahlung geändert, bricht print vor dem ersten Formular mit\n"
     "Rückgabewert 1 ab und nennt den Grund; mit --trotzdem wird dennoch gedruckt.\n"
     "\n"
     "--invoice DATEI steht für --recipient, --invoice-date, --invoice-number und --amount\n"
     "wie bei fill. Eine Lastschrift, eine Gutschrift, ein Betrag nicht in Euro oder ohne\n"
     "fälligen Betrag und eine IBAN, die vom Vordruck abweicht (direct-debit, credit-note,\n"
     "not-euro, nothing-due, iban-changed), werden nur mit --trotzdem gedruckt.\n",
     kOneFolder, kPrintOptions, &Session::print},
    {"journal",
     "Aufruf: quor-batch journal ORDNER [--from DATUM] [--to DATUM]\n"
     "                          [--format text|csv|json]\n"
     "\n"
     "Zeigt das Zahlungsjournal des Ordners, die neueste Zahlung zuerst: jede Zahlung, die\n"
     "Quor oder quor-batch übergeben hat (ein gedrucktes Formular, ein bezahlter GiroCode,\n"
     "eine Überweisung in einer SEPA-Datei), mit Datum und Uhrzeit, Art, Empfänger, IBAN,\n"
     "BIC, Betrag, Rechnungsnummer, Rechnungsdatum, Fälligkeit, Referenzzeile und\n"
     "Verwendungszweck. --from und --to (TT.MM.JJJJ, beide eingeschlossen) wählen die Tage.\n"
     "\n"
     "Das Journal liegt neben dem Ordner und heißt wie er: zu BUERO.DAT gehört\n"
     "BUERO.journal.csv. Es ist eine CSV-Tabelle wie bei export (UTF-8 mit Byte-Order-Mark,\n"
     "„;“, CRLF, Dezimalkomma, Apostroph vor formelartigen Texten); jede Zahlung wird als\n"
     "eine ganze Zeile angehängt, gesperrt und auf die Platte geschrieben. Beschädigte\n"
     "Zeilen werden gemeldet und übergangen.\n",
     kOneFolder, kJournalOptions, &Session::journal},
    {"sepa",
     "Aufruf: quor-batch sepa ORDNER --payments DATEI.csv -o DATEI.xml\n"
     "                       [--invoice RECHNUNG [RECHNUNG...]]\n"
     "                       [--execution-date DATUM] [--payer-iban IBAN]\n"
     "                       [--payer-name TEXT] [--encoding ...] [--force] [--trotzdem]\n"
     "       quor-batch sepa ORDNER --invoice RECHNUNG [RECHNUNG...] -o DATEI.xml\n"
     "                       [Optionen wie oben]\n"
     "\n"
     "Schreibt eine Überweisung je Zeile der Tabelle (die Spalten von print --payments) in\n"
     "eine SEPA-Datei für das Online-Banking (pain.001.001.09, wie deutsche Banken sie\n"
     "annehmen), und jede davon in das Zahlungsjournal. Empfänger, IBAN und BIC kommen aus\n"
     "dem Vordruck, der Betrag, die Fälligkeit und die Referenzzeile werden wie beim Drucken\n"
     "gerechnet. Ausgeführt wird am Fälligkeitstag, liegt er zurück, am nächsten\n"
     "Bankarbeitstag (TARGET2); --execution-date wählt den Tag für alle. Der Auftraggeber\n"
     "ist die IBAN des Vordrucks oder des Ordners („Formular wählen (klassisch/SEPA)...“ in\n"
     "Quor) und der Kontoinhaber des Vordrucks, wenn --payer-iban und --payer-name nichts\n"
     "anderes sagen.\n"
     "Zeichen außerhalb des SEPA-Zeichensatzes (deutsche Umlaute, ß und & bleiben) werden\n"
     "durch ihre nächste lateinische Form ersetzt und genannt; Namen werden auf 70 und der\n"
     "Verwendungszweck auf 140 Zeichen gekürzt. Eine Zeile ohne oder mit falscher IBAN, mit\n"
     "einem Betrag außerhalb von 0,01 bis 999999999,99 oder mit einem Zeichen ohne Ersatz\n"
     "wird genannt, und es wird nichts geschrieben. Eine vorhandene Datei wird nur mit\n"
     "--force ersetzt, der Ordner und sein Zahlungsjournal auch damit nicht. Doppelte\n"
     "Zahlungen und geänderte Bankverbindungen wie bei print.\n"
     "\n"
     "--invoice RECHNUNG fügt eine Überweisung aus einer Rechnung hinzu (wie bei quor-batch\n"
     "invoice gelesen); weitere Rechnungen folgen dem Ordner. Empfänger, IBAN und BIC sind\n"
     "die des Vordrucks, der der Empfänger ist (nach IBAN, sonst nach Name), sonst die des\n"
     "Kontos der Rechnung; der Betrag ist der zu zahlende Betrag der Rechnung, fällig am\n"
     "Fälligkeitsdatum der Rechnung, sonst am Rechnungsdatum nach dem vorgeschlagenen\n"
     "Zahlungsziel, sonst heute; der Verwendungszweck ist die Zahlungsreferenz der Rechnung,\n"
     "sonst ihre Nummer. Lastschrift, Gutschrift, andere Währung als Euro, nichts zu zahlen\n"
     "und eine vom Vordruck abweichende IBAN verhindern die Datei, außer mit --trotzdem.\n",
     kFolderAndInvoices, kSepaOptions, &Session::sepa},
    {"restore",
     "Aufruf: quor-batch restore ORDNER [--discard] [--trotzdem]\n"
     "\n"
     "Wurde das Speichern eines Ordners unterbrochen (Absturz, Stromausfall, kill), liegt der\n"
     "Stand vor dem Speichern in einer Kopie: .NAME.quor-alt neben dem Ordner oder, wo sein\n"
     "Verzeichnis keine neue Datei nimmt, in ${XDG_STATE_HOME:-~/.local/state}/quor/. Bis\n"
     "dahin lehnt jeder Befehl den Ordner ab (Rückgabewert 1) und nennt die Kopie. restore\n"
     "schreibt sie in den Ordner zurück und entfernt sie; --discard entfernt nur die Kopie\n"
     "und behält den Ordner, wie er jetzt ist. Wie import sperrt restore den Ordner;\n"
     "--trotzdem schreibt auch, wenn er in einem Quor-Fenster geöffnet ist.\n",
     kOneFolder, kRestoreOptions, &Session::restore},
    {"invoice",
     kInvoiceHelp,
     {1, std::numeric_limits<std::size_t>::max(), "invoice braucht wenigstens eine Datei."},
     kInvoiceOptions,
     &Session::invoice},
};

// Compares the whole word with regard to case, so "List" and "lis" find nothing and give a null
// pointer. The caller has to test for that before using the entry.
const Command* findCommand(std::string_view name) {
    // The loop variable must stay a reference: the address returned below then points into the
    // constant table and stays valid. With a copy it would point to a local object that is gone
    // after the return.
    for (const Command& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace

// The tests run from the least specific to the most specific, and each one that applies ends the
// run with its own status. The Session is created first because even the early answers use its
// emit and fail.
int runBatch(std::span<const std::string> arguments, const BatchContext& context) {
    Session session(context);
    // Has to come before front(), which is undefined for an empty span. The text goes to standard
    // error with the status for a user error, so a script that reads standard output gets no help
    // text as data.
    if (arguments.empty()) {
        context.console.writeError(kOverview);
        return kExitUserError;
    }
    const std::string& first = arguments.front();
    // Only the first argument counts here: "help list" shows the general text and ignores "list",
    // while "list --help" gets past this test and shows the help of list. The status comes from
    // emit, so it need not be zero.
    if (first == "--help" || first == "-h" || first == "help") {
        return session.emit(kOverview);
    }
    // Recognised only in first place. Behind a command the word goes to the option parser instead,
    // and no rule table here lists it.
    if (first == "--version") {
        return session.emit(std::string(kProgramName) + " (Quor) 2.2\n");
    }
    const Command* command = findCommand(first);
    if (command == nullptr) {
        return session.fail("Unbekannter Befehl „" + first +
                            "“. quor-batch --help nennt die Befehle.");
    }
    // Drops the command word. If it was the only argument, subspan(1) is valid and empty, so
    // "quor-batch list" parses to zero operands and is refused by the count below with the
    // sentence for one folder.
    const ParsedArguments parsed = parseArguments(arguments.subspan(1), command->options);
    // The parser delivers either arguments or an error text. This test has to come first, because
    // everything below dereferences the arguments.
    if (!parsed.arguments) {
        return session.fail(parsed.error + " quor-batch " + std::string(command->name) +
                            " --help zeigt die Optionen.");
    }
    // Answered before the operands are counted; otherwise "import --help" would be refused for
    // having none of its two operands.
    if (parsed.arguments->help) {
        return session.emit(command->help);
    }
    const std::size_t operands = parsed.arguments->operands.size();
    // For import, one operand fails the first comparison (1 < 2) and three fail the second (3 >
    // 2). For check, three folders pass, as its upper limit is the largest std::size_t.
    if (operands < command->operands.least || operands > command->operands.most) {
        return session.fail(std::string(command->operands.missing) + " quor-batch " +
                            std::string(command->name) + " --help");
    }
    // The parentheses around session.*(...) are required, since a call binds more tightly than the
    // member pointer operator. The handler receives a reference into parsed, which lives until the
    // call has returned.
    return (session.*(command->run))(*parsed.arguments);
}

} // namespace quor::batch
