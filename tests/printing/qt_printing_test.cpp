/*
 * Prints through the Qt printer into real PDF files and reads them back with the poppler tools,
 * comparing words, places and page counts with the record. The fixture's path runs from a
 * desktop.ini entry through the opened device to a print job, whose refusals end up in a recorded
 * message box. The target path must be set before the printer is opened, because the entry is
 * written from it. The tests at the end need no fixture: they check which drivers open, how the
 * ini file is read and found, and which font is drawn. Environment and scratch directory are
 * shared by the whole process, so a test that changes them has to put them back.
 */
#include "pdf_readback.h"
#include "platform/ini_file.h"
#include "platform/qt/printing/desktop_config.h"
#include "platform/qt/printing/qt_printer.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "printing_fakes.h"
#include "qt_test_environment.h"
#include "sample_form.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quor::printing {

using folder::TransferTemplate;
namespace {

namespace fs = std::filesystem;
using platform::qt::QtPrinterSystem;
using testing::CallLog;
using testing::FakeForm;
using testing::fullRecord;
using testing::fullRecordAt300;
using testing::RecordingMessageBoxes;

using testing::desktopIni;

// One PDF printer named by desktop.ini, as the program opens it at start-up.
class PdfPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs without
        // the tools that read its PDF.
        ASSERT_TRUE(testing::popplerAvailable()) << "pdftotext and pdfinfo (poppler-utils) needed";
        // Short: the whole entry must fit the 79 characters the program reads of it.
        static int number = 0;
        // The counter gives each test a directory of its own, p1, p2 and so on, so a PDF left by
        // an earlier test cannot be taken for the result.
        directory = testing::scratchDirectory() / ("p" + std::to_string(++number));
        fs::create_directories(directory);
        pdf = directory / "form.pdf";
    }
    // Without this the entry would outlive its test, and the test that expects no printer at all
    // would find one. Removing a file that does not exist is no error.
    void TearDown() override { fs::remove(desktopIni()); }

    // Writes the entry first, then opens the device from it. The expected places are given in dots
    // at 300 per inch, hence the check of the resolution. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void openPdfPrinter() {
        testing::nameDefaultPdfPrinter(pdf);
        printer.openPrinterDevice();
        ASSERT_NE(printer.deviceHandle(), nullptr);
        ASSERT_EQ(printer.deviceHandle()->dotsPerInchX(), 300);
        ASSERT_EQ(printer.deviceHandle()->dotsPerInchY(), 300);
    }

    PrintJobResult print(const TransferTemplate& record) {
        // The job does not get the record directly: it asks the form, which copies what it shows
        // into its work record.
        form.shown = record;
        return runPrintJob(printer, layout, form, owner);
    }

    std::vector<testing::PdfWord> printedWords() const {
        std::optional<std::vector<testing::PdfWord>> words = testing::pdfWords(pdf);
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The empty list then lets the comparison fail too.
        EXPECT_TRUE(words.has_value()) << "no readable PDF at " << pdf;
        return words.value_or(std::vector<testing::PdfWord>{});
    }

    fs::path directory;
    fs::path pdf;
    // The order of these members matters: the device is built on the printer system and the form
    // keeps a reference to the log, so each must be declared after what it uses.
    QtPrinterSystem printers;
    PrinterDevice printer{printers};
    folder::PrintLayout layout = folder::defaultPrintLayout();
    CallLog log;
    FakeForm form{log};
    RecordingMessageBoxes owner;
};

TEST_F(PdfPrinting, EveryFieldStandsAtItsPlaceOnOnePage) {
    openPdfPrinter();
    // The park blank has no glyph to find on the page; its place is checked on the recording
    // printer of the logic tests. Here it must at least leave everything else where it was.
    layout.parkPosition = 500;
    const PrintJobResult result = print(fullRecord());
    EXPECT_TRUE(result.reachedDevice);
    EXPECT_TRUE(owner.shown.empty());

    EXPECT_EQ(testing::pdfPageCount(pdf), 1);
    // An optional without a value is compared as empty text, so an unreadable page size fails here
    // rather than throwing.
    EXPECT_NE(testing::pdfInfo(pdf, "Page size").value_or("").find("(A4)"), std::string::npos);
    EXPECT_EQ(testing::pdfInfo(pdf, "Title"), "Quor");
    testing::expectPrintedFields(printedWords(), fullRecordAt300(), 300);
}

