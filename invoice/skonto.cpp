#include "invoice/skonto.h"

#include <cstddef>
#include <optional>

namespace quor::invoice {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isBlank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

// Reads `word` at the start of `text` and moves past it.
bool take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) {
        return false;
    }
    text.remove_prefix(word.size());
    return true;
}

std::string_view takeDigits(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) {
        ++n;
    }
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

// Digits, a point and exactly two digits, with a minus in front where allowed. More whole
// digits than `maxWhole` make a number the six-byte amount cannot hold exactly (or a percentage
// beyond any sense): the line is broken rather than rounded.
std::optional<Money> takeTwoDecimals(std::string_view& text, bool signAllowed,
                                     std::size_t maxWhole) {
    const std::string_view start = text;
    if (signAllowed) {
        take(text, "-");
    }
    const std::size_t whole = takeDigits(text).size();
    if (whole == 0 || whole > maxWhole || !take(text, ".")) {
        return std::nullopt;
    }
    if (takeDigits(text).size() != 2) {
        return std::nullopt;
    }
    return readDecimal(start.substr(0, start.size() - text.size()));
}

std::optional<Discount> readLine(std::string_view line) {
    Discount offer;
    if (!take(line, "#SKONTO#TAGE=")) {
        return std::nullopt;
    }
    const std::string_view days = takeDigits(line);
    // Five digits are more days than any term has; more would overflow.
    if (days.empty() || days.size() > 5) {
        return std::nullopt;
    }
    for (const char c : days) {
        offer.days = offer.days * 10 + (c - '0');
    }
    if (!take(line, "#PROZENT=")) {
        return std::nullopt;
    }
    const std::optional<Money> percent = takeTwoDecimals(line, false, 3);
    if (!percent) {
        return std::nullopt;
    }
    offer.percent = *percent;
    if (take(line, "#BASISBETRAG=")) {
        offer.base = takeTwoDecimals(line, true, 9);
        if (!offer.base) {
            return std::nullopt;
        }
    }
    if (line != "#") {
        return std::nullopt;
    }
    return offer;
}

} // namespace

SkontoTerms readSkontoTerms(std::string_view terms) {
    SkontoTerms result;
    while (!terms.empty()) {
        const std::size_t end = terms.find('\n');
        const bool ended = end != std::string_view::npos;
        const std::string_view raw = terms.substr(0, end);
        terms.remove_prefix(ended ? end + 1 : terms.size());
        const std::string_view line = trimmedLine(raw);
        if (line.empty()) {
            continue;
        }
        if (line.front() != '#' && line.find("#SKONTO") == std::string_view::npos) {
            continue; // free text
        }
        const std::optional<Discount> offer = ended ? readLine(line) : std::nullopt;
        if (offer) {
            result.offers.push_back(*offer);
        } else {
            result.brokenLines.emplace_back(line);
        }
    }
    return result;
}

} // namespace quor::invoice
