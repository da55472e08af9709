#include "batch/commands.h"

#include "batch/batch_printing.h"
#include "batch/csv.h"
#include "batch/filled_form.h"
#include "batch/folder_access.h"
#include "batch/interrupted_save.h"
#include "batch/template_table.h"
#include "batch/value_texts.h"
#include "fill/payment_input.h"
#include "folder/folder_file.h"
#include "folder/folder_header.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"
#include "printing/sepa_print.h"
#include "shell/folder_messages.h"
#include "values/amount_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace quor::batch {

namespace {

// A device or a pipe named as the output (/dev/stdout, a FIFO) has no file to replace: it is
// written as it is. Nothing when the name is no such thing; else 0 or the errno of the failure.
std::optional<int> writeToDevice(const std::string& path, std::string_view bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return errno;
    }
    if (!platform::writeAll(fd.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            bytes.size())) {
        return errno;
    }
    return 0;
}

// ---- Options ----

struct OptionRule {
    std::string_view name; // without the leading "--"
    char shortName = 0;
    bool takesValue = false;
};

struct Arguments {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> operands;
    bool help = false;

    [[nodiscard]] bool has(std::string_view name) const { return values.contains(name); }
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const {
        const auto found = values.find(name);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string error;
};

ParsedArguments parseArguments(std::span<const std::string> words,
                               std::span<const OptionRule> rules) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            parsed.help = true;
            continue;
        }
        std::string_view name;
        std::optional<std::string> attached;
        const OptionRule* rule = nullptr;
        if (word.starts_with("--")) {
            name = std::string_view(word).substr(2);
            const std::size_t equals = name.find('=');
            if (equals != std::string_view::npos) {
                attached = std::string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            for (const OptionRule& candidate : rules) {
                rule = candidate.name == name ? &candidate : rule;
            }
        } else if (word.size() == 2) {
            for (const OptionRule& candidate : rules) {
                rule = candidate.shortName == word[1] ? &candidate : rule;
            }
        }
        if (rule == nullptr) {
            return {std::nullopt, "Unbekannte Option „" + word + "“."};
        }
        const std::string key(rule->name);
        if (!rule->takesValue) {
            if (attached) {
                return {std::nullopt, "Die Option „--" + key + "“ nimmt keinen Wert."};
            }
            parsed.values[key] = {};
            continue;
        }
        if (!attached) {
            if (i + 1 >= words.size()) {
                return {std::nullopt, "Die Option „--" + key + "“ braucht einen Wert."};
            }
            attached = words[++i];
        }
        if (parsed.values.contains(key)) {
            return {std::nullopt, "Die Option „--" + key + "“ steht zweimal."};
        }
        parsed.values[key] = std::move(*attached);
    }
    return {std::move(parsed), {}};
}

// ---- Commands and their help ----

class Session;
using CommandRun = int (Session::*)(const Arguments&);

struct Command {
    std::string_view name;
    std::string_view help; // synopsis and description, UTF-8
    std::span<const OptionRule> options;
    CommandRun run;
};

constexpr OptionRule kListOptions[] = {{"format", 0, true}};
constexpr OptionRule kNewOptions[] = {{"force", 0, false}, {"trotzdem", 0, false}};
constexpr OptionRule kExportOptions[] = {
    {"output", 'o', true}, {"encoding", 0, true}, {"decimal", 0, true}};
constexpr OptionRule kImportOptions[] = {
    {"replace", 0, false}, {"dry-run", 0, false}, {"trotzdem", 0, false}, {"encoding", 0, true}};
constexpr OptionRule kRestoreOptions[] = {{"discard", 0, false}, {"trotzdem", 0, false}};
constexpr OptionRule kFillOptions[] = {{"recipient", 0, true},      {"invoice-date", 0, true},
                                       {"invoice-number", 0, true}, {"amount", 0, true},
                                       {"term", 0, true},           {"discount", 0, true},
                                       {"format", 0, true},         {"trotzdem", 0, false}};
constexpr OptionRule kPrintOptions[] = {
    {"recipient", 0, true}, {"invoice-date", 0, true}, {"invoice-number", 0, true},
    {"amount", 0, true},    {"term", 0, true},         {"discount", 0, true},
    {"printer", 0, true},   {"pdf", 0, true},          {"payments", 0, true},
    {"trotzdem", 0, false}, {"encoding", 0, true}};

constexpr std::string_view kOverview =
    "Aufruf: quor-batch BEFEHL [OPTIONEN] ORDNER...\n"
    "\n"
    "Bearbeitet Quor-Ordner (*.DAT) ohne Fenster.\n"
    "\n"
    "Befehle:\n"
    "  list     die Vorlagen eines Ordners auflisten\n"
    "  show     Kopf und Druckpositionen eines Ordners zeigen\n"
    "  check    Ordner prüfen, wie Quor sie liest\n"
    "  new      einen leeren Ordner anlegen\n"
    "  export   die Vorlagen als CSV-Tabelle ausgeben\n"
    "  import   Vorlagen aus einer CSV-Tabelle einfügen\n"
    "  fill     ein Formular ausfüllen und seine Felder zeigen\n"
    "  print    Formulare drucken\n"
    "  restore  den Stand vor einem unterbrochenen Speichern wiederherstellen\n"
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

