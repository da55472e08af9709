#include "sepa/iban.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quor::sepa {
namespace {

TEST(NormalizeAccountText, DropsBlanksAndUpperCases) {
    struct Case {
        std::string_view typed;
        std::size_t limit;
        std::string_view kept;
    };
    // The limit counts the characters kept, not those typed: "ABCD EFGH IJKL" with limit 11 still
    // yields eleven letters, because the blanks are dropped first.
    const Case cases[] = {
        {"de89 3704 0044 0532 0130 00", 34, "DE89370400440532013000"},
        {"  DE89\t3704\r\n0044  ", 34, "DE8937040044"},
        {"cobadeffxxx", 11, "COBADEFFXXX"},
        {"DE89-3704", 34, "DE89-3704"}, // kept, so that the check can point at it
        {"DE89\xA0\xFC"
         "3704",
         34, "DE893704"}, // bytes outside ASCII never belong to an IBAN
        {"ABCD EFGH IJKL", 11, "ABCDEFGHIJK"},
        {"", 34, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeAccountText(c.typed, c.limit), c.kept) << c.typed;
    }
}

TEST(GroupInFours, SeparatesGroupsWithOneBlank) {
    // The last group may be short, as here with 22 characters. When the length is a multiple of
    // four, as in the next case with 16, no blank follows the last group.
    EXPECT_EQ(groupInFours("DE89370400440532013000"), "DE89 3704 0044 0532 0130 00");
    EXPECT_EQ(groupInFours("BE68539007547034"), "BE68 5390 0754 7034");
    EXPECT_EQ(groupInFours("DE8"), "DE8");
    EXPECT_EQ(groupInFours(""), "");
}

TEST(SepaIbanLength, KnowsTheSepaCountriesOnly) {
    EXPECT_EQ(sepaIbanLength("DE"), 22U);
    EXPECT_EQ(sepaIbanLength("NO"), 15U);
    EXPECT_EQ(sepaIbanLength("MT"), 31U);
    EXPECT_EQ(sepaIbanLength("AL"), 28U);
    EXPECT_EQ(sepaIbanLength("US"), 0U);
    EXPECT_EQ(sepaIbanLength("TR"), 0U); // has IBANs, but is outside the SEPA area
    // Codes are matched in upper case only, so typed text has to be normalized first. 0 stands for
    // "no such country".
    EXPECT_EQ(sepaIbanLength("de"), 0U);
    EXPECT_EQ(sepaIbanLength("D"), 0U);
}

TEST(CheckIban, TellsWhatIsWrong) {
    struct Case {
        std::string_view iban;
        IbanVerdict verdict;
    };
    // The cases also fix which verdict wins. The IBAN with a hyphen is one character too long, yet
    // the character is reported; a lone "D" lacks a country code before it lacks length. A letter
    // in the check digits is an allowed character and so ends as wrong check digits.
    const Case cases[] = {
        {"DE89370400440532013000", IbanVerdict::valid},
        {"GB29NWBK60161331926819", IbanVerdict::valid},
        {"AT611904300234573201", IbanVerdict::valid},
        {"BE68539007547034", IbanVerdict::valid},
        {"CH9300762011623852957", IbanVerdict::valid},
        {"FR1420041010050500013M02606", IbanVerdict::valid},
        {"NL91ABNA0417164300", IbanVerdict::valid},
        {"NO9386011117947", IbanVerdict::valid},
        {"MT84MALT011000012345MTLCAST001S", IbanVerdict::valid},
        {"", IbanVerdict::empty},
        {"DE89-370400440532013000", IbanVerdict::invalidCharacter},
        {"1289370400440532013000", IbanVerdict::noCountryCode},
        {"D", IbanVerdict::noCountryCode},
        {"US89370400440532013000", IbanVerdict::unknownCountry},
        {"DE8937040044053201300", IbanVerdict::wrongLength},
        {"DE893704004405320130000", IbanVerdict::wrongLength},
        {"DE88370400440532013000", IbanVerdict::wrongCheckDigits}, // one check digit off
        {"DE89370400440532013001", IbanVerdict::wrongCheckDigits}, // last digit mistyped
        {"DE89370400440523013000", IbanVerdict::wrongCheckDigits}, // two digits swapped
        {"DEX9370400440532013000", IbanVerdict::wrongCheckDigits}, // a letter as check digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkIban(c.iban), c.verdict) << c.iban;
    }
}

// The mod-97 test done long hand: the rearranged IBAN's digit string (A = 10 ... Z = 35)
// divided digit by digit.
bool remainderOne(std::string_view iban) {
    const std::string rearranged = std::string(iban.substr(4)) + std::string(iban.substr(0, 4));
    unsigned long long remainder = 0;
    for (const char c : rearranged) {
        const std::string digits = c >= 'A' ? std::to_string(c - 'A' + 10) : std::string(1, c);
        for (const char d : digits) {
            remainder = (remainder * 10 + static_cast<unsigned>(d - '0')) % 97;
        }
    }
    return remainder == 1;
}

// The IBAN with each of the hundred pairs of check digits against the long hand; how many of
// them hold.
int checkDigitsHolding(std::string iban) {
    int holding = 0;
    for (int check = 0; check < 100; ++check) {
        iban[2] = static_cast<char>('0' + check / 10);
        iban[3] = static_cast<char>('0' + check % 10);
        EXPECT_EQ(ibanChecksumHolds(iban), remainderOne(iban)) << iban;
        holding += ibanChecksumHolds(iban) ? 1 : 0;
    }
    return holding;
}

// The mod-97 test against the long hand.
TEST(IbanChecksum, AgreesWithLongDivision) {
    EXPECT_EQ(checkDigitsHolding("DE00370400440532013000"), 1); // only the true check digits 89
}

// Letters and digits at every place of IBANs of several lengths: digits are taken in runs, so a
// letter or a run cut short anywhere must give the same remainder as the long hand.
TEST(IbanChecksum, AgreesWithLongDivisionWhereverLettersStand) {
    int holding = 0;
    for (const std::string_view valid :
         {"DE89370400440532013000", "GB82WEST12345698765432", "NL91ABNA0417164300",
          "MT84MALT011000012345MTLCAST001S", "FR1420041010050500013M02606", "NO9386011117947"}) {
        ASSERT_TRUE(ibanChecksumHolds(valid)) << valid;
        std::string iban(valid);
        for (std::size_t at = 0; at < iban.size(); ++at) {
            for (const char c : std::string_view("0479AKZ")) {
                const char was = iban[at];
                iban[at] = c;
                EXPECT_EQ(ibanChecksumHolds(iban), remainderOne(iban)) << iban;
                holding += ibanChecksumHolds(iban) ? 1 : 0;
                iban[at] = was;
            }
        }
    }
    EXPECT_GT(holding, 0); // the unchanged IBANs among them hold
}

// Two letters and then digits at every length an IBAN may have, every place changed to other
// digits or to a letter: the runs of eight and the shorter last run must give the remainder of
// the long hand, with every pair of check digits.
TEST(IbanChecksum, AgreesWithLongDivisionForDigitsOfEveryLength) {
    const std::string digits = "9876543210123456789098765432101234";
    for (std::size_t length = 4; length <= maxIbanLength; ++length) {
        std::string iban = "ZZ00" + digits.substr(0, length - 4);
        const int holding = checkDigitsHolding(iban);
        // One pair of check digits for each number, two where 97 to 99 hold as 00 to 02 do.
        EXPECT_GE(holding, 1) << length;
        EXPECT_LE(holding, 2) << length;
        for (std::size_t at = 4; at < iban.size(); ++at) {
            for (const char c : std::string_view("0179AZ")) {
                const char was = iban[at];
                iban[at] = c;
                EXPECT_EQ(ibanChecksumHolds(iban), remainderOne(iban)) << iban;
                iban[at] = was;
            }
        }
    }
}

TEST(CheckBic, TakesEightOrElevenOfTheBicForm) {
    struct Case {
        std::string_view bic;
        BicVerdict verdict;
    };
    // Digits are refused among the first four characters and in the country code after them, but
    // accepted in the rest, as DEUTDE3B110 shows.
    const Case cases[] = {
        {"COBADEFF", BicVerdict::valid},
        {"COBADEFFXXX", BicVerdict::valid},
        {"DEUTDE3B110", BicVerdict::valid},
        {"", BicVerdict::empty},
        {"COBADEF", BicVerdict::wrongLength},
        {"COBADEFFXX", BicVerdict::wrongLength},
        {"COB4DEFF", BicVerdict::wrongForm},
        {"COBAD3FF", BicVerdict::wrongForm},
        {"COBA-EFF", BicVerdict::invalidCharacter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkBic(c.bic), c.verdict) << c.bic;
    }
}

TEST(Warnings, AreGermanAndNameTheProblem) {
    EXPECT_EQ(ibanWarning("DE89370400440532013000"), "");
    // An empty field gives no warning although checkIban() has a verdict of its own for it, so a
    // form not yet filled in shows no complaint.
    EXPECT_EQ(ibanWarning(""), "");
    EXPECT_EQ(ibanWarning("DE88370400440532013000"),
              "Pr\xFC"
              "fziffer stimmt nicht \x96 bitte Tippfehler pr\xFC"
              "fen");
    // The message gives both the length expected for the country and the length found.
    EXPECT_EQ(ibanWarning("DE8937040044053201300"),
              "Eine IBAN aus DE hat 22 Stellen, hier sind es 21");
    EXPECT_EQ(ibanWarning("US89370400440532013000"),
              "L\xE4nderkennzeichen US geh\xF6rt nicht zum SEPA-Raum");
    EXPECT_EQ(bicWarning("COBADEF"), "Eine BIC hat 8 oder 11 Stellen");
    EXPECT_EQ(bicWarning("COBADEFF"), "");
}

} // namespace
} // namespace quor::sepa
