// The test page printed into a PDF file and read back like a user reads it off a real form:
// the calibration loop settles in one round for both targets of the readings, and the reading
// scales stand clear of every field box and every text on both forms.
#include "forms/builtin_forms.h"
#include "pdf_readback.h"
#include "platform/qt/printing/qt_printer.h"
#include "platform/windows1252.h"
#include "printing/correction_dialogs.h"
#include "printing/sepa_print.h"
#include "printing/test_page.h"
#include "printing_fakes.h"
#include "qt_test_environment.h"
#include "resources/forms/form_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::printing {

using folder::defaultPrintLayout;
using folder::PrintLayout;
namespace {

namespace fs = std::filesystem;
using forms::ScaleAxis;
using forms::ScaleMark;
using testing::PdfWord;
using testing::ScriptedRunner;
namespace res = resources;

constexpr double kPointsPerTenth = 72.0 / 254.0;

// A rectangle in tenths of a millimetre from the page's corner (the PDF printer's origin).
struct Area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    [[nodiscard]] bool overlaps(const Area& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Area areaOf(const PdfWord& word) {
    return {word.xMin / kPointsPerTenth, word.yMin / kPointsPerTenth, word.xMax / kPointsPerTenth,
            word.yMax / kPointsPerTenth};
}

// The scales' numbers and signs are the page's smallest words (1.4 mm cells); captions, ruler
// numbers and field texts are larger.
bool isScaleWord(const PdfWord& word) {
    const Area area = areaOf(word);
    return area.bottom - area.top < 19;
}

struct FormCase {
    const char* name;
    const forms::FormDescription& form;
    bool sepa;
};

const std::vector<FormCase>& formCases() {
    static const std::vector<FormCase> cases = {{"classic", forms::classicForm(), false},
                                                {"SEPA", forms::sepaForm(), true}};
    return cases;
}

class TestPageOnPaper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
        directory = testing::scratchDirectory() / "test-page";
        fs::create_directories(directory);
    }

    // Prints one test page of the form with the sample texts and reads its words back.
    std::vector<PdfWord> printTestPage(const FormCase& form, const PrintLayout& layout,
                                       const forms::PrinterCorrection& correction) {
        const fs::path pdf = directory / ("page-" + std::to_string(++pages) + ".pdf");
        testing::nameDefaultPdfPrinter(pdf);
        platform::qt::QtPrinterSystem printers;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        fs::remove(testing::desktopIni());
        EXPECT_NE(printer.deviceHandle(), nullptr);
        if (printer.deviceHandle() == nullptr) {
            return {};
        }
        printer.setCorrection(correction);
        const folder::SepaAccounts accounts = sampleSepaAccounts();
        testing::RecordingMessageBoxes owner;
        const PrintJobResult job = runTestPrint(printer, layout, form.form, sampleFormRecord(),
                                                form.sepa ? &accounts : nullptr, owner);
        EXPECT_TRUE(job.reachedDevice);
        EXPECT_TRUE(owner.shown.empty());
        std::optional<std::vector<PdfWord>> words = testing::pdfWords(pdf);
        EXPECT_TRUE(words.has_value()) << pdf;
        return words.value_or(std::vector<PdfWord>{});
    }

    fs::path directory;
    int pages = 0;
};