class Session {
public:
    explicit Session(const BatchContext& context) : context_(context) {}

    int list(const Arguments& arguments);
    int show(const Arguments& arguments);
    int check(const Arguments& arguments);
    int create(const Arguments& arguments);
    int exportTable(const Arguments& arguments);
    int importTable(const Arguments& arguments);
    int fill(const Arguments& arguments);
    int print(const Arguments& arguments);
    int restore(const Arguments& arguments);

    int fail(std::string_view message, int status = kExitUserError) {
        context_.console.writeError(std::string(kProgramName) + ": " + std::string(message) + "\n");
        return status;
    }
    void tell(std::string_view message) {
        context_.console.writeError(std::string(message) + "\n");
    }
    // Data on standard output; a failed write is a failed command.
    int emit(std::string_view bytes) {
        if (!context_.console.writeOut(bytes)) {
            return fail("Die Ausgabe kann nicht geschrieben werden: " + reasonOf(errno) + ".",
                        kExitFailed);
        }
        return kExitOk;
    }

private:
    struct LoadedFolder {
        std::optional<FolderFile> folder;
        int status = kExitOk;
        bool sepaDamaged = false;
        // The file a folder to be changed was read from.
        std::optional<FolderFileIdentity> file = std::nullopt;
    };

    // A table's rows (the header first) and its columns among `names`.
    struct Table {
        std::vector<CsvRow> rows;
        ColumnMap columns;
    };
    // Nothing, with the message told, when the file cannot be read or its header is refused.
    std::optional<Table> readTable(const std::string& file, std::span<const std::string_view> names,
                                   std::optional<CsvEncoding> encoding);
    // The table's encoding from --encoding: nothing for the one found from the bytes. On a
    // value not allowed, `error` is set.
    std::optional<CsvEncoding> tableEncoding(const Arguments& arguments, std::string& error);

    static std::string reasonOf(int errorNumber);
    // The same for a file that was to be read: a missing one is missing, not its directory.
    static std::string readReasonOf(int errorNumber);
    LoadedFolder load(const std::string& path, bool forEditing);
    // The same for a folder that is edited or printed: its header must pass the check too.
    LoadedFolder loadChecked(const std::string& path, bool forEditing);
    bool headerAccepted(const std::string& path, const FolderHeader& header);
    // Takes the lock of a folder that the command changes; false, with the message told, when
    // the command must stop.
    bool lockForChange(FolderLock& lock, const std::string& path, const Arguments& arguments);
    std::optional<PaymentInput> paymentInput(const Arguments& arguments, std::string& error);
    std::optional<std::string> choice(const Arguments& arguments, std::string_view option,
                                      std::initializer_list<std::string_view> allowed,
                                      std::string_view fallback, std::string& error);

    const BatchContext& context_;
};

