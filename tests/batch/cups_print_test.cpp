// print through a CUPS scheduler of the test's own (scripts/cups-test-server.sh), and what the
// built program says once that scheduler has gone: the editor's words for an unreachable print
// service, whether the queue came from --printer or from the service's default destination.
#include "../printing/pdf_readback.h"
#include "../printing/test_scheduler.h"
#include "batch_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace quor::batch::testing {
namespace {

class CupsPrinting : public BatchFixture {
protected:
    static void SetUpTestSuite() {
        scheduler.create("quor-batch-cups");
        if (scheduler.running) {
            // The program run as a subprocess inherits these: the private scheduler, no lpoptions.
            setenv("CUPS_SERVER", scheduler.socket.c_str(), 1);
            setenv("HOME", (scheduler.directory / "home").c_str(), 1);
        }
    }

    static void TearDownTestSuite() { scheduler.remove(); }

    static void stopScheduler() { scheduler.stop(); }

    void SetUp() override {
        if (!scheduler.skipReason.empty()) {
            GTEST_SKIP() << scheduler.skipReason;
        }
        ASSERT_TRUE(scheduler.failure.empty()) << scheduler.failure;
        BatchFixture::SetUp();
    }

    inline static printing::testing::TestScheduler scheduler;
};

TEST_F(CupsPrinting, AStoppedPrintServiceIsToldInTheEditorsWords) {
    // While the scheduler runs, its queue prints and a queue it lacks is named back.
    const ProgramRun printed =
        run({"print", "F.DAT", "--recipient", "adler", "--printer", "QuorPDF,CUPS,QuorPDF"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "1 Formular gedruckt, Summe 10.00.\n");
    const ProgramRun missing =
        run({"print", "F.DAT", "--recipient", "adler", "--printer", "Fehlt,CUPS,Fehlt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, message("Der mit --printer genannte Drucker \xE2\x80\x9E"
                                   "Fehlt,CUPS,Fehlt\xE2\x80\x9C l\xC3\xA4sst sich nicht "
                                   "\xC3\xB6"
                                   "ffnen.") +
                               "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n");

    // A service that answers but names no default destination: then the advice is right.
    const printing::testing::CommandResult removed =
        printing::testing::runCommand("lpadmin -x QuorPDF 2>&1");
    ASSERT_EQ(removed.status, 0) << removed.output;
    const ProgramRun none = run({"print", "F.DAT", "--recipient", "adler"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(
        none.err,
        message("Kein Drucker verf\xC3\xBCgbar. Bitte richten Sie einen Standarddrucker ein.") +
            "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n");

    stopScheduler();
    writeBytes(dir / "zwei.csv", "Empf\xC3\xA4nger;Betrag\r\nAdler;1\r\nNagel;2\r\n");
    const std::string unreachable =
        message("Der Druckdienst ist nicht erreichbar. Das Formular wurde nicht gedruckt.");
    const struct {
        std::vector<std::string> arguments;
        std::string summary;
    } cases[] = {
        {{"print", "F.DAT", "--recipient", "adler", "--printer", "QuorPDF,CUPS,QuorPDF"},
         "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n"},
        // The service's default destination, which it can no longer name.
        {{"print", "F.DAT", "--recipient", "adler"},
         "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n"},
        // Said once for all forms of a table.
        {{"print", "F.DAT", "--payments", "zwei.csv", "--printer", "QuorPDF,cups,QuorPDF"},
         "0 Formulare gedruckt, Summe 0.00. 2 Formulare nicht gedruckt.\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun failed = run(c.arguments);
        EXPECT_EQ(failed.status, 2) << c.arguments.back();
        EXPECT_EQ(failed.err, unreachable + c.summary) << c.arguments.back();
    }
}

} // namespace
} // namespace quor::batch::testing
