#pragma once

#include "platform/dialog.h"
#include "platform/printer.h"
#include "printing/print_job.h"
#include "resources/dialog_template.h"

#include <charconv>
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
    std::string refusal = "Papierstau";
    // What the hand-over of a job says when it is not refused.
    platform::PrintStatus handedOver = platform::PrintStatus::success();

    [[nodiscard]] int dotsPerInchX() const override { return dpiX_; }
    [[nodiscard]] int dotsPerInchY() const override { return dpiY_; }

    [[nodiscard]] platform::PrintStatus startDocument(std::string_view name) override {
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
        return refuse == Step::endDocument ? outcome(Step::endDocument) : handedOver;
    }

private:
    platform::PrintStatus outcome(Step step) const {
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
    RecordingPrinter::Step refuse = RecordingPrinter::Step::none;
    platform::PrintStatus handedOver = platform::PrintStatus::success();

    CallLog log;
    struct Request {
        std::string driver;
        std::string device;
        std::string port;
    };
    std::vector<Request> requests;
    RecordingPrinter* lastDevice = nullptr;

    [[nodiscard]] std::string defaultPrinterEntry() override { return entry; }

    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driverName, std::string_view deviceName,
                 std::string_view port) override {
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

    TransferTemplate shown; // what the form's fields show
    TransferTemplate workRecord;

    void setFormCursor(platform::CursorShape shape) override {
        log_.push_back(shape == platform::CursorShape::hourGlass ? "cursor wait" : "cursor arrow");
    }
    const TransferTemplate& controlsToRecord() override {
        log_.push_back("controlsToRecord");
        workRecord = shown;
        return workRecord;
    }

private:
    CallLog& log_;
};

struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    std::vector<ShownMessage> shown;

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        shown.push_back({std::string(text), std::string(caption), flags});
        return platform::IDOK;
    }
};

// A dialog without a window: edits hold texts, integers are read as the desktop reads them
// (blanks in front, an optional minus sign, digits and nothing after them, within 16 bits).
class ScriptedDialog final : public platform::DialogControls {
public:
    std::map<int, std::string> texts;
    std::vector<ShownMessage> messages;
    std::optional<int> ended;

    void setCaption(std::string_view) override {}
    void setItemText(int control, std::string_view text) override {
        texts[control] = std::string(text);
    }
    [[nodiscard]] std::string itemText(int control, std::size_t bufferSize) const override {
        const auto found = texts.find(control);
        if (found == texts.end() || bufferSize == 0) {
            return {};
        }
        return found->second.substr(0, bufferSize - 1);
    }
    void setItemInt(int control, int value, bool) override {
        texts[control] = std::to_string(value);
    }
    [[nodiscard]] std::optional<int> itemInt(int control, bool isSigned) const override {
        const auto found = texts.find(control);
        std::string_view text = found != texts.end() ? std::string_view(found->second) : "";
        while (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        long value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc{} || stop != end) {
            return std::nullopt;
        }
        const long low = isSigned ? -32768 : 0;
        const long high = isSigned ? 32767 : 65535;
        if (value < low || value > high) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    std::map<int, bool> checked;

    void checkRadioButton(int first, int last, int checkedButton) override {
        for (int button = first; button <= last; ++button) {
            checked[button] = button == checkedButton;
        }
    }
    void checkButton(int control, bool on) override { checked[control] = on; }
    [[nodiscard]] bool isButtonChecked(int control) const override {
        const auto found = checked.find(control);
        return found != checked.end() && found->second;
    }
    void setScrollRange(int, int, int, bool) override {}
    void setScrollPos(int, int, bool) override {}
    int focused = 0; // the control last given the focus
    void setFocus(int control) override { focused = control; }
    void setCursor(platform::CursorShape) override {}
    void messageBeep() override {}
    void endDialog(int result) override { ended = result; }
    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        messages.push_back({std::string(text), std::string(caption), flags});
        return platform::IDOK;
    }
};

// Runs a dialog on a ScriptedDialog: set-up, then each user action until the dialog ends.
class ScriptedRunner final : public platform::DialogRunner {
public:
    using Action = std::function<void(ScriptedDialog&, platform::DialogHandler&)>;

    std::vector<Action> actions;
    ScriptedDialog dialog;
    std::string ranTemplate;
    std::size_t actionsRun = 0;

    int runModal(const resources::DialogTemplate& layout,
                 platform::DialogHandler& handler) override {
        ranTemplate = std::string(layout.name);
        handler.setup(dialog);
        for (const Action& action : actions) {
            if (dialog.ended) {
                break;
            }
            action(dialog, handler);
            ++actionsRun;
        }
        return dialog.ended.value_or(0);
    }

    static Action type(int control, std::string text) {
        return [control, text](ScriptedDialog& shown, platform::DialogHandler&) {
            shown.texts[control] = text;
        };
    }
    static Action click(int control) {
        return [control](ScriptedDialog& shown, platform::DialogHandler& handler) {
            handler.notify(shown, {control, platform::Notification::clicked, 0, 0});
        };
    }
};

} // namespace quor::printing::testing