constexpr Command kCommands[] = {
    {"list",
     "Aufruf: quor-batch list ORDNER [--format text|csv|json]\n"
     "\n"
     "Listet die Vorlagen in der Reihenfolge des Ordners: Nummer (ab 1), Empfänger,\n"
     "Konto-Nr., BLZ und Betrag, durch Tabulatoren getrennt. --format csv und --format json\n"
     "geben jedes Feld aus. Ein Steuerzeichen in einem Text erscheint als \\x1b (seine zwei\n"
     "Hex-Ziffern), in JSON als \\u001b; auf das Terminal kommt es nie.\n",
     kListOptions, &Session::list},
    {"show",
     "Aufruf: quor-batch show ORDNER\n"
     "\n"
     "Zeigt den Kopf des Ordners (Versionstext, Versionsnummer, unverträgliche Versionen,\n"
     "Zahl der Vorlagen) und seine Druckpositionen in Millimetern. Ein Steuerzeichen im\n"
     "Versionstext erscheint als \\x1b.\n",
     {},
     &Session::show},
    {"check",
     "Aufruf: quor-batch check ORDNER...\n"
     "\n"
     "Liest jeden Ordner wie Quor, mit der Prüfung des Kopfes, und meldet „ok“ oder den\n"
     "Grund. Beschädigte SEPA-Angaben machen einen Ordner nicht in Ordnung, auch wenn Quor\n"
     "ihn ohne sie öffnet. Eine Datei, die größer ist als jeder Ordner, wird an ihrer Größe\n"
     "erkannt, ohne sie zu lesen. Rückgabewert 1, wenn ein Ordner nicht in Ordnung ist.\n",
     {},
     &Session::check},
    {"new",
     "Aufruf: quor-batch new ORDNER [--force] [--trotzdem]\n"
     "\n"
     "Legt einen leeren Ordner an, wie „Neuen Ordner anlegen“ in Quor. Eine vorhandene\n"
     "Datei wird nur mit --force überschrieben, und dabei gesperrt wie bei import; einen\n"
     "Ordner, der in einem Quor-Fenster geöffnet ist, nur zusätzlich mit --trotzdem.\n",
     kNewOptions, &Session::create},
    {"export",
     "Aufruf: quor-batch export ORDNER [-o DATEI] [--encoding utf-8|windows-1252]\n"
     "                         [--decimal comma|point]\n"
     "\n"
     "Gibt die Vorlagen als CSV-Tabelle aus, wie deutsche Tabellenkalkulationen sie lesen:\n"
     "„;“ zwischen den Feldern, CRLF am Zeilenende, eine Kopfzeile mit deutschen\n"
     "Spaltennamen, UTF-8 mit Byte-Order-Mark und Dezimalkomma, wenn nichts anderes\n"
     "gewählt ist. Ohne -o geht die Tabelle auf die Standardausgabe.\n"
     "Ein Textfeld, das mit =, +, -, @, einem Tabulator, einem Wagenrücklauf oder einem\n"
     "Apostroph beginnt, erhält einen Apostroph davor, damit keine Tabellenkalkulation es\n"
     "als Formel ausführt; import nimmt genau diesen Apostroph wieder weg. Beträge und\n"
     "Zahlen bleiben, wie sie sind. Ist die Standardausgabe ein Terminal, erscheint ein\n"
     "Steuerzeichen eines Textes als \\x1b wie bei list.\n",
     kExportOptions, &Session::exportTable},
    {"import",
     "Aufruf: quor-batch import ORDNER DATEI [--replace] [--dry-run] [--trotzdem]\n"
     "                         [--encoding utf-8|windows-1252|utf-16]\n"
     "\n"
     "Fügt jede Zeile einer CSV-Tabelle als Vorlage in den Ordner ein. Die Spalten werden\n"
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
     kImportOptions, &Session::importTable},
    {"fill",
     "Aufruf: quor-batch fill ORDNER --recipient TEXT [--invoice-date DATUM]\n"
     "                       [--invoice-number TEXT] [--amount BETRAG] [--term 0|10|14|30]\n"
     "                       [--discount 0|2|3|N] [--format text|json] [--trotzdem]\n"
     "\n"
     "Wählt die Vorlage wie die Eingabe unter „Empfäng.“ im Ausfüllen-Fenster, rechnet\n"
     "Fälligkeit, Überweisungsbetrag und Referenzzeile wie Quor und zeigt die zehn Felder\n"
     "des Formulars. Ohne --amount gilt der Betrag der Vorlage als Rechnungsbetrag.\n"
     "Ein Überweisungsbetrag unter 0.01 (ein negativer Betrag, mehr als 100 % Skonto) wird\n"
     "abgelehnt, mit --trotzdem gezeigt.\n",
     kFillOptions, &Session::fill},
    {"print",
     "Aufruf: quor-batch print ORDNER --recipient TEXT [Optionen wie bei fill]\n"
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
     "nummerierte PDF-Datei oder über den Anschluss eines PDF-Druckers).\n",
     kPrintOptions, &Session::print},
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
     kRestoreOptions, &Session::restore},
};

// ---- Texts ----

// A message of the logic about a path, given in Windows-1252, with the path as typed.
std::string withPath(const std::function<std::string(std::string_view)>& compose,
                     std::string_view path) {
    constexpr std::string_view kMarker = "\x1F";
    std::string text = platform::windows1252ToUtf8(compose(kMarker));
    const std::size_t at = text.find(kMarker);
    if (at != std::string::npos) {
        text.replace(at, kMarker.size(), path);
    }
    return text;
}