TEST_F(PdfPrinting, EmptyFieldsPrintNothing) {
    openPdfPrinter();
    TransferTemplate record;
    record.setText(folder::TextField::recipientName, "Finanzamt K\xF6ln");
    ASSERT_TRUE(print(record).reachedDevice);
    // No date; an amount of zero prints as 0.00.
    testing::expectPrintedFields(printedWords(),
                                 {{189, 449, "Finanzamt K\xF6ln"}, {1086, 744, "0.00"}}, 300);
    EXPECT_EQ(testing::pdfPageCount(pdf), 1);
}

// The second record leaves most fields empty. If the first job's page or words were still in the
// file, the page count or the word list would show it.
TEST_F(PdfPrinting, EveryJobOnTheSameDeviceIsOneDocumentOfOnePage) {
    openPdfPrinter();
    ASSERT_TRUE(print(fullRecord()).reachedDevice);
    TransferTemplate second;
    second.setText(folder::TextField::payerName, "Zweiter Auftrag");
    second.setAmount(values::parseAmount("12.5").value);
    ASSERT_TRUE(print(second).reachedDevice);
    EXPECT_EQ(testing::pdfPageCount(pdf), 1);
    testing::expectPrintedFields(printedWords(),
                                 {{189, 1040, "Zweiter Auftrag"}, {1086, 744, "12.50"}}, 300);
}

// The expected shift is the difference from the default offsets -70 and 120: -71 + 83 = 12 dots to
// the right, and 118 - 142 = -24 dots, about 2 mm up.
TEST_F(PdfPrinting, OffsetsMoveEveryField) {
    openPdfPrinter();
    layout.offsetX = -60; // -71 dots instead of -83
    layout.offsetY = 100; // 118 dots instead of 142
    ASSERT_TRUE(print(fullRecord()).reachedDevice);
    testing::expectPrintedFields(printedWords(), fullRecordAt300(12, -24), 300);
}

TEST_F(PdfPrinting, UnwritableFileIsReportedToTheUser) {
    // Opening still succeeds although the folder does not exist, as the helper checks; the refusal
    // comes with the job.
    pdf = directory / "missing-folder" / "form.pdf";
    openPdfPrinter();
    const PrintJobResult result = print(fullRecord());
    EXPECT_FALSE(result.reachedDevice);
    EXPECT_EQ(result.failure, PrintFailure::refused);
    // ASSERT, since the next lines read the first element.
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text, "Der Druckauftrag wurde vom Drucker abgelehnt: Die Datei \"" +
                                       pdf.string() + "\" kann nicht geschrieben werden.");
    EXPECT_EQ(owner.shown[0].caption, "Drucken");
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PdfPrinting, WindowsCharactersInTheEntryReachTheFileName) {
    // desktop.ini holds Windows-1252 bytes; the file name on disk is UTF-8.
    testing::writeDefaultPrinterEntry("B\xFCro,PDF," + directory.string() + "/B\xFCro.pdf");
    EXPECT_EQ(printers.defaultPrinterEntry(), "B\xFCro,PDF," + directory.string() + "/B\xFCro.pdf");
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    ASSERT_TRUE(print(fullRecord()).reachedDevice);
    // The byte FC has become the two bytes C3 BC, the UTF-8 form of the same letter.
    EXPECT_TRUE(fs::exists(directory / "B\xC3\xBCro.pdf"));
}

