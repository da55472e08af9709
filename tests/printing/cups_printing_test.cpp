// Printing through a real CUPS scheduler of the test's own (scripts/cups-test-server.sh) with a
// CUPS-PDF queue as the default destination. The system's scheduler is never addressed: CUPS is
// pointed at the private scheduler's socket before the first CUPS call of the program.
#include "pdf_readback.h"
#include "platform/qt/printing/qt_printer.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "printing/test_page.h"
#include "printing_fakes.h"
#include "qt_test_environment.h"
#include "sample_form.h"
#include "test_scheduler.h"

#include <chrono>
#include <cstdlib>
#include <cups/cups.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quor::printing {
namespace {

namespace fs = std::filesystem;
using testing::shellQuoted;

constexpr const char* kQueue = "QuorPDF";

class CupsPrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scheduler.create("quor-cups");
        pointCupsAtScheduler();
        setenv("HOME", (scheduler.directory / "home").c_str(), 1); // no lpoptions of the user's
        setenv("XDG_CONFIG_HOME", (scheduler.directory / "config").c_str(), 1); // no desktop.ini
    }

    static void TearDownTestSuite() { scheduler.remove(); }

    static void pointCupsAtScheduler() {
        if (scheduler.running) {
            setenv("CUPS_SERVER", scheduler.socket.c_str(), 1);
            cupsSetServer(scheduler.socket.c_str());
        }
    }

    static void startScheduler() {
        scheduler.start();
        pointCupsAtScheduler();
    }

    static void stopScheduler() { scheduler.stop(); }

    void SetUp() override {
        if (!scheduler.skipReason.empty()) {
            GTEST_SKIP() << scheduler.skipReason;
        }
        ASSERT_TRUE(scheduler.failure.empty()) << scheduler.failure;
        ASSERT_TRUE(testing::popplerAvailable()) << "pdfinfo (poppler-utils) needed";
    }

    static void queueCommand(const std::string& command) {
        const testing::CommandResult done = testing::runCommand(command + " 2>&1");
        ASSERT_EQ(done.status, 0) << command << ": " << done.output;
    }

    static std::set<fs::path> outputFiles() {
        std::set<fs::path> files;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(scheduler.directory / "pdf")) {
            if (entry.path().extension() == ".pdf") {
                files.insert(entry.path());
            }
        }
        return files;
    }

    // Waits until every job of the queue has ended; the state of the newest one.
    static std::optional<ipp_jstate_t> waitForJobs() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            cups_job_t* jobs = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
            bool pending = false;
            std::optional<ipp_jstate_t> newest;
            int newestId = 0;
            for (int i = 0; i < count; ++i) {
                pending = pending || jobs[i].state < IPP_JSTATE_CANCELED;
                if (jobs[i].id > newestId) {
                    newestId = jobs[i].id;
                    newest = jobs[i].state;
                }
            }
            cupsFreeJobs(count, jobs);
            if (count > 0 && !pending) {
                return newest;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    PrintJobResult printForm() {
        form.shown = testing::fullRecord();
        return runPrintJob(printer, folder::defaultPrintLayout(), form, owner);
    }

    inline static testing::TestScheduler scheduler;

    platform::qt::QtPrinterSystem printers;
    PrinterDevice printer{printers};
    testing::CallLog log;
    testing::FakeForm form{log};
    testing::RecordingMessageBoxes owner;
};

TEST_F(CupsPrinting, DefaultDestinationGetsOnePage) {
    EXPECT_EQ(printers.defaultPrinterEntry(), "QuorPDF,CUPS,QuorPDF");
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    EXPECT_GT(printer.deviceHandle()->dotsPerInchX(), 0);

    const std::set<fs::path> before = outputFiles();
    const PrintJobResult result = printForm();
    EXPECT_TRUE(result.reachedDevice) << result.reason;
    EXPECT_TRUE(owner.shown.empty());

    EXPECT_EQ(waitForJobs(), IPP_JSTATE_COMPLETED);
    std::set<fs::path> written;
    for (const fs::path& file : outputFiles()) {
        if (before.count(file) == 0) {
            written.insert(file);
        }
    }
    ASSERT_EQ(written.size(), 1U) << "the queue wrote no PDF or more than one";
    const fs::path output = *written.begin();
    EXPECT_EQ(testing::pdfPageCount(output), 1);
    // The queue draws the texts anew in fonts of its own that pdftotext cannot spell out; the
    // texts themselves are checked on the PDF printer. Here the page must not be blank.
    const std::string text =
        testing::commandOutput("pdftotext " + shellQuoted(output.string()) + " - 2>/dev/null")
            .value_or("");
    EXPECT_NE(text.find_first_not_of(" \n\f"), std::string::npos) << "a blank page";
}

