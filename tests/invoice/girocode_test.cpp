/*
 * Checks the reading of GiroCode payment data at two levels. The payload tests hand text straight
 * to readGiroCode and look at the fields or at the reason for a refusal. The picture tests draw a
 * payload as a QR code, pack it as PNG or JPEG and give the bytes to readInvoice, so finding the
 * code, decoding it and filling the invoice are tried together. A text that is no GiroCode is an
 * error at the first level, whereas a sound picture without one is read successfully and carries a
 * warning.
 */
#include "invoice/epc_reader.h"
#include "invoice/read_invoice.h"
#include "tests/invoice/invoice_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {
namespace {

constexpr std::string_view kPayload =
    "BCD\n002\n1\nSCT\n\nSanit\xC3\xA4r \xC3\x96zt\xC3\xBCrk e.K.\n"
    "DE75512108001245126199\nEUR1234.56\n\n\n"
    "RE 0815 vom 14.12.2026";

TEST(GiroCodePayload, ReadsEveryField) {
    const GiroCodeRead read =
        readGiroCode("BCD\r\n001\r\n1\r\nSCT\r\nCOBADEFFXXX\r\nFranz M\xC3\xBCller\r\n"
                     "DE89 3704 0044 0532 0130 00\r\nEUR12.3\r\nGDDS\r\nRF18539007547034\r\n\r\n"
                     "Danke");
    // Asserted, because the fields are dereferenced next and exist after a successful reading.
    ASSERT_TRUE(read.ok()) << read.message;
    const GiroCodeFields& f = *read.fields;
    EXPECT_EQ(f.version, "001");
    EXPECT_EQ(f.charset, "1");
    EXPECT_EQ(f.bic, "COBADEFFXXX");
    EXPECT_EQ(f.name, "Franz M\xC3\xBCller");
    EXPECT_EQ(f.iban, "DE89370400440532013000");
    // The amount is kept twice: as the text in the code, "12.3", and as a value that writes itself
    // with two decimals, "12.30".
    EXPECT_EQ(f.amount, "12.3");
    ASSERT_TRUE(f.amountValue);
    EXPECT_EQ(f.amountValue->text(), "12.30");
    EXPECT_EQ(f.purpose, "GDDS");
    EXPECT_EQ(f.creditorReference, "RF18539007547034");
    EXPECT_EQ(f.remittance, "");
    EXPECT_EQ(f.information, "Danke");
}

// The same name in each character set the code allows.
TEST(GiroCodePayload, ConvertsEveryCharacterSetToUtf8) {
    struct Case {
        char charset;
        std::string_view bytes;
        std::string_view utf8;
    };
    // The literal for set 3 is split before each "d" because d is a hexadecimal digit and would be
    // drawn into the escape in front of it. The single byte 0xFC in set 2 has to become the two
    // bytes C3 BC, the same name that set 1 carries unchanged.
    const Case cases[] = {
        {'1', "M\xC3\xBCller", "M\xC3\xBCller"},
        {'2', "M\xFCller", "M\xC3\xBCller"},
        {'3',
         "\xA3\xF3"
         "d\xBF",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBC"},                                     // Łódź... (8859-2)
        {'4', "\xE8", "\xC4\x8D"},                         // č (8859-4)
        {'5', "\xBC\xDE\xD5", "\xD0\x9C\xD0\xBE\xD0\xB5"}, // Мое (8859-5)
        {'6', "\xC1\xE8\xDE\xED\xE1", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"}, // Αθήνα
        {'7', "\xBF", "\xC5\x8B"},                                                 // ŋ (8859-10)
        {'8', "\xA4 \xBD", "\xE2\x82\xAC \xC5\x93"}, // € œ (8859-15)
    };
    for (const Case& c : cases) {
        // The character is made a string first, since adding a char to a literal would move a
        // pointer. The payload stops after the IBAN, so the missing amount must come out as an
        // empty text and no value, not as zero.
        const std::string payload = "BCD\n002\n" + std::string(1, c.charset) + "\nSCT\n\n" +
                                    std::string(c.bytes) + "\nDE89370400440532013000";
        const GiroCodeRead read = readGiroCode(payload);
        ASSERT_TRUE(read.ok()) << c.charset << ": " << read.message;
        EXPECT_EQ(read.fields->name, c.utf8) << c.charset;
        EXPECT_EQ(read.fields->amount, "") << c.charset;
        EXPECT_FALSE(read.fields->amountValue) << c.charset;
    }
}

TEST(GiroCodePayload, RefusesWhatIsNoGiroCode) {
    struct Case {
        std::string payload;
        std::string_view message;
    };
    const std::string base = "BCD\n002\n1\nSCT\n\nName\nDE89370400440532013000\n";
    const Case cases[] = {
        {"https://example.org", "„BCD“"},
        {"BCD\n003\n1\nSCT\n\nName\nDE89370400440532013000", "Version"},
        {"BCD\n002\n9\nSCT\n\nName\nDE89370400440532013000", "Zeichensatz"},
        {"BCD\n002\n1\nINST\n\nName\nDE89370400440532013000", "„SCT“"},
        {"BCD\n001\n1\nSCT\n\nName\nDE89370400440532013000", "BIC"},
        {"BCD\n002\n1\nSCT\n\n\nDE89370400440532013000", "Name"},
        {"BCD\n002\n1\nSCT\n\nName\n", "IBAN"},
        {"BCD\n002\n1\nSCT\n\n" + std::string(71, 'x') + "\nDE89370400440532013000", "70"},
        {base + "EUR0", "null"},
        {base + "EUR1.234", "Betrag"},
        {base + "EUR1,50", "Betrag"},
        {base + "USD1.50", "Betrag"},
        {base + "EUR1234567890.00", "Betrag"},
        {base + "EUR", "Betrag"},
        {"BCD\n002\n1\nSCT\n\nM\xFCller\nDE89370400440532013000", "Zeichensatz 1"},
        {"BCD\n002\n6\nSCT\n\n\xAE\nDE89370400440532013000", "Zeichensatz 6"},
        {"BCD\n002\n2\nSCT\n\nA\x85\nDE89370400440532013000", "Zeichensatz 2"},
        {base + "EUR1\n\n\n\n\nx", "zwölf"},
        {base + std::string(400, 'x'), "331"},
    };
    for (const Case& c : cases) {
        const GiroCodeRead read = readGiroCode(c.payload);
        EXPECT_FALSE(read.ok()) << c.payload;
        EXPECT_NE(read.message.find(c.message), std::string::npos)
            << c.payload << ": " << read.message;
    }
}

TEST(GiroCodePicture, IsReadFromPngAndJpeg) {
    // Four pixels to a module, upright and sharp: the easy case, in which the two file formats
    // differ by the losses of JPEG.
    const GrayPicture code = test::qrPicture(kPayload, 4);
    for (const std::string& file : {test::pngFile(code), test::jpegFile(code, 80)}) {
        const ReadResult read = readInvoice(file);
        ASSERT_TRUE(read.ok()) << read.message;
        const Invoice& invoice = *read.invoice;
        EXPECT_EQ(invoice.source, Source::girocode);
        ASSERT_TRUE(invoice.girocode);
        EXPECT_EQ(invoice.girocode->name, "Sanit\xC3\xA4r \xC3\x96zt\xC3\xBCrk e.K.");
        EXPECT_EQ(invoice.girocode->amount, "1234.56");
        EXPECT_EQ(invoice.girocode->remittance, "RE 0815 vom 14.12.2026");
        EXPECT_EQ(invoice.proposedIban(), "DE75512108001245126199");
        // The code's fields also fill the general part of the invoice: "EUR1234.56" is split into
        // amount and currency, and the free text serves as the reference.
        EXPECT_EQ(invoice.amountDue->text(), "1234.56");
        EXPECT_EQ(invoice.currency, "EUR");
        EXPECT_EQ(invoice.reference, "RE 0815 vom 14.12.2026");
        EXPECT_TRUE(invoice.warnings.empty());
    }
}

// A phone photo or a scan: the code turned a few degrees, blurred and noisy, on a page.
TEST(GiroCodePicture, IsFoundOnATurnedBlurredNoisyScan) {
    // The code is a small part of a page of 900 by 1100 pixels, away from the middle, so it has to
    // be searched for.
    const GrayPicture page = test::qrPicture(kPayload, 5, 900, 1100, 420, 600);
    // A slight tilt to either side and a page lying on its side. The noise of up to 40 grey levels
    // and the JPEG quality of 60 come on top of each turn.
    for (const double degrees : {3.0, -7.0, 90.0}) {
        const GrayPicture scan = test::scanned(page, degrees, 3, 40);
        const ReadResult read = readInvoice(test::jpegFile(scan, 60));
        ASSERT_TRUE(read.ok()) << read.message;
        ASSERT_TRUE(read.invoice->girocode) << degrees;
        EXPECT_EQ(read.invoice->girocode->iban, "DE75512108001245126199") << degrees;
    }
}

TEST(GiroCodePicture, ACodeWithAWrongIbanCarriesItsWarning) {
    // The last digit of the IBAN in kPayload is 9; with 8 the check digits no longer fit. The code
    // is still read, and the doubt is passed on as a warning.
    const std::string payload = "BCD\n002\n1\nSCT\n\nA\nDE75512108001245126198\nEUR1.00";
    const ReadResult read = readInvoice(test::pngFile(test::qrPicture(payload, 4)));
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.invoice->has(Warning::ibanCheck));
}

TEST(GiroCodePicture, APictureWithoutCodeOrWithAnotherCodeHasNoInvoiceData) {
    // The picture is filled by hand, so the pixels must number width times height; 255 is white.
    GrayPicture blank;
    blank.width = 200;
    blank.height = 100;
    blank.pixels.assign(200 * 100, 255);
    for (const std::string& file :
         {test::pngFile(blank), test::pngFile(test::qrPicture("https://example.org/", 4))}) {
        const ReadResult read = readInvoice(file);
        ASSERT_TRUE(read.ok()) << read.message;
        // Comparing the whole list shows that this is the one warning. The second picture does
        // hold a readable QR code, but its web address is no payment.
        EXPECT_EQ(read.invoice->warnings, std::vector<Warning>{Warning::noInvoiceData});
        EXPECT_FALSE(read.invoice->girocode);
    }
}

TEST(GiroCodePicture, ADamagedPictureGetsAMessage) {
    const std::string png = test::pngFile(test::qrPicture(kPayload, 4));
    const std::string jpeg = test::jpegFile(test::qrPicture(kPayload, 4), 80);
    struct Case {
        std::string bytes;
        std::string_view message;
    };
    // In a PNG the signature takes 8 bytes and the length and type of the first chunk 8 more, so
    // width and height begin at 16, four bytes each with the highest first; 0xEA60 is 60000. The
    // chunk's checksum is left as it was, so the test asks just for a message about the PNG
    // picture, whichever of the two is noticed.
    std::string hugePng = png;
    // Width and height in the header set to 60000 x 60000.
    hugePng.replace(16, 8, std::string("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8));
    // The cut and spoiled files keep their first bytes, so they are still recognised as PNG or
    // JPEG and get the message of that format. The plain text matches no format and gets the
    // general one.
    const Case cases[] = {
        {png.substr(0, 60), "PNG-Bild ist beschädigt"},
        {png.substr(0, 8) + std::string(100, 'x'), "PNG-Bild ist beschädigt"},
        {hugePng, "PNG-Bild"},
        {jpeg.substr(0, 40), "JPEG-Bild ist beschädigt"},
        {"plain text", "weder"},
    };
    for (const Case& c : cases) {
        const ReadResult read = readInvoice(c.bytes);
        EXPECT_FALSE(read.ok()) << c.message;
        EXPECT_NE(read.message.find(c.message), std::string::npos) << read.message;
    }
}

} // namespace
} // namespace quor::invoice