std::string unicodeEscape(unsigned char byte) {
    constexpr std::string_view kHex = "0123456789abcdef";
    return std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += unicodeEscape(byte);
            } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                       isControlCharacter(static_cast<unsigned char>(utf8[i + 1]))) {
                // A C1 control (U+0080 to U+009F): no terminal gets it raw.
                out += unicodeEscape(static_cast<unsigned char>(utf8[++i]));
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// The fields of a record as one JSON object, numbers as on the form.
std::string jsonObject(const TransferTemplate& record, const SepaAccounts& accounts,
                       std::span<const TemplateColumn> columns) {
    std::string out = "{";
    bool first = true;
    for (const TemplateColumn column : columns) {
        out += first ? "" : ", ";
        first = false;
        out += jsonString(columnName(column).key);
        out += ": ";
        const std::string text = columnText(record, accounts, column, NumberStyle::form);
        out += column == TemplateColumn::termDays ? text : jsonString(text);
    }
    out += "}";
    return out;
}

// The order of the record's fields, as the JSON of list gives them.
constexpr TemplateColumn kRecordColumns[] = {
    TemplateColumn::recipientName, TemplateColumn::recipientAccount, TemplateColumn::bankCode,
    TemplateColumn::bankName,      TemplateColumn::amount,           TemplateColumn::formDate,
    TemplateColumn::purposeLine1,  TemplateColumn::referenceLine,    TemplateColumn::payerName,
    TemplateColumn::payerAccount,  TemplateColumn::termDays,         TemplateColumn::discountRate,
    TemplateColumn::recipientIban, TemplateColumn::recipientBic,     TemplateColumn::payerIban,
};

std::string millimetres(std::int16_t tenths) {
    const int value = tenths;
    const int magnitude = value < 0 ? -value : value;
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," +
           std::to_string(magnitude % 10);
}

std::string padded(std::string_view label, std::size_t width) {
    std::string text(label);
    // Width in characters: count the UTF-8 lead bytes only.
    std::size_t characters = 0;
    for (const char c : label) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (characters < width) {
        text.append(width - characters, ' ');
    }
    return text;
}

// Whether both paths name one existing file (a link to it included).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// Collects the notes of the header check.
class CollectedBoxes final : public platform::MessageBoxes {
public:
    int messageBox(std::string_view text, std::string_view, unsigned) override {
        notes.push_back(platform::windows1252ToUtf8(text));
        return platform::IDOK;
    }
    std::vector<std::string> notes;
};

// ---- Session ----

std::string Session::reasonOf(int errorNumber) {
    const std::string_view reason = shell::systemReason(errorNumber);
    if (!reason.empty()) {
        return platform::windows1252ToUtf8(reason);
    }
    return "Fehler " + std::to_string(errorNumber);
}

std::string Session::readReasonOf(int errorNumber) {
    return errorNumber == ENOENT ? std::string("die Datei gibt es nicht") : reasonOf(errorNumber);
}

std::optional<Session::Table> Session::readTable(const std::string& file,
                                                 std::span<const std::string_view> names,
                                                 std::optional<CsvEncoding> encoding) {
    const TableContent content = readTableFile(file, kMaxTableBytes);
    const std::string source = file == "-" ? "Die Standardeingabe" : "Die Datei " + file;
    if (content.tooLarge) {
        (void)fail(source + " ist größer als " + std::to_string(kMaxTableBytes >> 20) +
                   " MB; die Tabelle eines vollen Ordners ist kleiner. Sie wird nicht gelesen.");
        return std::nullopt;
    }
    if (!content.bytes) {
        (void)fail(source + " kann nicht gelesen werden: " + readReasonOf(content.errorNumber) +
                   ".");
        return std::nullopt;
    }
    CsvReadOptions options;
    options.encoding = encoding;
    options.maxFields = names.size();
    options.maxRows = static_cast<std::size_t>(TemplateCollection::maxCount);
    CsvReadResult read = readCsv(*content.bytes, options);
    if (!read.table) {
        (void)fail(file + ": " + read.error);
        return std::nullopt;
    }
    if (read.table->rows.empty()) {
        (void)fail(file + ": Die Tabelle hat keine Kopfzeile.");
        return std::nullopt;
    }
    ColumnMap columns = mapColumns(read.table->rows.front(), names);
    if (!columns.error.empty()) {
        (void)fail(file + ": " + columns.error);
        return std::nullopt;
    }
    return Table{std::move(read.table->rows), std::move(columns)};
}

std::optional<CsvEncoding> Session::tableEncoding(const Arguments& arguments, std::string& error) {
    if (!arguments.has("encoding")) {
        return std::nullopt;
    }
    const std::optional<std::string> name =
        choice(arguments, "encoding", {"utf-8", "windows-1252", "utf-16"}, {}, error);
    if (!name) {
        return std::nullopt;
    }
    return *name == "utf-8"    ? CsvEncoding::utf8
           : *name == "utf-16" ? CsvEncoding::utf16
                               : CsvEncoding::windows1252;
}

bool Session::headerAccepted(const std::string& path, const FolderHeader& header) {
    CollectedBoxes boxes;
    if (checkFolderHeader(header, boxes)) {
        return true;
    }
    for (const std::string& note : boxes.notes) {
        (void)fail(path + ": " + note);
    }
    return false;
}

Session::LoadedFolder Session::loadChecked(const std::string& path, bool forEditing) {
    LoadedFolder loaded = load(path, forEditing);
    if (loaded.folder && !headerAccepted(path, loaded.folder->header)) {
        return {std::nullopt, kExitUserError, loaded.sepaDamaged};
    }
    return loaded;
}

// Reads a folder. One that is to be changed is read as Quor reads it, opened for reading and
// writing; one that is only looked at or printed needs no more than to be readable. Folders
// that are edited or printed must pass the header check, as for the editor.
Session::LoadedFolder Session::load(const std::string& path, bool forEditing) {
    if (const std::optional<std::string> refusal = interruptedSaveRefusal(path)) {
        return {std::nullopt, fail(*refusal)};
    }
    ReadFolderResult read;
    if (forEditing) {
        read = readFolder(std::filesystem::path(path));
    } else {
        const FileContent content = readWholeFile(path);
        if (content.bytes) {
            read =
                readFolder(std::span(reinterpret_cast<const std::uint8_t*>(content.bytes->data()),
                                     content.bytes->size()));
        } else {
            read.status = ReadFolderStatus::cannotOpen;
            read.errorNumber = content.errorNumber;
        }
    }
    if (!read.ok()) {
        if (read.status == ReadFolderStatus::cannotOpen) {
            return {std::nullopt, fail("Der Ordner " + path + " kann nicht geöffnet werden: " +
                                       readReasonOf(read.errorNumber) + ".")};
        }
        return {std::nullopt,
                fail(withPath(
                    [&](std::string_view p) { return shell::readFailureMessage(p, read); }, path))};
    }
    const bool sepaDamaged = read.sepaBlock == SepaBlockStatus::damaged;
    if (sepaDamaged) {
        tell(withPath([](std::string_view p) { return shell::sepaDamagedMessage(p); }, path));
    }
    return {std::move(read.folder), kExitOk, sepaDamaged, std::move(read.file)};
}

bool Session::lockForChange(FolderLock& lock, const std::string& path, const Arguments& arguments) {
    const FolderLockResult locked = lockFolderForChange(lock, path, arguments.has("trotzdem"));
    if (!locked.goOn) {
        (void)fail(locked.message);
        return false;
    }
    if (!locked.message.empty()) {
        tell(locked.message);
    }
    return true;
}

std::optional<std::string> Session::choice(const Arguments& arguments, std::string_view option,
                                           std::initializer_list<std::string_view> allowed,
                                           std::string_view fallback, std::string& error) {
    const std::string value = arguments.value(option).value_or(std::string(fallback));
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        return value;
    }
    std::string names;
    for (const std::string_view name : allowed) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    error = "Ungültiger Wert „" + value + "“ für --" + std::string(option) + " (möglich: " + names +
            ").";
    return std::nullopt;
}

