// The selection that typing into 211 makes, on its own: the batch tool selects through it too.
#include "fill/recipient_jump.h"

#include <gtest/gtest.h>
#include <string>

namespace quor::fill {
namespace {

folder::TransferTemplate named(std::string_view name) {
    folder::TransferTemplate record;
    record.setText(folder::TextField::recipientName, name);
    return record;
}

TEST(RecipientJump, FirstNameAtOrAfterTheTextElseTheLast) {
    folder::TemplateCollection templates;
    EXPECT_EQ(recipientJumpIndex(templates, "a"), -1);
    for (const char* name : {"Adler", "Meier", "meier", "Nagel", "\xC4pfel"}) {
        ASSERT_TRUE(templates.insert(named(name)).ok());
    }
    // Order: Adler, meier, Meier, Nagel, Äpfel (the later of two equal names first).
    const struct {
        std::string typed;
        int index;
    } cases[] = {
        {"", 0},      {"a", 0}, {"ADL", 0}, {"adlerx", 1}, {"mei", 1},
        {"MEIER", 1}, {"n", 3}, {"z", 4},   {"\xE4", 4},   {"\xFF", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recipientJumpIndex(templates, c.typed), c.index) << c.typed;
    }
}

} // namespace
} // namespace quor::fill
