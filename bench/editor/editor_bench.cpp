// The transfer editor's speed: one keystroke in the invoice amount (221) through to the new
// transfer amount (255), in the scripted dialog and in the real Qt dialog side by side; and a
// search through a full folder of 16380 templates that finds nothing, against the plain search
// that makes and tests every text, a scan of the folder's bytes and the jump to a recipient over
// the same folder.
#include "bench/goal_report.h"
#include "editor/template_search.h"
#include "editor/transfer_editor.h"
#include "resources/editor/editor_dialog.h"
#include "tests/support/scripted_dialog.h"
#include "values/amount_text.h"

#ifdef QUOR_BENCH_QT
#include "platform/qt/editor/transfer_editor_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#endif

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace quor;
using resources::kEditorAmountEdit;
using resources::kEditorInvoiceAmountEdit;
using resources::kEditorSearchButton;
using resources::kEditorSearchEdit;

// No printer: the benchmarks print nothing.
class NoPrinters final : public platform::PrinterSystem {
public:
    std::string defaultPrinterEntry() override { return {}; }
    std::unique_ptr<platform::PrinterContext> createDevice(std::string_view, std::string_view,
                                                           std::string_view) override {
        return nullptr;
    }
};

// A folder of `count` filled-in templates with names in collection order. Dates and amounts
// repeat (27 dates, 1000 amounts) unless every template is to have its own.
enum class Values : std::uint8_t { repeating, distinct };

quor::folder::TemplateCollection filledFolder(int count, Values values = Values::repeating) {
    quor::folder::TemplateCollection templates(static_cast<std::int16_t>(count), 200);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<quor::folder::TransferTemplate>();
        const std::string number = std::to_string(100000 + i).substr(1);
        record->setText(quor::folder::TextField::recipientName, "Empf\xE4nger " + number);
        record->setText(quor::folder::TextField::recipientAccount, "12345" + number);
        record->setText(quor::folder::TextField::bankCode, "37050198");
        record->setText(quor::folder::TextField::bankName, "Stadtsparkasse K\xF6ln");
        record->setText(quor::folder::TextField::purposeLine1, "Kundennummer " + number);
        record->setText(quor::folder::TextField::referenceLine, "Rechnung Nr. ");
        record->setText(quor::folder::TextField::payerName, "Erika Mustermann");
        record->setText(quor::folder::TextField::payerAccount, "7654321");
        if (values == Values::repeating) {
            record->setFormDate(19930201 + i % 27);
            record->setAmount(quor::values::parseAmount(std::to_string(i % 1000) + ".25").value);
        } else {
            record->setFormDate(quor::values::packDate(static_cast<std::uint16_t>(1 + i % 28),
                                                       static_cast<std::uint16_t>(1 + i / 28 % 12),
                                                       static_cast<std::uint16_t>(1981 + i / 336)));
            record->setAmount(quor::values::parseAmount(std::to_string(i) + ".25").value);
        }
        (void)templates.append(std::move(record));
    }
    return templates;
}

// The editor over a folder, with everything it needs.
struct Workbench {
    explicit Workbench(int count, Values values = Values::repeating)
        : templates(filledFolder(count, values)) {}

    editor::EditorContext context() {
        return {templates, "/home/anna/ORDNER_1.DAT", folderSaved, layout, printer, clock};
    }

    quor::folder::TemplateCollection templates;
    bool folderSaved = true;
    quor::folder::PrintLayout layout = quor::folder::defaultPrintLayout();
    NoPrinters printers;
    printing::PrinterDevice printer{printers};
    quor::values::FixedClock clock{{22, 12, 1993}};
};

void BM_KeystrokeInAmountScripted(benchmark::State& state) {
    Workbench bench(100);
    editor::TransferEditor editor(bench.context());
    test::ScriptedDialog dialog(resources::transferEditorDialog());
    dialog.open(editor);
    dialog.type(kEditorInvoiceAmountEdit, "100");
    bool typed = false;
    for (auto _ : state) {
        // A digit, then its deletion: the text goes to and fro between 1005 and 100.
        if (typed) {
            dialog.backspace(kEditorInvoiceAmountEdit);
        } else {
            dialog.type(kEditorInvoiceAmountEdit, "5");
        }
        typed = !typed;
        benchmark::DoNotOptimize(dialog.text(kEditorAmountEdit));
    }
    if (dialog.text(kEditorAmountEdit) != "100.00" && dialog.text(kEditorAmountEdit) != "1005.00") {
        state.SkipWithError("255 does not follow 221");
    }
}
BENCHMARK(BM_KeystrokeInAmountScripted);

#ifdef QUOR_BENCH_QT
void sendKey(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The same keystrokes as key events to the real line edit; each iteration also lets the event
// loop paint what changed.
void BM_KeystrokeInAmountQt(benchmark::State& state) {
    Workbench bench(100);
    editor::TransferEditor editor(bench.context());
    const std::unique_ptr<platform::qt::QtDialog> dialog =
        platform::qt::makeTransferEditorDialog(editor, nullptr);
    dialog->setup();
    dialog->window().show();
    QApplication::processEvents();
    QWidget* amount = dialog->control(kEditorInvoiceAmountEdit);
    amount->setFocus();
    for (const char c : std::string("100")) {
        sendKey(amount, Qt::Key_0 + (c - '0'), QString(QLatin1Char(c)));
    }
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            sendKey(amount, Qt::Key_Backspace, {});
        } else {
            sendKey(amount, Qt::Key_5, QStringLiteral("5"));
        }
        typed = !typed;
        benchmark::DoNotOptimize(dialog->itemText(kEditorAmountEdit, 16));
        QApplication::processEvents();
    }
    const std::string shown = dialog->itemText(kEditorAmountEdit, 16);
    if (shown != "100.00" && shown != "1005.00") {
        state.SkipWithError("255 does not follow 221");
    }
}
BENCHMARK(BM_KeystrokeInAmountQt);
#endif