int Session::list(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "csv", "json"}, "text", error);
    if (!format) {
        return fail(error);
    }
    LoadedFolder loaded = load(arguments.operands.front(), false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const TemplateCollection& templates = loaded.folder->templates;
    std::string out;
    if (*format == "csv") {
        out = templateTable(templates, true, true);
    } else if (*format == "json") {
        out = "[";
        for (int index = 0; index < templates.count(); ++index) {
            out += index == 0 ? "\n  " : ",\n  ";
            out +=
                jsonObject(*templates.at(index), templates.sepaAccountsAt(index), kRecordColumns);
        }
        out += templates.count() == 0 ? "]\n" : "\n]\n";
    } else {
        int position = 0;
        templates.forEach([&](const TransferTemplate& record) {
            out += std::to_string(++position);
            for (const TemplateColumn column :
                 {TemplateColumn::recipientName, TemplateColumn::recipientAccount,
                  TemplateColumn::bankCode, TemplateColumn::amount}) {
                out += '\t';
                out += visibleText(columnText(record, {}, column, NumberStyle::form));
            }
            out += '\n';
        });
    }
    return emit(out);
}

int Session::show(const Arguments& arguments) {
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = load(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const FolderHeader& header = loaded.folder->header;
    const PrintLayout& layout = loaded.folder->layout;
    std::string incompatible;
    for (std::size_t i = 0; i < FolderHeader::tableLength; ++i) {
        if (const std::int16_t version = header.incompatibleVersion(i); version != 0) {
            incompatible += (incompatible.empty() ? "" : ", ") + std::to_string(version);
        }
    }
    std::string out = "Ordner: " + path + "\n";
    out += "Versionstext: " + visibleText(platform::windows1252ToUtf8(header.versionText())) + "\n";
    out += "Versionsnummer: " + std::to_string(header.versionNumber()) + "\n";
    out += "Unverträgliche Versionen: " + (incompatible.empty() ? "keine" : incompatible) + "\n";
    out += "Vorlagen: " + std::to_string(loaded.folder->templates.count()) + "\n";
    out += "Druckpositionen in mm (x, y):\n";
    out += "  " + padded("Parkposition:", 24) + millimetres(layout.parkPosition) + "\n";
    out += "  " + padded("Versatz:", 24) + millimetres(layout.offsetX) + "  " +
           millimetres(layout.offsetY) + "\n";
    const std::array<LayoutPosition, PrintLayout::fieldCount> positions = layout.fieldPositions();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string label = std::string(columnName(kFormColumns[i]).header) + ":";
        out += "  " + padded(label, 24) + millimetres(positions[i].x) + "  " +
               millimetres(positions[i].y) + "\n";
    }
    return emit(out);
}

int Session::check(const Arguments& arguments) {
    int status = kExitOk;
    for (const std::string& path : arguments.operands) {
        if (const std::optional<std::string> refusal = interruptedSaveRefusal(path)) {
            tell(path + ": " + *refusal);
            status = kExitUserError;
            continue;
        }
        // A file larger than any folder is no folder, and need not be read to tell.
        if (const std::optional<std::string> oversized = oversizedFolderMessage(path)) {
            tell(path + ": " + *oversized);
            status = kExitUserError;
            continue;
        }
        const ReadFolderResult read = readFolder(std::filesystem::path(path));
        if (!read.ok()) {
            const std::string why =
                read.status == ReadFolderStatus::cannotOpen
                    ? "Der Ordner kann nicht zum Lesen und Schreiben geöffnet werden: " +
                          readReasonOf(read.errorNumber) + "."
                    : withPath(
                          [&](std::string_view p) { return shell::readFailureMessage(p, read); },
                          path);
            tell(path + ": " + why);
            status = kExitUserError;
            continue;
        }
        CollectedBoxes boxes;
        if (!checkFolderHeader(read.folder->header, boxes)) {
            for (const std::string& note : boxes.notes) {
                tell(path + ": " + note);
            }
            status = kExitUserError;
            continue;
        }
        if (read.sepaBlock == SepaBlockStatus::damaged) {
            // Quor opens it, but without its SEPA data: not in order.
            tell(path + ": " +
                 withPath([](std::string_view p) { return shell::sepaDamagedMessage(p); }, path));
            status = kExitUserError;
            continue;
        }
        if (const int written = emit(path + ": ok\n"); written != kExitOk) {
            return written;
        }
    }
    return status;
}