// The open folder's file is never the PDF, whatever name the entry gives it; the folder is
// asked for when the job starts, as Quor opens its printer before any folder.
TEST_F(PdfPrinting, NoJobWritesIntoTheOpenFolder) {
    const fs::path folder = directory / "F.DAT";
    std::ofstream(folder, std::ios::binary) << "folder bytes";
    // The link's target is relative and is resolved from the directory of the link, so it reaches
    // the folder beside it.
    fs::create_symlink("F.DAT", directory / "link.pdf");
    fs::create_hard_link(folder, directory / "hart.pdf");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Device and inode number name the file itself, not its path. The plain path, the symbolic
    // link and the hard link all lead to this one pair, which a comparison of names would miss.
    const platform::FileKey key{info.st_dev, info.st_ino};
    bool asked = false;
    for (const fs::path& target : {folder, directory / "link.pdf", directory / "hart.pdf"}) {
        pdf = target;
        openPdfPrinter();
        // Set after the printer is open, so the refusal can only come from a question asked later,
        // when the job runs.
        printers.protectFiles([&] {
            asked = true;
            return std::vector<platform::FileKey>{key};
        });
        // The box list grows over the rounds; cleared, it holds just this round's message.
        owner.shown.clear();
        const PrintJobResult result = print(fullRecord());
        EXPECT_TRUE(asked);
        EXPECT_FALSE(result.reachedDevice) << target;
        EXPECT_EQ(result.failure, PrintFailure::refused);
        ASSERT_EQ(owner.shown.size(), 1U);
        // The literal is split after F6 and FC because a hex escape takes in every hex digit that
        // follows: the f and the b of the next letters would otherwise become part of it.
        EXPECT_EQ(owner.shown[0].text,
                  "Der Druckauftrag wurde vom Drucker abgelehnt: Die Datei \"" + target.string() +
                      "\" geh\xF6rt zum ge\xF6"
                      "ffneten Ordner und wird nicht \xFC"
                      "berschrieben.");
        // The message alone does not prove that the file was left alone, so its bytes are read
        // back.
        std::ifstream in(folder, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "folder bytes");
        // An empty function replaces the one of this round before the next round opens its
        // printer.
        printers.protectFiles({});
    }
    // Any other file is written as before.
    pdf = directory / "form.pdf";
    openPdfPrinter();
    // The folder's key is still protected here; the new PDF is a different file and passes.
    printers.protectFiles([&] { return std::vector<platform::FileKey>{key}; });
    ASSERT_TRUE(print(fullRecord()).reachedDevice);
    testing::expectPrintedFields(printedWords(), fullRecordAt300(), 300);
}

TEST_F(PdfPrinting, WithoutAnyPrinterTheUserIsTold) {
    // No desktop.ini and no reachable CUPS: no entry at all.
    EXPECT_EQ(printers.defaultPrinterEntry(), "");
    // Called directly, because openPdfPrinter would write an entry and insist on a device. The job
    // below then runs with no device and has to cope with that itself.
    printer.openPrinterDevice();
    EXPECT_EQ(printer.deviceHandle(), nullptr);
    const PrintJobResult result = print(fullRecord());
    EXPECT_EQ(result.failure, PrintFailure::noDevice);
    ASSERT_EQ(owner.shown.size(), 1U);
    EXPECT_EQ(owner.shown[0].text,
              "Kein Drucker verf\xFCgbar. Bitte richten Sie einen Standarddrucker ein.");
}

// One entry split into its three parts, and whether a device is expected from it. The texts are
// not owned, so whatever they point to must outlive the table.
struct DeviceCase {
    const char* driver;
    const char* device;
    const char* port;
    bool opens;
};

// The driver name decides, in upper or lower case. PDF needs a file in the port but no device
// name; CUPS needs a queue that exists; other drivers open nothing.
TEST(QtPrinterSystem, OpensOnlyUsableDrivers) {
    // A named string, because the table keeps pointers into it.
    const std::string pdf = (testing::scratchDirectory() / "driver.pdf").string();
    const DeviceCase cases[] = {
        {"PDF", "Formular", pdf.c_str(), true},
        {"pdf", "", pdf.c_str(), true},
        {"PDF", "Formular", "", false},
        {"CUPS", "KeineWarteschlange", "KeineWarteschlange", false},
        {"HPPCL5A", "HP LaserJet III", "LPT1:", false},
        {"", "", "ABC", false},
    };
    QtPrinterSystem printers;
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + "," + c.device + "," + c.port);
        EXPECT_EQ(printers.createDevice(c.driver, c.device, c.port) != nullptr, c.opens);
    }
}

// No value means that the key was not found; an empty string means that it is there with nothing
// behind it.
struct ProfileCase {
    const char* content;
    std::optional<std::string> device;
};

