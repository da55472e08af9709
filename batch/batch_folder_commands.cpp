// The commands on whole folders: list, show, check, restore and new.
#include "batch/batch_interrupted_save.h"
#include "batch/batch_output.h"
#include "batch/batch_session.h"
#include "batch/value_texts.h"
#include "folder/folder_messages.h"
#include "forms/test_print_readings.h"
#include "platform/windows1252.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace quor::batch {

using folder::MessageText;

namespace {

// The order of the record's fields, as the JSON of list gives them.
constexpr TemplateColumn kRecordColumns[] = {
    TemplateColumn::recipientName, TemplateColumn::recipientAccount, TemplateColumn::bankCode,
    TemplateColumn::bankName,      TemplateColumn::amount,           TemplateColumn::formDate,
    TemplateColumn::purposeLine1,  TemplateColumn::referenceLine,    TemplateColumn::payerName,
    TemplateColumn::payerAccount,  TemplateColumn::termDays,         TemplateColumn::discountRate,
    TemplateColumn::recipientIban, TemplateColumn::recipientBic,     TemplateColumn::payerIban,
};

} // namespace

// Checks --format before loading anything, so a wrong value is refused without reading the folder.
// Each format builds its whole text in out, and a single emit at the end writes it.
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
    const folder::TemplateCollection& templates = loaded.folder->templates;
    std::string out;
    if (*format == "csv") {
        out = templateTable(templates, true, true);
    } else if (*format == "json") {
        // The separator goes before each object, and only the first one lacks the comma. One
        // record gives "[", a line with its object and "]" on a line of its own; an empty
        // collection gives "[]" on one line, because no line break has been written before the
        // closing bracket.
        out = "[";
        for (int index = 0; index < templates.count(); ++index) {
            out += index == 0 ? "\n  " : ",\n  ";
            out +=
                jsonObject(*templates.at(index), templates.sepaAccountsAt(index), kRecordColumns);
        }
        out += templates.count() == 0 ? "]\n" : "\n]\n";
    } else {
        // Numbers the records from 1 in the order forEach visits them, one record to a line with
        // tabs between the values. The SEPA accounts are passed empty because none of the four
        // columns is an IBAN or a BIC.
        int position = 0;
        templates.forEach([&](const folder::TransferTemplate& record) {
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

// Builds the whole report in out before emitting it. The position labels are the headers of the
// matching table columns, reached through formColumn and columnName.
int Session::show(const Arguments& arguments) {
    const std::string& path = arguments.operands.front();
    LoadedFolder loaded = load(path, false);
    if (!loaded.folder) {
        return loaded.status;
    }
    const folder::FolderHeader& header = loaded.folder->header;
    const folder::PrintLayout& layout = loaded.folder->layout;
    std::string incompatible;
    // The table has a fixed length and 0 marks an unused entry, which is skipped wherever it
    // stands. Entries 0, 7, 0, 9 give "7, 9"; if all are 0 the text stays empty and the report
    // says "keine".
    for (std::size_t i = 0; i < folder::FolderHeader::tableLength; ++i) {
        if (const std::int16_t version = header.incompatibleVersion(i); version != 0) {
            incompatible += (incompatible.empty() ? "" : ", ") + std::to_string(version);
        }
    }
    std::string out = "Ordner: " + path + "\n";
    out += "Versionstext: " + visibleText(platform::windows1252ToUtf8(header.versionText())) + "\n";
    out += "Versionsnummer: " + std::to_string(header.versionNumber()) + "\n";
    out += "Unverträgliche Versionen: " + (incompatible.empty() ? "keine" : incompatible) + "\n";
    out += "Vordrucke: " + std::to_string(loaded.folder->templates.count()) + "\n";
    out += "Druckpositionen in mm (x, y):\n";
    out += "  " + padded("Parkposition:", 24) + forms::millimetreText(layout.parkPosition) + "\n";
    out += "  " + padded("Versatz:", 24) + forms::millimetreText(layout.offsetX) + "  " +
           forms::millimetreText(layout.offsetY) + "\n";
    // The label is padded to 24 characters, colon included, so the x values start in one column
    // for all fields, in line with the two rows above.
    for (const folder::FormField field : folder::kFormFields) {
        const std::string label = std::string(columnName(formColumn(field)).header) + ":";
        out += "  " + padded(label, 24) + forms::millimetreText(layout[field].x) + "  " +
               forms::millimetreText(layout[field].y) + "\n";
    }
    return emit(out);
}

// Goes through every path even after a failure, so one bad folder does not hide the state of the
// next. Once set to kExitUserError the status stays there, whatever the later folders give: a
// good, a bad and a good folder print two ok lines and end with kExitUserError.
int Session::check(const Arguments& arguments) {
    int status = kExitOk;
    for (const std::string& path : arguments.operands) {
        // Asked before the file is read: while a save is running or was broken off, the contents
        // say nothing reliable about the folder.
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
        const folder::ReadFolderResult read = folder::readFolder(std::filesystem::path(path));
        if (!read.ok()) {
            // Only a failed open is worded here, with the reason for its error number; the other
            // read failures take the folder module's own message.
            const std::string why =
                read.status == folder::ReadFolderStatus::cannotOpen
                    ? "Der Ordner kann nicht zum Lesen und Schreiben geöffnet werden: " +
                          readReasonOf(read.errorNumber) + "."
                    : folder::readFailureMessage(path, read, MessageText::utf8);
            tell(path + ": " + why);
            status = kExitUserError;
            continue;
        }
        // The header check leaves its messages in boxes instead of showing them, so each note can
        // be printed behind the path it belongs to.
        CollectedBoxes boxes;
        if (!folder::checkFolderHeader(read.folder->header, boxes)) {
            for (const std::string& note : boxes.notes) {
                tell(path + ": " + note);
            }
            status = kExitUserError;
            continue;
        }
        if (read.sepaBlock == folder::SepaBlockStatus::damaged) {
            // Quor opens it, but without its SEPA data: not in order.
            tell(path + ": " + folder::sepaDamagedMessage(path, MessageText::utf8));
            status = kExitUserError;
            continue;
        }
        // Only the ok lines go through emit; complaints go through tell. If an ok line cannot be
        // written, the command ends at once with that status, and the remaining paths are not
        // checked.
        if (const int written = emit(path + ": ok\n"); written != kExitOk) {
            return written;
        }
    }
    return status;
}

int Session::restore(const Arguments& arguments) {
    // Putting the copy back changes the folder: not under a Quor window that has it open.
    folder::FolderLock lock;
    // The lock object lives until the method returns, so the copy is put back or removed while it
    // is still in scope.
    if (!lockForChange(lock, arguments.operands.front(), arguments)) {
        return kExitUserError;
    }
    const RestoreOutcome outcome =
        restoreInterruptedSave(arguments.operands.front(), arguments.has("discard"));
    // Passes on the status chosen by restoreInterruptedSave, which tells a case with nothing to
    // restore (kExitUserError) from a file operation that failed (kExitFailed).
    if (outcome.status != kExitOk) {
        return fail(outcome.message, outcome.status);
    }
    tell(outcome.message);
    return kExitOk;
}

// Refuses an existing path unless --force is given, then takes the lock, then writes. The lock is
// asked for only where something already stands at the path.
int Session::create(const Arguments& arguments) {
    const std::string& path = arguments.operands.front();
    std::error_code error;
    // symlink_status looks at the link itself and does not follow it, so a link whose target is
    // gone still counts as existing and needs --force.
    const bool exists = std::filesystem::symlink_status(path, error).type() !=
                        std::filesystem::file_type::not_found;
    if (exists && !error && !arguments.has("force")) {
        return fail("Die Datei " + path + " gibt es schon; mit --force wird sie überschrieben.");
    }
    folder::FolderLock lock(folder::FolderLockHolder::batch);
    if (exists && !error && !lockForChange(lock, path, arguments)) {
        return kExitUserError;
    }
    // The empty folder of "Neuen Ordner anlegen" right after the start: the default header
    // and layout and a new collection.
    const folder::TemplateCollection empty;
    const folder::WriteFolderResult written = folder::writeFolder(
        std::filesystem::path(path), folder::defaultHeader(), folder::defaultPrintLayout(), empty);
    // A failed write ends with kExitFailed, unlike the failed lock above, which ends with
    // kExitUserError.
    if (!written.ok()) {
        return fail(folder::writeFailureMessage(path, written, MessageText::utf8), kExitFailed);
    }
    return kExitOk;
}

} // namespace quor::batch