int Session::restore(const Arguments& arguments) {
    // Putting the copy back changes the folder: not under a Quor window that has it open.
    FolderLock lock;
    if (!lockForChange(lock, arguments.operands.front(), arguments)) {
        return kExitUserError;
    }
    const RestoreOutcome outcome =
        restoreInterruptedSave(arguments.operands.front(), arguments.has("discard"));
    if (outcome.status != kExitOk) {
        return fail(outcome.message, outcome.status);
    }
    tell(outcome.message);
    return kExitOk;
}

int Session::create(const Arguments& arguments) {
    const std::string& path = arguments.operands.front();
    std::error_code error;
    const bool exists = std::filesystem::symlink_status(path, error).type() !=
                        std::filesystem::file_type::not_found;
    if (exists && !error && !arguments.has("force")) {
        return fail("Die Datei " + path + " gibt es schon; mit --force wird sie überschrieben.");
    }
    FolderLock lock(FolderLockHolder::batch);
    if (exists && !error && !lockForChange(lock, path, arguments)) {
        return kExitUserError;
    }
    // The empty folder of "Neuen Ordner anlegen" right after the start: the default header
    // and layout and a new collection.
    const TemplateCollection empty;
    const WriteFolderResult written =
        writeFolder(std::filesystem::path(path), defaultHeader(), defaultPrintLayout(), empty);
    if (!written.ok()) {
        return fail(
            withPath([&](std::string_view p) { return shell::writeFailureMessage(p, written); },
                     path),
            kExitFailed);
    }
    return kExitOk;
}

int Session::exportTable(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> encoding =
        choice(arguments, "encoding", {"utf-8", "windows-1252"}, "utf-8", error);
    const std::optional<std::string> decimal =
        encoding ? choice(arguments, "decimal", {"comma", "point"}, "comma", error) : std::nullopt;
    if (!decimal) {
        return fail(error);
    }
    LoadedFolder loaded = load(arguments.operands.front(), false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const std::optional<std::string> output = arguments.value("output");
    const bool toTerminal = (!output || *output == "-") && context_.console.outIsTerminal();
    std::string table = templateTable(loaded.folder->templates, *decimal == "comma", toTerminal);
    if (*encoding == "utf-8") {
        table.insert(0, kUtf8ByteOrderMark);
    } else {
        // Every text came from the folder, so every character has its byte.
        table = platform::utf8ToWindows1252(table).bytes.value_or(std::string());
    }
    if (!output || *output == "-") {
        return emit(table);
    }
    if (sameFile(*output, arguments.operands.front())) {
        return fail("Die Tabelle kann nicht in den Ordner " + arguments.operands.front() +
                    " selbst geschrieben werden.");
    }
    if (const std::optional<int> written = writeToDevice(*output, table)) {
        if (*written != 0) {
            return fail("Die Datei " + *output +
                            " kann nicht geschrieben werden: " + reasonOf(*written) + ".",
                        kExitFailed);
        }
        return kExitOk;
    }
    const platform::FileReplaceResult replaced =
        platform::replaceFile(std::filesystem::path(*output), [&](int fd) {
            return platform::writeAll(fd, reinterpret_cast<const std::uint8_t*>(table.data()),
                                      table.size())
                       ? 0
                       : errno;
        });
    if (!replaced.ok()) {
        return fail("Die Datei " + *output +
                        " kann nicht geschrieben werden: " + reasonOf(replaced.errorNumber) + ".",
                    kExitFailed);
    }
    return kExitOk;
}

int Session::importTable(const Arguments& arguments) {
    if (arguments.operands.size() != 2) {
        return fail("import braucht einen Ordner und eine Datei.");
    }
    const std::string& path = arguments.operands[0];
    const std::string& file = arguments.operands[1];
    // Held from the read to the write, so that no other change comes in between.
    FolderLock lock(FolderLockHolder::batch);
    if (!arguments.has("dry-run") && !lockForChange(lock, path, arguments)) {
        return kExitUserError;
    }
    LoadedFolder loaded = loadChecked(path, true);
    if (!loaded.folder) {
        return loaded.status;
    }
    if (loaded.sepaDamaged) {
        // Writing the folder would drop them, and there is nobody to ask.
        return fail("Der Ordner " + path +
                    " bleibt unverändert, damit die SEPA-Angaben nicht "
                    "verloren gehen.");
    }
    std::string error;
    const std::optional<CsvEncoding> encoding = tableEncoding(arguments, error);
    if (!error.empty()) {
        return fail(error);
    }
    std::vector<std::string_view> names;
    for (const ColumnName& name : kTemplateColumns) {
        names.push_back(name.header);
    }
    const std::optional<Table> table = readTable(file, names, encoding);
    if (!table) {
        return kExitUserError;
    }
    const std::vector<CsvRow>& rows = table->rows;
    const ColumnMap& columns = table->columns;

    TemplateCollection& templates = loaded.folder->templates;
    if (arguments.has("replace")) {
        templates.removeAll();
    }
    const ImportedRows imported = importRows(templates, std::span(rows).subspan(1), columns);
    if (!imported.ok) {
        return fail(file + ": " + imported.error,
                    imported.outOfMemory ? kExitFailed : kExitUserError);
    }
    for (const std::string& note : imported.notes) {
        tell(file + ": " + note);
    }
    std::string report;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        report += "Zeile " + std::to_string(rows[i].line) + ": " + imported.names[i - 1] + "\n";
    }
    const std::size_t count = rows.size() - 1;
    if (arguments.has("dry-run")) {
        if (const int written = emit(report); written != kExitOk) {
            return written;
        }
        tell("Probelauf: " + std::to_string(count) +
             (count == 1 ? " Vorlage würde" : " Vorlagen würden") +
             " eingefügt; der Ordner bleibt unverändert.");
        return kExitOk;
    }
    const std::optional<WriteFolderResult> writeBack =
        loaded.file ? writeFolderBack(*loaded.file, *loaded.folder) : std::nullopt;
    if (!writeBack) {
        return fail(changedMeanwhileMessage(path), kExitFailed);
    }
    const WriteFolderResult& written = *writeBack;
    if (!written.ok()) {
        return fail(
            withPath([&](std::string_view p) { return shell::writeFailureMessage(p, written); },
                     path),
            kExitFailed);
    }
    tell(std::to_string(count) + (count == 1 ? " Vorlage" : " Vorlagen") +
         " eingefügt; der Ordner hat jetzt " + std::to_string(templates.count()) + ".");
    return kExitOk;
}