// The rows fix the reading rules: names ignore case, blanks and carriage returns around a value
// go, and quotes go but keep the blanks inside them. The key counts only in its own section and
// only as a whole name, so devices is not device. Lines starting with a semicolon or # are
// skipped, the first of two equal keys wins, and the last line needs no line end.
TEST(DesktopConfig, ReadsTheDeviceKeyOfTheWindowsSection) {
    const ProfileCase cases[] = {
        {"[windows]\ndevice=A,PDF,/tmp/a.pdf\n", "A,PDF,/tmp/a.pdf"},
        {"[Windows]\r\nDevice = HP LaserJet III,HPPCL5A,LPT1: \r\n",
         "HP LaserJet III,HPPCL5A,LPT1:"},
        {"[windows]\ndevice=\" Q ,CUPS, Q \"\n", " Q ,CUPS, Q "},
        {"[other]\ndevice=A,PDF,x.pdf\n[windows]\nload=\n", std::nullopt},
        {"device=A,PDF,x.pdf\n", std::nullopt},
        {"[windows]\n;device=A,PDF,x.pdf\n#device=B\n", std::nullopt},
        {"[windows]\ndevice=first,PDF,1.pdf\ndevice=second,PDF,2.pdf", "first,PDF,1.pdf"},
        {"[windows]\ndevices=A\ndevice=\n", ""},
        {"", std::nullopt},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(platform::findIniValue(c.content, "windows", platform::IniName::word, "device"),
                  c.device);
    }
    // A missing file reads as empty text, which is the same as a file without the key.
    EXPECT_EQ(platform::readIniFile(testing::scratchDirectory() / "none.ini"), "");
}

TEST(DesktopConfig, FileFollowsXdgConfigHome) {
    // Copied into a string, since the pointer from getenv may not survive the setenv calls below.
    // The test main sets this variable before any test runs.
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);

    setenv("XDG_CONFIG_HOME", "/srv/settings", 1);
    EXPECT_EQ(platform::qt::desktopConfigPath(), fs::path("/srv/settings/quor/desktop.ini"));
    // A relative path is ignored, as if the variable were not set, and the path falls back to
    // .config below HOME.
    setenv("XDG_CONFIG_HOME", "relative/settings", 1);
    EXPECT_EQ(platform::qt::desktopConfigPath(), fs::path(home) / ".config/quor/desktop.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::qt::desktopConfigPath(), fs::path(home) / ".config/quor/desktop.ini");

    // Later tests in this process write their desktop.ini below the scratch directory and rely on
    // this variable to have it found.
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(PrintFont, IsTheLiberationMonoBuiltIntoTheProgram) {
    const QFont font = platform::qt::printFont(300);
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(font.pixelSize(), 50); // 12 points at 300 dots per inch

    // What is drawn comes from the program's copy, not from a font of the machine that
    // shares its name (another version may have other glyphs or metrics).
    QFile resource(QString::fromLatin1(platform::qt::kPrintFontResource));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    // Loaded at the same 50 pixels as the print font.
    const QRawFont builtIn(resource.readAll(), 50);
    ASSERT_TRUE(builtIn.isValid());
    const QRawFont used = QRawFont::fromFont(font);
    // The head table holds the revision and a checksum of the font file, the name table its
    // version text. Two fonts that merely share the family name would normally differ in them.
    EXPECT_EQ(used.fontTable("head"), builtIn.fontTable("head"));
    EXPECT_EQ(used.fontTable("name"), builtIn.fontTable("name"));
    // Ten characters to the inch: 30 dots at 300 dots per inch.
    EXPECT_DOUBLE_EQ(used.averageCharWidth(), 30.0);

    // Runs only when this variable is set, since on an ordinary machine other fonts are installed
    // and expected.
    if (std::getenv("QUOR_TEST_WITHOUT_SYSTEM_FONTS") != nullptr) {
        // The run that hides the machine's fonts must really see no other font, apart from
        // the generic names fontconfig always offers.
        QStringList families = QFontDatabase::families();
        families.removeAll(QStringLiteral("Monospace"));
        families.removeAll(QStringLiteral("Sans Serif"));
        families.removeAll(QStringLiteral("Serif"));
        // Joined into one text, so that a failure lists each family that should not be there.
        EXPECT_EQ(families.join(u','), QStringLiteral("Liberation Mono"));
    }
}

} // namespace
} // namespace quor::printing
