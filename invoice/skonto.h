#pragma once

#include "invoice/invoice.h"

#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {

// The German Skonto lines of the payment terms (BR-DE-18): "#SKONTO#TAGE=n#PROZENT=p.pp#",
// optionally "BASISBETRAG=-a.aa#" before the end, each line ended by a line break; blanks may
// stand before and after a line, free text lines between. A line that starts with "#" or holds
// "#SKONTO" and does not keep the grammar is broken: it is listed, never guessed. So is one whose
// percentage has more than three whole digits or whose base more than nine, which no six-byte
// amount holds exactly.
struct SkontoTerms {
    std::vector<Discount> offers;
    std::vector<std::string> brokenLines;
};

[[nodiscard]] SkontoTerms readSkontoTerms(std::string_view terms);

} // namespace quor::invoice
