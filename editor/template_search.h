#pragma once

#include "folder/transfer_template.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace quor::editor {

// Whether the search text occurs in the field text, letters a to z taken as A to Z (every
// other byte as it is). An empty search text occurs nowhere.
[[nodiscard]] bool fieldContains(std::string_view field, std::string_view search);

// One run of "Suche" over many templates. A template matches exactly when fieldContains holds
// for one of its texts: the eight text fields, the dateText of formDate and the amountText of
// amount. The text fields are scanned where they lie in the record, sixteen bytes at a time;
// the date and amount texts are made only for a search text that could occur in them, and
// each distinct date or amount is tested once per run.
class TemplateSearch {
public:
    explicit TemplateSearch(std::string_view searchText);

    // A search for exactly these bytes, case and all; for occursIn only.
    [[nodiscard]] static TemplateSearch exactText(std::string_view searchText);

    [[nodiscard]] bool matches(const folder::TransferTemplate& record);

    // Whether the search text occurs in a text of any length; for data kept beside a record.
    [[nodiscard]] bool occursIn(std::string_view text) const;

    [[nodiscard]] bool empty() const { return want_.empty(); }

    // Whether the texts may be scanned 32 bytes at a time where the processor can (the
    // default); tests turn it off to try the other way too.
    static void allowWideBlocks(bool allowed);

private:
    // The verdicts for values already tested, in a table indexed by a hash of the value; a
    // value that finds its place taken is tested again. Without memory for the table every
    // value is tested.
    class VerdictMemo {
    public:
        template <typename Test>
        bool verdict(std::uint64_t value, Test test);

    private:
        static constexpr int kIndexBits = 12;
        std::unique_ptr<std::uint64_t[]> entries_; // made on the first verdict
        bool tableTried_ = false;
        std::uint64_t lastValue_ = 0;
        int lastHit_ = -1; // -1: nothing tested yet
    };

    [[nodiscard]] bool inTextFields(const folder::TransferTemplate& record) const;
    [[nodiscard]] bool matchesAt(const char* text) const;

    // Byte i of a text matches when (byte | orMask_[i]) == want_[i]: letters compare with
    // their case bit set, every other byte as it is.
    std::string orMask_;
    std::string want_;
    // Record texts end at their first zero byte, so a search text holding one is in none.
    bool inRecordTexts_ = false;
    // Whether the search text could occur in a date text, in an amount text at all.
    bool couldBeDate_ = false;
    bool couldBeAmount_ = false;
    VerdictMemo dates_;
    VerdictMemo amounts_;
};

// The plain test that the search agrees with: each text made and tested with fieldContains,
// in the order of the fields.
[[nodiscard]] bool templateContainsPlain(const folder::TransferTemplate& record,
                                         std::string_view search);

} // namespace quor::editor