// What a user reads at one scale of the page, where the real form's edge lies at `realEdge`
// (tenths from the page's corner along the scale), to the scale's half millimetre: found from
// the printed words alone. The scale is looked for within 15 mm of where the form's
// description puts it for a form at the page's corner; nothing when it is not there.
std::optional<double> readScale(const std::vector<PdfWord>& words, const forms::ReadingScale& scale,
                                bool horizontal, double realEdge) {
    const auto along = [&](const Area& a) {
        return horizontal ? (a.left + a.right) / 2 : a.top + 7; // the cell is 1.4 mm high
    };
    const auto acrossOf = [&](const Area& a) {
        return horizontal ? (a.top + a.bottom) / 2 : (a.left + a.right) / 2;
    };
    // The zero: the "0" nearest to the scale's nominal place.
    const PdfWord* zero = nullptr;
    double nearest = 150;
    for (const PdfWord& word : words) {
        if (word.text != "0" || !isScaleWord(word)) {
            continue;
        }
        const Area a = areaOf(word);
        const double distance = std::hypot(along(a) - scale.edge, acrossOf(a) - scale.across);
        if (distance < nearest) {
            nearest = distance;
            zero = &word;
        }
    }
    if (zero == nullptr) {
        return std::nullopt;
    }
    const double zeroAt = along(areaOf(*zero));
    const double zeroAcross = acrossOf(areaOf(*zero));
    // A word of the scale `mm` millimetres from the zero (negative: towards "-").
    const auto onScale = [&](const std::string& text, double mm, double tolerance) {
        for (const PdfWord& word : words) {
            const Area a = areaOf(word);
            if (word.text == text && isScaleWord(word) &&
                std::abs(along(a) - (zeroAt + mm * 10)) < tolerance &&
                std::abs(acrossOf(a) - zeroAcross) < 80) {
                return true;
            }
        }
        return false;
    };
    // "+" lies right of or below the zero: plus means the print has to go right or down.
    if (!onScale("+", 11.5, 5) || !onScale("-", -11.5, 5)) {
        return std::nullopt;
    }
    const double reading = std::round((realEdge - zeroAt) / 10 * 2) / 2;
    if (std::abs(reading) > 10) {
        return std::nullopt;
    }
    // The number at the whole millimetre that the user sees next to the edge.
    const double whole = std::trunc(reading);
    if (!onScale(std::to_string(static_cast<int>(std::abs(whole))), whole, 3)) {
        return std::nullopt;
    }
    return reading;
}

// The four readings as the user types them into the dialog ("+3,0").
std::string typed(double millimetres) {
    char text[16];
    std::snprintf(text, sizeof text, "%+.1f", millimetres);
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

struct Readings {
    std::optional<double> topLeftX;
    std::optional<double> topLeftY;
    std::optional<double> bottomRightX;
    std::optional<double> bottomRightY;
};

// The readings with the real form's corner at `formAt` (tenths from the page's corner).
Readings readAll(const std::vector<PdfWord>& words, const forms::FormDescription& form,
                 double formX, double formY) {
    const auto read = [&](ScaleMark mark, ScaleAxis axis) {
        const forms::ReadingScale& scale = form.scale(mark, axis);
        const bool horizontal = axis == ScaleAxis::x;
        return readScale(words, scale, horizontal, scale.edge + (horizontal ? formX : formY));
    };
    return {read(ScaleMark::topLeft, ScaleAxis::x), read(ScaleMark::topLeft, ScaleAxis::y),
            read(ScaleMark::bottomRight, ScaleAxis::x), read(ScaleMark::bottomRight, ScaleAxis::y)};
}

void expectReadings(const Readings& readings, double x, double y) {
    EXPECT_EQ(readings.topLeftX, x) << "top-left X";
    EXPECT_EQ(readings.topLeftY, y) << "top-left Y";
    EXPECT_EQ(readings.bottomRightX, x) << "bottom-right X";
    EXPECT_EQ(readings.bottomRightY, y) << "bottom-right Y";
}

// A form lying 3.0 mm right of and 2.0 mm above where a new folder prints: the first test page
// reads +3,0 / -2,0 at both marks; entered into the folder or into the printer correction,
// the next page reads 0 / 0 and the texts stand in the real form's boxes.
TEST_F(TestPageOnPaper, TheCalibrationLoopSettlesInOneRoundForBothTargets) {
    constexpr double kFormX = 30;
    constexpr double kFormY = -20;
    for (const FormCase& form : formCases()) {
        for (const bool intoPrinter : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (intoPrinter ? ", printer" : ", folder"));
            PrintLayout layout =
                form.sepa ? layoutForForm(form.form, defaultPrintLayout()) : defaultPrintLayout();
            forms::PrinterCorrection correction;
            const Readings first =
                readAll(printTestPage(form, layout, correction), form.form, kFormX, kFormY);
            expectReadings(first, 3.0, -2.0);
            if (!first.topLeftX || !first.topLeftY || !first.bottomRightX || !first.bottomRightY) {
                continue;
            }

            bool folderSaved = true;
            const ReadingFrame frame = testPageReadingFrame(layout, form.form);
            TestPrintReadingsDialog dialog(
                {layout, folderSaved, correction, frame.corner, frame.width, frame.height});
            ScriptedRunner runner;
            runner.actions = {
                ScriptedRunner::retype(res::kReadingTopLeftXEdit, typed(*first.topLeftX)),
                ScriptedRunner::retype(res::kReadingTopLeftYEdit, typed(*first.topLeftY)),
                ScriptedRunner::retype(res::kReadingBottomRightXEdit, typed(*first.bottomRightX)),
                ScriptedRunner::retype(res::kReadingBottomRightYEdit, typed(*first.bottomRightY)),
                ScriptedRunner::click(intoPrinter ? res::kReadingIntoPrinterRadio
                                                  : res::kReadingIntoFolderRadio),
                ScriptedRunner::click(1)};
            ASSERT_EQ(runner.runModal(res::testPrintReadingsDialog(), dialog), platform::kDialogOk);
            EXPECT_EQ(folderSaved, intoPrinter);

            const std::vector<PdfWord> second = printTestPage(form, layout, correction);
            expectReadings(readAll(second, form.form, kFormX, kFormY), 0.0, 0.0);
            // Every text of the sample form inside its box of the real form.
            const folder::TransferTemplate record = sampleFormRecord();
            const folder::SepaAccounts accounts = sampleSepaAccounts();
            for (const folder::FormField field : folder::kFormFields) {
                const forms::FormBox* box = form.form.boxOf(field);
                const std::string text = form.sepa ? sepaPrintedText(record, accounts, field)
                                                   : printedFieldText(record, field);
                if (box == nullptr || text.empty()) {
                    continue;
                }
                const std::string firstWord =
                    platform::windows1252ToUtf8(text.substr(0, text.find(' ')));
                // Within half a dot and the glyphs' reach past their cells; the line's cell
                // ends at the box's bottom edge, its descenders a little below.
                const Area real{box->x + kFormX - 1.5, box->y + kFormY,
                                box->x + box->width + kFormX + 1.5,
                                box->y + box->height + kFormY + 6};
                bool inside = false;
                for (const PdfWord& word : second) {
                    const Area at = areaOf(word);
                    inside = inside || (word.text == firstWord && at.left >= real.left &&
                                        at.right <= real.right && at.top >= real.top &&
                                        at.bottom <= real.bottom);
                }
                EXPECT_TRUE(inside) << firstWord;
            }
        }
    }
}

