#pragma once

#include "batch/batch_options.h"
#include "batch/commands.h"
#include "batch/csv.h"
#include "batch/filled_form.h"
#include "batch/folder_access.h"
#include "batch/payment_commands.h"
#include "batch/template_table.h"
#include "folder/folder_file.h"
#include "folder/folder_header.h"
#include "platform/message_box.h"
#include "platform/windows1252.h"

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::invoice {
struct Invoice;
struct PayeeMatch;
struct ReadResult;
} // namespace quor::invoice

// What the commands of quor-batch share: the run's console, the folder as a command reads it,
// the messages. The commands themselves are in batch_folder_commands.cpp,
// batch_table_commands.cpp, batch_form_commands.cpp, invoice_command.cpp and
// batch_payment_commands.cpp.
namespace quor::batch {

// One run of a command: the console and printers it works with, and what the commands share.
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
    int invoice(const Arguments& arguments);
    int journal(const Arguments& arguments);
    int sepa(const Arguments& arguments);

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
        std::optional<folder::FolderFile> folder;
        int status = kExitOk;
        bool sepaDamaged = false;
        // The file a folder to be changed was read from.
        std::optional<folder::FolderFileIdentity> file = std::nullopt;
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
    bool headerAccepted(const std::string& path, const folder::FolderHeader& header);
    // A folder that the command changes and writes back: its lock taken first (unless
    // `takeLock` is false), read for editing, and refused with a damaged SEPA block, which the
    // write would drop with nobody to ask.
    LoadedFolder loadForChange(const std::string& path, folder::FolderLock& lock,
                               const Arguments& arguments, bool takeLock = true);
    // Writes the folder of loadForChange back into its file: kExitOk, or the exit status with
    // the message told when the file changed meanwhile or the write failed.
    int writeBack(const std::string& path, const LoadedFolder& loaded);
    // Tells how many templates went in and how many the folder now holds.
    void tellInserted(std::size_t count, int total);
    // Takes the lock of a folder that the command changes; false, with the message told, when
    // the command must stop.
    bool lockForChange(folder::FolderLock& lock, const std::string& path,
                       const Arguments& arguments);
    std::optional<PaymentInput> paymentInput(const Arguments& arguments, std::string& error);
    // The payments of --payments, or of the options of one; nothing, with the message told,
    // on the first bad one.
    std::optional<std::vector<std::pair<std::string, PaymentInput>>>
    paymentsOf(const Arguments& arguments, bool fromTable);
    // The payment an invoice file (--invoice) gives for a template of the folder, its warnings
    // told; nothing, with the message told, when it cannot be read, has no template, or when
    // printing meets a warning that stops it (without --trotzdem).
    std::optional<PaymentInput> invoicePayment(const Arguments& arguments,
                                               const folder::TemplateCollection& templates,
                                               bool printing);
    // sepa --invoice: a transfer for each invoice file (the option's and the operands behind the
    // folder), its warnings told; nothing, with the message told, for a file that cannot be
    // read or, without `anyway`, one whose warnings stop a payment.
    std::optional<std::vector<SepaItem>>
    invoiceTransfers(const Arguments& arguments, const folder::TemplateCollection& templates,
                     bool anyway);
    // Tells the invoice's warnings; the codes of those that stop a payment, joined by commas.
    std::string tellInvoiceWarnings(const std::string& file, const invoice::Invoice& found,
                                    const invoice::PayeeMatch& match);
    // invoice --insert: a template for each payee the folder has not yet.
    int insertInvoices(const Arguments& arguments);
    // Why an invoice file gave nothing to pay from (UTF-8); empty when it gave an invoice.
    static std::string invoiceReadProblem(const invoice::ReadResult& read);
    std::optional<std::string> choice(const Arguments& arguments, std::string_view option,
                                      std::initializer_list<std::string_view> allowed,
                                      std::string_view fallback, std::string& error);

    const BatchContext& context_;
};

// Collects the notes of the header check.
class CollectedBoxes final : public platform::MessageBoxes {
public:
    int messageBox(std::string_view text, std::string_view, unsigned) override {
        notes.push_back(platform::windows1252ToUtf8(text));
        return platform::IDOK;
    }
    std::vector<std::string> notes;
};

} // namespace quor::batch
