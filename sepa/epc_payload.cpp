#include "sepa/epc_payload.h"

#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/amount_text.h"

namespace quor::sepa {

namespace {

// Returns a view into the caller's text, which has to outlive it. Text made only of blanks gives
// an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A text element of the code: control characters would break the lines apart, so they count
// as blanks; blanks at either end are dropped, and a run of them inside stands as one (a
// reference line without its number reads "Rechnung  vom 1.2.2027").
std::string elementText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char kept = byte < 0x20 || byte == 0x7F ? ' ' : c;
        if (kept != ' ' || out.empty() || out.back() != ' ') {
            out += kept;
        }
    }
    return std::string(trimmed(out));
}

struct CodeAmount {
    GiroCodeProblem problem = GiroCodeProblem::none;
    std::string text;
};

// The amount as its text says it, without a round trip through binary floating point: the
// text has a point and two decimals; the code wants no leading zeros and at most nine digits
// before the point.
CodeAmount codeAmount(values::SixByteReal amount) {
    const values::AmountText full = values::amountText(amount);
    std::string_view text = full.view();
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view cents = point == std::string_view::npos ? "" : text.substr(point + 1);
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    const bool zero = whole == "0" && cents.find_first_not_of('0') == std::string_view::npos;
    if (zero) {
        return {GiroCodeProblem::missing, {}};
    }
    if (negative) {
        return {GiroCodeProblem::negative, {}};
    }
    if (whole.size() > 9) {
        return {GiroCodeProblem::tooLong, {}};
    }
    return {GiroCodeProblem::none, std::string(whole) + "." + std::string(cents)};
}

// The texts of the payload stay empty, so a refusal never carries part of a code.
GiroCodePayload refused(GiroCodeField field, GiroCodeProblem problem) {
    GiroCodePayload payload;
    payload.field = field;
    payload.problem = problem;
    return payload;
}

std::string remittanceText(const GiroCodeForm& form) {
    const std::string purpose = elementText(form.purposeLine);
    const std::string reference = elementText(form.referenceLine);
    // With one line empty the sum is simply the other line, without a stray blank at either end.
    if (purpose.empty() || reference.empty()) {
        return purpose + reference;
    }
    return purpose + " " + reference;
}

} // namespace

GiroCodePayload buildGiroCode(const GiroCodeForm& form) {
    const std::string name = elementText(form.recipientName);
    if (name.empty()) {
        return refused(GiroCodeField::recipientName, GiroCodeProblem::missing);
    }
    // Counted in Windows-1252, where one byte is one character. After the conversion to UTF-8 an
    // umlaut would count twice.
    if (name.size() > maxGiroCodeNameLength) {
        return refused(GiroCodeField::recipientName, GiroCodeProblem::tooLong);
    }
    switch (checkIban(form.recipientIban)) {
    case IbanVerdict::valid:
        break;
    case IbanVerdict::empty:
        return refused(GiroCodeField::recipientIban, GiroCodeProblem::missing);
    // The exact reason is not kept here; giroCodeProblemText gets it by checking the IBAN again.
    default:
        return refused(GiroCodeField::recipientIban, GiroCodeProblem::invalid);
    }
    const BicVerdict bic = checkBic(form.recipientBic);
    if (bic != BicVerdict::valid && bic != BicVerdict::empty) {
        return refused(GiroCodeField::recipientBic, GiroCodeProblem::invalid);
    }
    const CodeAmount amount = codeAmount(form.amount);
    if (amount.problem != GiroCodeProblem::none) {
        return refused(GiroCodeField::amount, amount.problem);
    }
    const std::string remittance = remittanceText(form);
    if (remittance.size() > maxGiroCodeRemittanceLength) {
        return refused(GiroCodeField::remittance, GiroCodeProblem::tooLong);
    }

    // Elements are told apart by their line alone, so an empty BIC still gets its line and the
    // order of the appends must not change.
    std::string text = "BCD\n002\n1\nSCT\n";
    text += form.recipientBic;
    text += '\n';
    text += name;
    text += '\n';
    text += form.recipientIban;
    text += "\nEUR";
    text += amount.text;
    // The first break ends the amount line and the other two close the two empty elements. Without
    // remittance text the payload ends right after the amount.
    if (!remittance.empty()) {
        // Purpose code and structured reference stay empty.
        text += "\n\n\n";
        text += remittance;
    }
    GiroCodePayload payload;
    payload.bytes = platform::windows1252ToUtf8(text);
    // Measured after the conversion because this limit counts bytes: 70 and 140 characters full of
    // umlauts pass the earlier checks but already take 420 bytes here.
    if (payload.bytes.size() > maxGiroCodePayloadBytes) {
        return refused(GiroCodeField::payload, GiroCodeProblem::tooLong);
    }
    payload.amountText = amount.text;
    payload.remittance = remittance;
    return payload;
}

std::string giroCodeProblemText(const GiroCodeForm& form, const GiroCodePayload& payload) {
    switch (payload.field) {
    case GiroCodeField::none:
        return {};
    case GiroCodeField::recipientName:
        return payload.problem == GiroCodeProblem::missing
                   ? "F\xFCr den GiroCode fehlt der Name des Empf\xE4ngers."
                   : "Der Name des Empf\xE4ngers ist f\xFCr den GiroCode zu lang (h\xF6"
                     "chstens 70 Zeichen).";
    case GiroCodeField::recipientIban:
        if (payload.problem == GiroCodeProblem::missing) {
            return "F\xFCr den GiroCode fehlt die IBAN des Empf\xE4ngers.";
        }
        // Needs the form the payload was built from, since the reason is worked out anew from its
        // IBAN.
        return "Die IBAN des Empf\xE4ngers ist nicht g\xFCltig: " +
               ibanWarning(form.recipientIban) + ".";
    case GiroCodeField::recipientBic:
        return "Die BIC ist nicht g\xFCltig: " + bicWarning(form.recipientBic) + ".";
    case GiroCodeField::amount:
        if (payload.problem == GiroCodeProblem::missing) {
            return "F\xFCr den GiroCode fehlt der Betrag (0.01 bis 999999999.99 EUR).";
        }
        if (payload.problem == GiroCodeProblem::negative) {
            return "Der Betrag ist negativ; ein GiroCode braucht 0.01 bis 999999999.99 EUR.";
        }
        return "Der Betrag ist f\xFCr den GiroCode zu gro\xDF (h\xF6"
               "chstens 999999999.99 EUR).";
    case GiroCodeField::remittance:
        return "Verwendungszweck und Bezugszeile sind f\xFCr den GiroCode zu lang (h\xF6"
               "chstens 140 Zeichen zusammen).";
    case GiroCodeField::payload:
        return "Der GiroCode wird zu lang (h\xF6"
               "chstens 331 Byte). Bitte Name oder Verwendungszweck k\xFCrzen.";
    }
    return {};
}

// Amount and remittance come from the payload and are blank if it was refused; the name is cleaned
// again just as it was for the code.
std::string giroCodeSummary(const GiroCodeForm& form, const GiroCodePayload& payload) {
    std::string text = "Empf\xE4nger: " + elementText(form.recipientName) + "\n";
    text += "IBAN: " + groupInFours(form.recipientIban) + "\n";
    text += "BIC: " + std::string(form.recipientBic) + "\n";
    text += "Betrag: " + payload.amountText + " EUR\n";
    text += "Verwendungszweck: " + payload.remittance;
    return text;
}

} // namespace quor::sepa