// From the first template through all 16379 after it, without a hit: the longest search.
void searchNothing(benchmark::State& state, std::string_view text,
                   Values values = Values::repeating, bool sepaAccounts = false) {
    Workbench bench(quor::folder::TemplateCollection::maxCount, values);
    for (int i = 0; sepaAccounts && i < bench.templates.count(); ++i) {
        const std::string number = std::to_string(1000000000 + i);
        (void)bench.templates.sepa().setAccounts(
            bench.templates.at(i),
            {"DE8937040044" + number, "COBADEFFXXX", "DE02120300000000202051"});
    }
    editor::TransferEditor editor(bench.context());
    test::ScriptedDialog dialog(resources::transferEditorDialog());
    dialog.open(editor);
    dialog.paste(kEditorSearchEdit, text);
    for (auto _ : state) {
        dialog.click(kEditorSearchButton);
        state.PauseTiming();
        dialog.messages.clear();
        dialog.cursors.clear();
        dialog.notifications.clear();
        state.ResumeTiming();
    }
    if (editor.currentIndex() != 0) {
        state.SkipWithError("the search found something");
    }
    state.counters["templates"] = quor::folder::TemplateCollection::maxCount;
}

// Letters cannot be in date or amount texts, so these are not made.
void BM_SearchNothingLetters(benchmark::State& state) {
    searchNothing(state, "Zzyzx");
}
BENCHMARK(BM_SearchNothingLetters)->Unit(benchmark::kMillisecond);

// Digits are looked for in the date and amount texts of every template too.
void BM_SearchNothingDigits(benchmark::State& state) {
    searchNothing(state, "99999.99");
}
BENCHMARK(BM_SearchNothingDigits)->Unit(benchmark::kMillisecond);

// Every template with a date and an amount of its own: no text is tested twice.
void BM_SearchNothingDigitsDistinct(benchmark::State& state) {
    searchNothing(state, "99999.99", Values::distinct);
}
BENCHMARK(BM_SearchNothingDigitsDistinct)->Unit(benchmark::kMillisecond);

// Every template with SEPA accounts, which are searched too.
void BM_SearchNothingDigitsSepa(benchmark::State& state) {
    searchNothing(state, "99999.99", Values::repeating, true);
}
BENCHMARK(BM_SearchNothingDigitsSepa)->Unit(benchmark::kMillisecond);

void BM_SearchNothingLettersSepa(benchmark::State& state) {
    searchNothing(state, "Zzyzx", Values::repeating, true);
}
BENCHMARK(BM_SearchNothingLettersSepa)->Unit(benchmark::kMillisecond);

// The plain search over the same folder: every text made and tested with fieldContains.
void searchNothingPlain(benchmark::State& state, std::string_view text) {
    const quor::folder::TemplateCollection templates =
        filledFolder(quor::folder::TemplateCollection::maxCount);
    for (auto _ : state) {
        bool found = false;
        for (int i = 1; i < templates.count() && !found; ++i) {
            found = editor::templateContainsPlain(*templates.at(i), text);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(searchNothingPlain, Letters, "Zzyzx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchNothingPlain, Digits, "99999.99")->Unit(benchmark::kMillisecond);

// What memory speed allows: every byte of every template after the first looked at once.
void BM_ScanFolderBytes(benchmark::State& state) {
    const quor::folder::TemplateCollection templates =
        filledFolder(quor::folder::TemplateCollection::maxCount);
    for (auto _ : state) {
        std::uint64_t folded = 0;
        for (int i = 1; i < templates.count(); ++i) {
            const quor::folder::TransferTemplate::Bytes& bytes = templates.at(i)->bytes();
            for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data() + at, sizeof word);
                folded ^= word;
            }
        }
        benchmark::DoNotOptimize(folded);
    }
}
BENCHMARK(BM_ScanFolderBytes)->Unit(benchmark::kMillisecond);

// The peer: a jump to the last recipient over the same folder compares every name once.
void BM_JumpToLastRecipient(benchmark::State& state) {
    Workbench bench(quor::folder::TemplateCollection::maxCount);
    editor::TransferEditor editor(bench.context());
    test::ScriptedDialog dialog(resources::transferEditorDialog());
    dialog.open(editor);
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            dialog.backspace(resources::kEditorRecipientJumpEdit);
        } else {
            dialog.type(resources::kEditorRecipientJumpEdit, "z");
        }
        typed = !typed;
    }
}
BENCHMARK(BM_JumpToLastRecipient)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
#ifdef QUOR_BENCH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#endif
    return quor::bench::runWithGoals(
        argc, argv,
        {{"search letters", "BM_SearchNothingLetters", "", 1.0},
         {"search digits", "BM_SearchNothingDigits", "", 1.0},
         {"search digits, every value distinct", "BM_SearchNothingDigitsDistinct", "", -1},
         {"search letters, SEPA accounts everywhere", "BM_SearchNothingLettersSepa", "", -1},
         {"search digits, SEPA accounts everywhere", "BM_SearchNothingDigitsSepa", "", -1},
         {"search letters / plain search", "BM_SearchNothingLetters", "searchNothingPlain/Letters",
          -1},
         {"search digits / plain search", "BM_SearchNothingDigits", "searchNothingPlain/Digits",
          -1},
         {"search letters / byte scan", "BM_SearchNothingLetters", "BM_ScanFolderBytes", -1},
         {"search digits / byte scan", "BM_SearchNothingDigits", "BM_ScanFolderBytes", -1}});
}