TEST_F(CupsPrinting, QueueThatTakesNoJobsIsReported) {
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    queueCommand(std::string("cupsreject ") + kQueue);
    const PrintJobResult result = printForm();
    queueCommand(std::string("cupsaccept ") + kQueue);

    EXPECT_FALSE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::refused);
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text, "Der Druckauftrag wurde vom Drucker abgelehnt: Die "
                                   "Warteschlange \"QuorPDF\" nimmt keine Auftr\xE4ge an.");
    EXPECT_EQ(owner.shown[0].caption, "Drucken");
}

TEST_F(CupsPrinting, JobTheSchedulerRefusesIsReported) {
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    // The queue answers questions but takes no job from this user: the refusal comes only with
    // the hand-over of the finished document.
    const char* user = cupsUser();
    queueCommand(std::string("lpadmin -p ") + kQueue + " -u deny:" + shellQuoted(user));
    const PrintJobResult result = printForm();
    queueCommand(std::string("lpadmin -p ") + kQueue + " -u allow:all");

    EXPECT_FALSE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::refused);
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text.rfind("Der Druckauftrag wurde vom Drucker abgelehnt: Der "
                                        "Drucker \"QuorPDF\" meldet: ",
                                        0),
              0U)
        << owner.shown[0].text;
}

struct HoldBackCase {
    const char* name;
    std::string holdBack; // makes the spooler keep the next job
    std::string release;  // undoes it; the kept job then ends in `finalState`
    ipp_jstate_t finalState;
};

TEST_F(CupsPrinting, JobTheSpoolerKeepsCountsAndTheUserIsTold) {
    const std::string queue = kQueue;
    const HoldBackCase cases[] = {
        {"stopped queue", "cupsdisable " + queue, "cupsenable " + queue, IPP_JSTATE_COMPLETED},
        {"held job", "lpadmin -p " + queue + " -o job-hold-until-default=indefinite",
         "lpadmin -p " + queue + " -R job-hold-until-default && cancel -a " + queue,
         IPP_JSTATE_CANCELED},
    };
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    for (const HoldBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner.shown.clear();
        queueCommand(c.holdBack);
        const PrintJobResult result = printForm();
        queueCommand(c.release);

        // It reached the spooler, so the editor counts it.
        EXPECT_TRUE(result.reachedDevice) << result.reason;
        EXPECT_EQ(result.failure, PrintFailure::none);
        ASSERT_EQ(owner.shown.size(), 1U);
        EXPECT_EQ(owner.shown[0].text,
                  "Der Drucker \x84QuorPDF\x93 ist angehalten. Der Auftrag wartet und wird "
                  "gedruckt, sobald der Drucker wieder bereit ist.");
        EXPECT_EQ(owner.shown[0].caption, "Drucken");
        EXPECT_EQ(waitForJobs(), c.finalState);
    }
}

TEST_F(CupsPrinting, SchedulerThatHasGoneAwayIsToldAsSuch) {
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    stopScheduler();
    const PrintJobResult result = printForm();
    startScheduler();
    ASSERT_TRUE(scheduler.running) << scheduler.failure;

    EXPECT_FALSE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::serviceUnreachable);
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text,
              "Der Druckdienst ist nicht erreichbar. Das Formular wurde nicht gedruckt.");
}

// The form view draws the queue's printable area within the sheet, the unprintable margin up
// and left of the printer's origin: the margins are the queue's own, as CUPS itself reports
// them.
TEST_F(CupsPrinting, PageGeometryIsTheQueuesImageableArea) {
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    const std::optional<platform::PageGeometry> page = printer.deviceHandle()->pageGeometry();
    ASSERT_TRUE(page.has_value());
    const int dpi = printer.deviceHandle()->dotsPerInchX();
    EXPECT_GT(page->paperWidth, 0);
    EXPECT_GE(page->printableLeft, 0);
    EXPECT_GE(page->printableTop, 0);
    EXPECT_LE(page->printableLeft + page->printableWidth, page->paperWidth);
    EXPECT_LE(page->printableTop + page->printableHeight, page->paperHeight);

    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, kQueue, nullptr);
    ASSERT_NE(dest, nullptr);
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    cups_size_t media{};
    const bool known =
        info != nullptr && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &media) != 0;
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    ASSERT_TRUE(known) << "the queue names no default paper";
    // Hundredths of a millimetre to dots, within a dot or two of Qt's rounding.
    const auto dots = [dpi](int hundredths) { return hundredths * dpi / 2540.0; };
    EXPECT_NEAR(page->printableLeft, dots(media.left), 2.0);
    EXPECT_NEAR(page->printableTop, dots(media.top), 2.0);
}

} // namespace
} // namespace quor::printing
