#pragma once

#include "batch_run.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {

// Adler, Meier (every field, 3 % discount, 14 days) and Nagel.
inline std::vector<TemplateFields> threeTemplates() {
    return {{.name = "Adler", .amount = "10", .reference = "Beitrag "},
            {.name = "Meier",
             .account = "1234567",
             .bankCode = "37050198",
             .bankName = "Stadtsparkasse",
             .amount = "20",
             .purpose = "Heiz\xF6l",
             .reference = "Rechnung Nr. ",
             .payer = "Erika Mustermann",
             .payerAccount = "7654321",
             .formDate = 19930201,
             .termDays = 14,
             .discountPercent = 3},
            {.name = "Nagel", .amount = "30"}};
}

// A scratch directory with a folder F.DAT of three templates, and the program to run there.
class BatchFixture : public ::testing::Test {
protected:
    void SetUp() override { writeTestFolder(dir / "F.DAT", threeTemplates()); }

    ProgramRun run(const std::vector<std::string>& arguments) const {
        return runBatchProgram(arguments, dir.path());
    }

    ScratchDirectory dir;
};

// The message the program writes for a failure.
inline std::string message(std::string_view text) {
    return "quor-batch: " + std::string(text) + "\n";
}

} // namespace quor::batch::testing