// Each number and sign of the four scales stands clear of every box a field prints in, of
// every other text on the page (captions, texts, ruler numbers) and of the other scales.
TEST_F(TestPageOnPaper, TheScalesNumbersStandClearOfEveryFieldBoxAndText) {
    for (const FormCase& form : formCases()) {
        SCOPED_TRACE(form.name);
        const PrintLayout layout =
            form.sepa ? layoutForForm(form.form, defaultPrintLayout()) : defaultPrintLayout();
        const std::vector<PdfWord> words = printTestPage(form, layout, {});
        std::vector<const PdfWord*> scale;
        std::vector<const PdfWord*> others;
        for (const PdfWord& word : words) {
            (isScaleWord(word) ? scale : others).push_back(&word);
        }
        // 21 numbers and two signs on each of the four scales, each a word of its own.
        EXPECT_EQ(scale.size(), 4U * 23U);
        for (std::size_t i = 0; i < scale.size(); ++i) {
            const Area at = areaOf(*scale[i]);
            for (const forms::FormBox& box : form.form.boxes) {
                const bool fieldBox = std::any_of(
                    form.form.fields.begin(), form.form.fields.end(),
                    [&](const forms::FieldPlacement& placement) {
                        return placement.box && &form.form.boxes[*placement.box] == &box;
                    });
                EXPECT_FALSE(fieldBox &&
                             at.overlaps({static_cast<double>(box.x), static_cast<double>(box.y),
                                          static_cast<double>(box.x + box.width),
                                          static_cast<double>(box.y + box.height)}))
                    << "\"" << scale[i]->text << "\" in the box " << box.id;
            }
            for (const PdfWord* other : others) {
                EXPECT_FALSE(at.overlaps(areaOf(*other)))
                    << "\"" << scale[i]->text << "\" over \"" << other->text << "\"";
            }
            for (std::size_t j = i + 1; j < scale.size(); ++j) {
                EXPECT_FALSE(at.overlaps(areaOf(*scale[j])))
                    << "\"" << scale[i]->text << "\" over \"" << scale[j]->text << "\"";
            }
        }
        // The scales are where a user reads them: a form exactly at the page's corner reads 0.
        expectReadings(readAll(words, form.form, 0, 0), 0.0, 0.0);
    }
}

} // namespace
} // namespace quor::printing