// ---- Payments ----

constexpr std::string_view kPaymentColumns[] = {fill::kRecipientName,     fill::kInvoiceDateName,
                                                fill::kInvoiceNumberName, fill::kAmountName,
                                                fill::kTermName,          fill::kDiscountName};

std::optional<PaymentInput> Session::paymentInput(const Arguments& arguments, std::string& error) {
    if (!arguments.has("recipient")) {
        error = "Die Option --recipient fehlt.";
        return std::nullopt;
    }
    fill::PaymentTexts texts;
    texts.recipient = *arguments.value("recipient");
    texts.invoiceDate = arguments.value("invoice-date");
    texts.invoiceNumber = arguments.value("invoice-number");
    texts.amount = arguments.value("amount");
    texts.term = arguments.value("term");
    texts.discount = arguments.value("discount");
    return fill::paymentOf(texts, {}, error);
}

int Session::fill(const Arguments& arguments) {
    std::string error;
    const std::optional<std::string> format =
        choice(arguments, "format", {"text", "json"}, "text", error);
    const std::optional<PaymentInput> input =
        format ? paymentInput(arguments, error) : std::nullopt;
    if (!input) {
        return fail(error);
    }
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const FilledForm filled = fill::fillForm(loaded.folder->templates, *input, context_.clock);
    if (!filled.record) {
        return fail(filled.error);
    }
    if (const std::optional<std::string> small = smallAmountRefusal(filled);
        small && !arguments.has("trotzdem")) {
        return fail(*small);
    }
    // The texts the print job puts on the form; on the SEPA form the accounts stand in the
    // places of account, bank code and payer's account.
    const std::vector<std::string> texts = formTexts(filled);
    std::string out = *format == "json" ? "{" : "";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TemplateColumn column = kFormColumns[i];
        if (filled.sepa) {
            column = column == TemplateColumn::recipientAccount ? TemplateColumn::recipientIban
                     : column == TemplateColumn::bankCode       ? TemplateColumn::recipientBic
                     : column == TemplateColumn::payerAccount   ? TemplateColumn::payerIban
                                                                : column;
        }
        const std::string text = platform::windows1252ToUtf8(texts[i]);
        if (*format == "json") {
            out +=
                (i == 0 ? "" : ", ") + jsonString(columnName(column).key) + ": " + jsonString(text);
        } else {
            out +=
                padded(std::string(columnName(column).header) + ":", 24) + visibleText(text) + "\n";
        }
    }
    out += *format == "json" ? "}\n" : "";
    return emit(out);
}

