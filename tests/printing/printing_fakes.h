#pragma once

#include "platform/dialog.h"
#include "platform/printer.h"
#include "printing/print_job.h"
#include "resources/dialog_template.h"
#include "tests/support/scripted_dialog.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::printing::testing {

// Everything a printer device was asked to do, in order, as readable lines.
using CallLog = std::vector<std::string>;

// A printer that writes each call into a shared log; it can be told to refuse one step.
class RecordingPrinter final : public platform::PrinterContext {
public:
    enum class Step { none, startDocument, drawText, endPage, endDocument };

    RecordingPrinter(int dpiX, int dpiY, CallLog& log) : dpiX_(dpiX), dpiY_(dpiY), log_(log) {}

    Step refuse = Step::none;
    // Text of the failure status returned by the refused step; it has no effect while refuse is
    // none.
    std::string refusal = "Papierstau";
    // What the hand-over of a job says when it is not refused.
    platform::PrintStatus handedOver = platform::PrintStatus::success();

    [[nodiscard]] int dotsPerInchX() const override { return dpiX_; }
    [[nodiscard]] int dotsPerInchY() const override { return dpiY_; }

    [[nodiscard]] platform::PrintStatus startDocument(std::string_view name) override {
        // Logged before the outcome is decided, so a refused call still appears in the log. The
        // other steps follow the same order.
        log_.push_back("start " + std::string(name));
        return outcome(Step::startDocument);
    }
    [[nodiscard]] platform::PrintStatus drawText(int x, int y, std::string_view text) override {
        log_.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " [" +
                       std::string(text) + "]");
        return outcome(Step::drawText);
    }
    [[nodiscard]] platform::PrintStatus endPage() override {
        log_.push_back("endPage");
        return outcome(Step::endPage);
    }
    [[nodiscard]] platform::PrintStatus endDocument() override {
        log_.push_back("endDocument");
        // There are two ways to fail here: refusing the step gives the refusal text, otherwise
        // handedOver is returned as it is and may itself be a failure set by the test.
        return refuse == Step::endDocument ? outcome(Step::endDocument) : handedOver;
    }

private:
    platform::PrintStatus outcome(Step step) const {
        // The callers pass only real steps, so with refuse left at none nothing matches and every
        // step succeeds.
        return step == refuse ? platform::PrintStatus::failure(refusal)
                              : platform::PrintStatus::success();
    }

    int dpiX_;
    int dpiY_;
    CallLog& log_;
};

// A desktop with a configurable default-printer entry; opens recording printers.
class FakePrinterSystem final : public platform::PrinterSystem {
public:
    std::string entry;
    int dpiX = 300;
    int dpiY = 300;
    bool deviceAvailable = true;
    // Both this and handedOver are copied into a device when it is created. Changing them later
    // does not reach a printer that is already open; use lastDevice for that.
    RecordingPrinter::Step refuse = RecordingPrinter::Step::none;
    platform::PrintStatus handedOver = platform::PrintStatus::success();

    CallLog log;
    struct Request {
        std::string driver;
        std::string device;
        std::string port;
    };
    std::vector<Request> requests;
    // Not owned: the caller of createDevice owns the printer, so this pointer is valid only as
    // long as that caller keeps it. A failed createDevice leaves the earlier value in place.
    RecordingPrinter* lastDevice = nullptr;

    [[nodiscard]] std::string defaultPrinterEntry() override { return entry; }

    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driverName, std::string_view deviceName,
                 std::string_view port) override {
        // Recorded before the availability check, so attempts that yield no device are counted
        // too. The views are copied into strings because the request outlives the call.
        requests.push_back({std::string(driverName), std::string(deviceName), std::string(port)});
        if (!deviceAvailable) {
            return nullptr;
        }
        auto device = std::make_unique<RecordingPrinter>(dpiX, dpiY, log);
        device->refuse = refuse;
        device->handedOver = handedOver;
        lastDevice = device.get();
        return device;
    }
};

// The editor's side of a print job: a record to print, cursor changes logged.
class FakeForm final : public PrintableForm {
public:
    explicit FakeForm(CallLog& log) : log_(log) {}

    folder::TransferTemplate shown; // what the form's fields show
    folder::TransferTemplate workRecord;

    void setFormCursor(platform::CursorShape shape) override {
        log_.push_back(shape == platform::CursorShape::hourGlass ? "cursor wait" : "cursor arrow");
    }
    const folder::TransferTemplate& controlsToRecord() override {
        log_.push_back("controlsToRecord");
        workRecord = shown;
        return workRecord;
    }

private:
    CallLog& log_;
};

using test::ShownMessage;

// Answers each box at once with IDOK, so nothing blocks, and keeps text, caption and flags in the
// order shown.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    std::vector<ShownMessage> shown;

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        shown.push_back({std::string(text), std::string(caption), flags});
        return platform::IDOK;
    }
};

// The dialogs run on the one scripted dialog of the tests.
using test::ScriptedDialog;
using test::ScriptedRunner;

} // namespace quor::printing::testing
