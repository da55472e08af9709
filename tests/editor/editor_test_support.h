/*
 * Runs the transfer editor in tests over a folder held in memory, with a fixed date and fake
 * devices instead of a desktop. EditorWorld owns what the editor works on; opening it first opens
 * the printer device, then builds the editor from a context and hands it to the scripted dialog.
 * Printing passes through the printer device to FakePrinters, whose log collects the calls of each
 * printer it creates. EditorFixture adds helpers to fill the folder and to read back fields, names
 * and messages.
 */
#pragma once

#include "editor/transfer_editor.h"
#include "folder/template_collection.h"
#include "platform/giro_code.h"
#include "platform/printer.h"
#include "printing/printer_device.h"
#include "resources/editor/editor_dialog.h"
#include "tests/support/scripted_dialog.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quor::editor::testing {

using namespace resources;
using test::ShownMessage;

// A printer that writes down what it is asked to print; it can refuse to finish a job.
class RecordingPrinter final : public platform::PrinterContext {
public:
    // The log is borrowed and must outlive the printer. FakePrinters owns it, so the entries
    // remain readable after the device is gone.
    explicit RecordingPrinter(std::vector<std::string>& log) : log_(log) {}

    bool refuseEnd = false;

    [[nodiscard]] int dotsPerInchX() const override { return 300; }
    [[nodiscard]] int dotsPerInchY() const override { return 300; }
    [[nodiscard]] platform::PrintStatus startDocument(std::string_view name) override {
        log_.push_back("start " + std::string(name));
        return platform::PrintStatus::success();
    }
    // One entry is the position in dots and the text, such as "189,449 Meier".
    [[nodiscard]] platform::PrintStatus drawText(int x, int y, std::string_view text) override {
        log_.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
        return platform::PrintStatus::success();
    }
    [[nodiscard]] platform::PrintStatus endPage() override {
        log_.push_back("endPage");
        return platform::PrintStatus::success();
    }
    // The call is logged before the refusal is decided, so a failed job still shows "endDocument"
    // as its last entry.
    [[nodiscard]] platform::PrintStatus endDocument() override {
        log_.push_back("endDocument");
        return refuseEnd ? platform::PrintStatus::failure("Papierstau")
                         : platform::PrintStatus::success();
    }

private:
    std::vector<std::string>& log_;
};

// The desktop's printers: one recording printer, or none at all.
class FakePrinters final : public platform::PrinterSystem {
public:
    // When false, the default printer entry is empty, which is how the editor's printer device
    // learns that there is none.
    bool available = true;
    // Copied into each printer when it is created; a change afterwards does not reach a printer
    // that already exists.
    bool refuseEnd = false;
    std::vector<std::string> log;

    [[nodiscard]] std::string defaultPrinterEntry() override {
        return available ? "Formular,PDF,formular.pdf" : "";
    }
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view, std::string_view, std::string_view) override {
        auto printer = std::make_unique<RecordingPrinter>(log);
        printer->refuseEnd = refuseEnd;
        return printer;
    }
};

// The GiroCode window: writes down what it was to show, and answers as the user would.
class RecordingGiroCode final : public platform::GiroCodeViewer {
public:
    bool showGiroCode(const platform::GiroCodeContent& content) override {
        shown.push_back(content);
        return enterAsPaid;
    }
    std::vector<platform::GiroCodeContent> shown;
    // The user enters the payment as made.
    bool enterAsPaid = false;
};

// A template with the given recipient and, where given, other fields; texts are
// Windows-1252.
struct TemplateFields {
    // Tests fill these by position, so the order of the members is part of their use: {"Adler",
    // "12.5"} sets name and amount. Reordering them would silently move values into other fields.
    std::string_view name;
    std::string_view amount = {};
    std::string_view reference = {};
    values::DateNumber formDate = 0;
    std::string_view account = {};
    std::string_view bankCode = {};
    std::string_view bankName = {};
    std::string_view purpose = {};
    std::string_view payer = {};
    std::string_view payerAccount = {};
};

inline folder::TransferTemplate makeTemplate(const TemplateFields& fields) {
    folder::TransferTemplate record;
    record.setText(folder::TextField::recipientName, fields.name);
    record.setText(folder::TextField::recipientAccount, fields.account);
    record.setText(folder::TextField::bankCode, fields.bankCode);
    record.setText(folder::TextField::bankName, fields.bankName);
    record.setText(folder::TextField::purposeLine1, fields.purpose);
    record.setText(folder::TextField::referenceLine, fields.reference);
    record.setText(folder::TextField::payerName, fields.payer);
    record.setText(folder::TextField::payerAccount, fields.payerAccount);
    record.setFormDate(fields.formDate);
    record.setAmount(values::parseAmount(fields.amount).value);
    return record;
}

// "Name 00", "Name 01", ...: names that sort in the order they are numbered.
inline std::string numberedName(int i) {
    // The leading zero keeps text order equal to number order, "Name 09" before "Name 10". This
    // holds for 0 to 99; from 100 on the first character would no longer be a digit.
    return "Name " + std::string(1, static_cast<char>('0' + i / 10)) +
           std::string(1, static_cast<char>('0' + i % 10));
}

// An editor over a folder in memory, driven through the scripted dialog.
class EditorWorld {
public:
    static constexpr values::CalendarDay kToday{22, 12, 1993};

    // The context of a plain editor, for a test to add its own pieces to.
    [[nodiscard]] EditorContext baseContext() {
        // The context is built from this object's own members, so a test sees in `folderSaved` and
        // `templates` what the editor did to them.
        return EditorContext{templates, folderPath, folderSaved, layout, printer, clock};
    }

    void open() { openWith(baseContext()); }

    void openWith(const EditorContext& context) {
        printer.openPrinterDevice();
        editor = std::make_unique<TransferEditor>(context);
        dialog.open(*editor);
    }

    folder::TemplateCollection templates;
    std::string folderPath = "C:\\QUOR\\ORDNER_1.DAT";
    bool folderSaved = true;
    folder::PrintLayout layout = folder::defaultPrintLayout();
    FakePrinters printers;
    // Must stay below `printers`, from which it is constructed.
    printing::PrinterDevice printer{printers};
    values::FixedClock clock{kToday};
    test::ScriptedDialog dialog{transferEditorDialog()};
    // Declared last and therefore destroyed first, while the folder, printer, clock and dialog it
    // was connected to still exist.
    std::unique_ptr<TransferEditor> editor;
};

class EditorFixture : public ::testing::Test, public EditorWorld {
protected:
    void add(const TemplateFields& fields) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(templates.insert(makeTemplate(fields)).ok());
    }
    void addNumbered(int count) {
        for (int i = 0; i < count; ++i) {
            // The name needs a variable because TemplateFields holds only a view. The amount
            // carries the index as its decimals, 1.5 for index 5, so indexes 1 and 10 give the
            // same value.
            const std::string name = numberedName(i);
            add({name, "1." + std::to_string(i)});
        }
    }

    [[nodiscard]] std::string shown(int control) const { return dialog.text(control); }

    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> all;
        templates.forEach([&all](const folder::TransferTemplate& record) {
            all.emplace_back(record.recipientName());
        });
        return all;
    }

    [[nodiscard]] ShownMessage lastMessage() const {
        // Without any message an empty one is returned, so a test fails on its comparison instead
        // of reading from an empty list.
        return dialog.messages.empty() ? ShownMessage{} : dialog.messages.back();
    }
};

inline constexpr unsigned kNoteFlags = 0x30;
inline constexpr unsigned kQuestionFlags = 0x124;

} // namespace quor::editor::testing