int Session::print(const Arguments& arguments) {
    if (arguments.has("printer") && arguments.has("pdf")) {
        return fail("--printer und --pdf schließen einander aus.");
    }
    const bool fromTable = arguments.has("payments");
    if (!fromTable && arguments.has("encoding")) {
        return fail("--encoding gilt nur für die Tabelle von --payments.");
    }
    if (fromTable) {
        for (const std::string_view option :
             {"recipient", "invoice-date", "invoice-number", "amount", "term", "discount"}) {
            if (arguments.has(option)) {
                return fail("--payments und --" + std::string(option) + " schließen einander aus.");
            }
        }
    }
    ChosenPrinters::Choice printerChoice;
    for (const std::string_view option : {"printer", "pdf"}) {
        if (const std::optional<std::string> value = arguments.value(option)) {
            const platform::Windows1252Conversion bytes = platform::utf8ToWindows1252(*value);
            if (!bytes.ok() || bytes.bytes->empty()) {
                return fail("Der Wert von --" + std::string(option) +
                            " ist leer oder hat Zeichen, die es in Windows-1252 nicht gibt.");
            }
            (option == "pdf" ? printerChoice.pdfPath : printerChoice.entry) = *bytes.bytes;
        }
    }

    // Every payment is checked before the first form is printed.
    std::vector<std::pair<std::string, PaymentInput>> payments;
    std::string error;
    if (fromTable) {
        const std::string file = *arguments.value("payments");
        const std::optional<CsvEncoding> encoding = tableEncoding(arguments, error);
        if (!error.empty()) {
            return fail(error);
        }
        const std::optional<Table> table = readTable(file, kPaymentColumns, encoding);
        if (!table) {
            return kExitUserError;
        }
        const std::vector<CsvRow>& rows = table->rows;
        const ColumnMap& columns = table->columns;
        if (rows.size() < 2) {
            return fail(file + ": Die Tabelle enthält keine Zahlung.");
        }
        if (std::find(columns.columnOfField.begin(), columns.columnOfField.end(), 0) ==
            columns.columnOfField.end()) {
            return fail(file + ": Die Spalte „Empfänger“ fehlt.");
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const CsvRow& row = rows[i];
            const std::string where = file + ": Zeile " + std::to_string(row.line) + ": ";
            if (row.fields.size() > columns.columnOfField.size()) {
                return fail(where + "Die Zeile hat mehr Felder als die Kopfzeile.");
            }
            fill::PaymentTexts texts;
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                const std::string& text = row.fields[f];
                switch (columns.columnOfField[f]) {
                case 0:
                    texts.recipient = textOfCsvCell(text);
                    break;
                case 1:
                    texts.invoiceDate = text;
                    break;
                case 2:
                    texts.invoiceNumber = textOfCsvCell(text);
                    break;
                case 3:
                    texts.amount = text;
                    break;
                case 4:
                    texts.term = text;
                    break;
                default:
                    texts.discount = text;
                    break;
                }
            }
            std::optional<PaymentInput> input = fill::paymentOf(texts, where, error);
            if (!input) {
                return fail(error);
            }
            payments.emplace_back(where, std::move(*input));
        }
    } else {
        std::optional<PaymentInput> input = paymentInput(arguments, error);
        if (!input) {
            return fail(error);
        }
        payments.emplace_back(std::string(), std::move(*input));
    }

    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = loadChecked(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    std::vector<FilledForm> forms;
    std::vector<std::string> places;
    for (const auto& [where, input] : payments) {
        FilledForm filled = fill::fillForm(loaded.folder->templates, input, context_.clock);
        if (!filled.record) {
            return fail(where + filled.error);
        }
        if (const std::optional<std::string> small = smallAmountRefusal(filled);
            small && !arguments.has("trotzdem")) {
            return fail(where + *small);
        }
        forms.push_back(std::move(filled));
        places.push_back(where);
    }

    platform::PrinterSystem* desktop = context_.printers.printers();
    if (desktop == nullptr) {
        return fail("Hier kann nicht gedruckt werden.", kExitFailed);
    }
    ChosenPrinters printers(*desktop, printerChoice);
    if (const std::optional<std::string> into =
            guardFolderFile(printers, static_cast<int>(forms.size()), path)) {
        return fail("Das Formular kann nicht in den Ordner " + path + " selbst gedruckt werden" +
                    (*into == path ? "." : " (" + *into + ")."));
    }
    const PrintRequest request{
        loaded.folder->layout,
        printing::formDescription(loaded.folder->templates.sepa().settings().form), forms, places,
        arguments.has("trotzdem")};
    return printForms(context_.console, printers, context_.printers, request);
}

const Command* findCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace

int runBatch(std::span<const std::string> arguments, const BatchContext& context) {
    Session session(context);
    if (arguments.empty()) {
        context.console.writeError(kOverview);
        return kExitUserError;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help") {
        return session.emit(kOverview);
    }
    if (first == "--version") {
        return session.emit(std::string(kProgramName) + " (Quor) 2.2\n");
    }
    const Command* command = findCommand(first);
    if (command == nullptr) {
        return session.fail("Unbekannter Befehl „" + first +
                            "“. quor-batch --help nennt die Befehle.");
    }
    const ParsedArguments parsed = parseArguments(arguments.subspan(1), command->options);
    if (!parsed.arguments) {
        return session.fail(parsed.error + " quor-batch " + std::string(command->name) +
                            " --help zeigt die Optionen.");
    }
    if (parsed.arguments->help) {
        return session.emit(command->help);
    }
    const std::size_t operands = parsed.arguments->operands.size();
    const bool many = command->name == "check";
    const bool two = command->name == "import";
    if (operands == 0 || (!many && !two && operands != 1) || (two && operands != 2)) {
        return session.fail(std::string(two    ? "import braucht einen Ordner und eine Datei."
                                        : many ? "check braucht wenigstens einen Ordner."
                                               : "Der Befehl braucht genau einen Ordner.") +
                            " quor-batch " + std::string(command->name) + " --help");
    }
    return (session.*(command->run))(*parsed.arguments);
}

} // namespace quor::batch
