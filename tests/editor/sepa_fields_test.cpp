// The SEPA fields of the form: normalised and grouped as typed or pasted, notes at the field
// that never block, the accounts travelling with their template, the search over IBANs and the
// GiroCode of the form.
#include "editor_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::editor::testing {

using folder::SepaAccounts;
using folder::SepaForm;
namespace {

constexpr std::string_view kIban = "DE89370400440532013000";
// The same 22 characters as kIban in blocks of four, with a pair left at the end; change both
// together.
constexpr std::string_view kGrouped = "DE89 3704 0044 0532 0130 00";
constexpr std::string_view kOtherIban = "AT611904300234573201";
constexpr std::string_view kPayerIban = "DE02120300000000202051";
// Single-byte Windows-1252 text: FC is the u umlaut, 96 the dash. The literal is split because a
// hex escape runs on through following hex digits and would swallow the "f".
const std::string kCheckDigitNote = "Pr\xFC"
                                    "fziffer stimmt nicht \x96 bitte Tippfehler pr\xFC"
                                    "fen";

class SepaEditor : public EditorFixture {
protected:
    void openWithGiroCode() {
        printer.openPrinterDevice();
        // The dialog keeps the address of this editor, so it must be in place before open and must
        // not be replaced while input still follows.
        editor = std::make_unique<TransferEditor>(
            EditorContext{templates, folderPath, folderSaved, layout, printer, clock, &giroCode});
        dialog.open(*editor);
    }

    void addWithAccounts(const TemplateFields& fields, const SepaAccounts& accounts) {
        const folder::InsertResult inserted = templates.insert(makeTemplate(fields));
        ASSERT_TRUE(inserted.ok());
        ASSERT_TRUE(templates.setSepaAccountsAt(inserted.index, accounts));
    }

    const SepaAccounts& accountsOf(std::string_view name) const {
        for (int i = 0; i < templates.count(); ++i) {
            if (templates.at(i)->recipientName() == name) {
                return templates.sepaAccountsAt(i);
            }
        }
        return templates.sepa().accountsOf(nullptr);
    }

    RecordingGiroCode giroCode;
};

TEST_F(SepaEditor, FieldsTakeWhatIsTypedOrPastedAndShowItGrouped) {
    add({"Meier"});
    open();
    struct Case {
        int control;
        std::string_view input;
        bool pasted;
        std::string_view shownAfterwards;
        std::string_view note;
    };
    // The table holds only a view of this string, so it has to live as long as the cases. The
    // matching input is kIban without its last digit, 21 characters.
    const std::string wrongLength = "Eine IBAN aus DE hat 22 Stellen, hier sind es 21";
    // DE88 differs from the right IBAN in its check digits alone, so the length is fine and just
    // that note may appear. COBADEF has seven characters, between no and one valid length. The
    // third row mixes a tab, a line break and outer blanks into the paste.
    const Case cases[] = {
        {kEditorRecipientIbanEdit, "de89 3704 0044 0532 0130 00", false, kGrouped, ""},
        {kEditorRecipientIbanEdit, "DE89370400440532013000", true, kGrouped, ""},
        {kEditorRecipientIbanEdit, " DE89\t3704 0044\n0532 0130 00 ", true, kGrouped, ""},
        {kEditorRecipientIbanEdit, "DE88370400440532013000", true, "DE88 3704 0044 0532 0130 00",
         kCheckDigitNote},
        {kEditorRecipientIbanEdit, "DE8937040044053201300", false, "DE89 3704 0044 0532 0130 0",
         wrongLength},
        {kEditorRecipientBicEdit, "cobadeffxxx", false, "COBADEFFXXX", ""},
        {kEditorRecipientBicEdit, "COBADEF", true, "COBADEF", "Eine BIC hat 8 oder 11 Stellen"},
        {kEditorPayerIbanEdit, "at61 1904 3002 3457 3201", true, "AT61 1904 3002 3457 3201", ""},
    };
    const std::map<int, int> notes = {{kEditorRecipientIbanEdit, kEditorRecipientIbanNote},
                                      {kEditorRecipientBicEdit, kEditorRecipientBicNote},
                                      {kEditorPayerIbanEdit, kEditorPayerIbanNote}};
    // The rows share one form, so a row can start with the previous note still standing. The
    // 21-character row follows the one with wrong check digits and thereby also checks that the
    // old note goes once new input begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        // Neither paste nor retype moves the focus. Without this call the edit would not lose it
        // below, and no killFocus would be sent.
        dialog.focus(c.control);
        if (c.pasted) {
            dialog.paste(c.control, c.input);
        } else {
            dialog.retype(c.control, c.input);
        }
        // Nothing is said while the field is being typed into.
        EXPECT_EQ(shown(notes.at(c.control)), "");
        // Moving to the search edit sends killFocus to the field, and only then are the grouping
        // and the note expected.
        dialog.focus(kEditorSearchEdit);
        EXPECT_EQ(shown(c.control), c.shownAfterwards);
        EXPECT_EQ(shown(notes.at(c.control)), c.note);
    }
    EXPECT_TRUE(dialog.messages.empty()); // warnings only, never a message box
}

TEST_F(SepaEditor, ANoteGoesAsSoonAsTheValueIsRight) {
    add({"Meier"});
    open();
    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, "DE88370400440532013000");
    dialog.focus(kEditorSearchEdit);
    ASSERT_EQ(shown(kEditorRecipientIbanNote), kCheckDigitNote);
    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, kIban);
    // The field still has the focus here: the note must go with the change itself, not when the
    // field is left.
    EXPECT_EQ(shown(kEditorRecipientIbanNote), "");
}

TEST_F(SepaEditor, AccountsGoWithTheirTemplate) {
    add({"Adler"});
    addWithAccounts({"Meier"}, {std::string(kIban), "COBADEFFXXX", std::string(kPayerIban)});
    open();
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "");
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), kGrouped);
    EXPECT_EQ(shown(kEditorRecipientBicEdit), "COBADEFFXXX");
    EXPECT_EQ(shown(kEditorPayerIbanEdit), "DE02 1203 0000 0000 2020 51");

    // Insert stores the form's accounts, even one that looks wrong.
    dialog.retype(kEditorRecipientNameEdit, "Zander");
    dialog.paste(kEditorRecipientIbanEdit, "DE88370400440532013000");
    dialog.click(kEditorInsertButton);
    EXPECT_EQ(accountsOf("Zander").recipientIban, "DE88370400440532013000");
    EXPECT_EQ(accountsOf("Zander").recipientBic, "COBADEFFXXX");
    EXPECT_EQ(accountsOf("Meier").recipientIban, kIban);

    // Replace moves Meier (renamed Berta) to its new place with its new accounts.
    dialog.scroll(kEditorScrollBar, platform::SB_THUMBPOSITION, 1);
    ASSERT_EQ(shown(kEditorRecipientNameEdit), "Meier");
    dialog.retype(kEditorRecipientNameEdit, "Berta");
    dialog.paste(kEditorRecipientIbanEdit, kOtherIban);
    dialog.click(kEditorReplaceButton);
    EXPECT_EQ(editor->currentIndex(), 1);
    EXPECT_EQ(accountsOf("Berta").recipientIban, kOtherIban);
    EXPECT_EQ(templates.sepaAccountsAt(0), SepaAccounts{});
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "AT61 1904 3002 3457 3201");

    // Delete takes them away; the form is blank.
    dialog.answers.push_back(platform::IDYES);
    dialog.click(kEditorDeleteButton);
    EXPECT_EQ(templates.count(), 2);
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "");
    EXPECT_EQ(shown(kEditorRecipientBicEdit), "");
    EXPECT_EQ(accountsOf("Zander").recipientIban, "DE88370400440532013000");
    EXPECT_EQ(templates.sepa().accountsOf(templates.at(0)), SepaAccounts{});
}

TEST_F(SepaEditor, AnAccountGoesIntoItsTemplateWhenTheFieldIsLeft) {
    add({"Adler"});
    add({"Meier", "20", "Rechnung "});
    open();
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    const folder::TransferTemplate before = *templates.at(1);
    // An invoice on the form: none of it may reach the template.
    dialog.type(kEditorInvoiceNumberEdit, "R-4711");
    dialog.type(kEditorInvoiceDateEdit, "15.12.2026");
    dialog.type(kEditorInvoiceAmountEdit, "84,20");
    ASSERT_EQ(shown(kEditorReferenceLineEdit), "Rechnung R-4711 vom 15.12.2026");

    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, "de89 3704 0044 0532 0130 00");
    EXPECT_EQ(accountsOf("Meier").recipientIban, ""); // not while typing
    EXPECT_TRUE(folderSaved);
    dialog.focus(kEditorRecipientBicEdit);
    EXPECT_EQ(accountsOf("Meier").recipientIban, kIban);
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(*templates.at(1), before);
    EXPECT_TRUE(dialog.messages.empty());

    // One that looks wrong is kept as typed, with its note, as an insert keeps it.
    dialog.focus(kEditorPayerIbanEdit);
    dialog.paste(kEditorPayerIbanEdit, "DE88370400440532013000");
    dialog.focus(kEditorSearchEdit);
    EXPECT_EQ(accountsOf("Meier").payerIban, "DE88370400440532013000");
    EXPECT_EQ(shown(kEditorPayerIbanNote), kCheckDigitNote);

    // Closing with Escape while the field still has the focus keeps what was typed.
    dialog.focus(kEditorRecipientBicEdit);
    dialog.type(kEditorRecipientBicEdit, "cobadeff");
    dialog.click(kEditorCloseButton);
    EXPECT_EQ(dialog.ended, platform::kDialogOk);
    EXPECT_EQ(accountsOf("Meier").recipientBic, "COBADEFF");
    EXPECT_EQ(*templates.at(1), before);
    EXPECT_EQ(accountsOf("Adler"), SepaAccounts{});
}

TEST_F(SepaEditor, AnAccountTypedBeforeMovingOnStaysWithTheTemplateLeft) {
    add({"Adler"});
    add({"Meier"});
    open();
    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, kIban);
    // The wheel over the scroll bar moves on without the focus leaving the field.
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    EXPECT_EQ(accountsOf("Adler").recipientIban, kIban);
    EXPECT_EQ(accountsOf("Meier"), SepaAccounts{});
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "");
}

TEST_F(SepaEditor, LeavingAFieldUnchangedOrOnAnotherRecipientStoresNothing) {
    addWithAccounts({"Meier"}, {std::string(kIban), "", ""});
    templates.sepa().setSettings({SepaForm::sepa, std::string(kPayerIban)});
    open();
    for (const int field : {kEditorRecipientIbanEdit, kEditorRecipientBicEdit, kEditorPayerIbanEdit,
                            kEditorSearchEdit}) {
        dialog.focus(field);
    }
    // The folder's account stands in for the payer's and is not made the template's own.
    EXPECT_EQ(accountsOf("Meier").payerIban, "");
    EXPECT_TRUE(folderSaved);

    // A renamed form is on its way to a new template: its accounts wait for the insert.
    dialog.retype(kEditorRecipientNameEdit, "Zander");
    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, kOtherIban);
    dialog.focus(kEditorSearchEdit);
    EXPECT_EQ(accountsOf("Meier").recipientIban, kIban);
    EXPECT_TRUE(folderSaved);
    dialog.click(kEditorInsertButton);
    EXPECT_EQ(accountsOf("Zander").recipientIban, kOtherIban);

    // After a deletion no template is current: nothing to store into.
    dialog.answers.push_back(platform::IDYES);
    dialog.click(kEditorDeleteButton);
    folderSaved = true;
    dialog.focus(kEditorRecipientIbanEdit);
    dialog.paste(kEditorRecipientIbanEdit, kIban);
    dialog.focus(kEditorSearchEdit);
    EXPECT_TRUE(folderSaved);
}

TEST_F(SepaEditor, EraseBlanksTheAccountsAndTheFolderAccountStandsIn) {
    // The payer's IBAN is left empty on purpose: only then does the folder's account show in that
    // field.
    addWithAccounts({"Meier"}, {std::string(kIban), "COBADEFF", ""});
    templates.sepa().setSettings({SepaForm::sepa, std::string(kPayerIban)});
    open();
    EXPECT_EQ(shown(kEditorPayerIbanEdit), "DE02 1203 0000 0000 2020 51");
    dialog.click(kEditorEraseButton);
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "");
    EXPECT_EQ(shown(kEditorRecipientBicEdit), "");
    // Erasing does not leave this field blank, because the folder's account fills it again.
    EXPECT_EQ(shown(kEditorPayerIbanEdit), "DE02 1203 0000 0000 2020 51");
    EXPECT_EQ(accountsOf("Meier").recipientIban, kIban); // the folder is untouched
}

TEST_F(SepaEditor, SearchFindsIbansWithOrWithoutBlanks) {
    add({"Adler"});
    add({"Berta"});
    addWithAccounts({"Meier"}, {std::string(kIban), "COBADEFFXXX", ""});
    open();
    for (const std::string_view search : {"0532 0130", "05320130", "de89", "cobadeff"}) {
        SCOPED_TRACE(std::string(search));
        dialog.scroll(kEditorScrollBar, platform::SB_TOP);
        dialog.retype(kEditorSearchEdit, search);
        dialog.click(kEditorSearchButton);
        EXPECT_EQ(shown(kEditorRecipientNameEdit), "Meier");
        EXPECT_TRUE(dialog.messages.empty());
    }
    dialog.scroll(kEditorScrollBar, platform::SB_TOP);
    dialog.retype(kEditorSearchEdit, "0532 0131");
    dialog.click(kEditorSearchButton);
    EXPECT_EQ(lastMessage().text, "\"0532 0131\" nicht gefunden!");
}

// Several templates hold the account: each search takes the next one in the folder's order,
// whatever order the accounts are kept in.
TEST_F(SepaEditor, SearchTakesTheNextTemplateWithTheAccount) {
    for (const std::string_view name : {"Zander", "Adler", "Meier", "Berta", "Kunz"}) {
        if (name == "Adler") {
            add({std::string(name)});
        } else {
            addWithAccounts({std::string(name)}, {"", "", std::string(kIban)});
        }
    }
    open();
    dialog.scroll(kEditorScrollBar, platform::SB_TOP);
    dialog.retype(kEditorSearchEdit, "0440 532");
    std::vector<std::string> found;
    for (int i = 0; i < 5; ++i) {
        dialog.click(kEditorSearchButton);
        found.push_back(shown(kEditorRecipientNameEdit));
    }
    // The collection is kept in name order; the search starts after the first template and
    // stays on the last one found when there is none after it.
    EXPECT_EQ(found, (std::vector<std::string>{"Berta", "Kunz", "Meier", "Zander", "Zander"}));
    EXPECT_EQ(lastMessage().text, "\"0440 532\" nicht gefunden!");
}

TEST_F(SepaEditor, GiroCodeShowsTheFormsCodeOrSaysWhatIsMissing) {
    addWithAccounts({"Franz M\xFCller", "12.30", "R17", 0, "", "", "", "Miete"},
                    {std::string(kIban), "", ""});
    openWithGiroCode();
    dialog.click(kEditorGiroCodeButton);
    ASSERT_EQ(giroCode.shown.size(), 1U);
    // The name's single byte FC becomes the two UTF-8 bytes C3 BC, the absent BIC leaves an empty
    // line, and purpose and reference are joined by a blank in the last line.
    EXPECT_EQ(giroCode.shown[0].payload, "BCD\n002\n1\nSCT\n\nFranz M\xC3\xBC"
                                         "ller\nDE89370400440532013000\nEUR12.30\n\n\nMiete R17");
    EXPECT_EQ(giroCode.shown[0].problem, "");
    EXPECT_NE(giroCode.shown[0].summary.find("IBAN: DE89 3704 0044 0532 0130 00"),
              std::string::npos);

    // What the form shows counts, not what the folder holds.
    dialog.retype(kEditorAmountEdit, "0");
    dialog.click(kEditorGiroCodeButton);
    ASSERT_EQ(giroCode.shown.size(), 2U);
    EXPECT_EQ(giroCode.shown[1].payload, "");
    EXPECT_EQ(giroCode.shown[1].problem,
              "F\xFCr den GiroCode fehlt der Betrag (0.01 bis 999999999.99 EUR).");
    // The amount is made valid again, so that the missing IBAN is the one thing left to report.
    dialog.retype(kEditorAmountEdit, "5");
    dialog.clear(kEditorRecipientIbanEdit);
    dialog.click(kEditorGiroCodeButton);
    EXPECT_EQ(giroCode.shown[2].problem, "F\xFCr den GiroCode fehlt die IBAN des Empf\xE4ngers.");
    EXPECT_TRUE(editor->workSepa().recipientIban.empty());
    // Typing into the form and showing codes must not mark the folder as changed.
    EXPECT_TRUE(folderSaved);
}

TEST_F(SepaEditor, GiroCodeSaysWhenTheInvoiceNumberIsNotInIt) {
    const std::string longBase = "Rechnung " + std::string(27, 'X') + " Nr. ";
    addWithAccounts({"Meier", "20", "Rechnung "}, {std::string(kIban), "", ""});
    addWithAccounts({"Nagel", "30", longBase}, {std::string(kIban), "", ""});
    openWithGiroCode();
    const auto warnings = [&] {
        dialog.click(kEditorGiroCodeButton);
        return giroCode.shown.back().warnings;
    };

    // Without a number the blanks around its place stand as one in the code.
    dialog.type(kEditorInvoiceDateEdit, "20.1.2027");
    ASSERT_EQ(shown(kEditorReferenceLineEdit), "Rechnung  vom 20.1.2027");
    EXPECT_EQ(warnings(), "");
    EXPECT_NE(giroCode.shown.back().payload.find("\n\n\nRechnung vom 20.1.2027"),
              std::string::npos);

    dialog.type(kEditorInvoiceNumberEdit, "R-4800");
    EXPECT_EQ(warnings(), "");
    EXPECT_NE(giroCode.shown.back().payload.find("Rechnung R-4800 vom 20.1.2027"),
              std::string::npos);

    // Shown anew, the form holds the template's line until the number's field notifies.
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    EXPECT_EQ(warnings(), "Die Rechnungsnummer \x84R-4800\x93 steht nicht in der Bezugszeile und "
                          "fehlt deshalb im GiroCode.");
    // 41 + 6 + 14 characters: the rule of 60 leaves the number out.
    dialog.focus(kEditorInvoiceDateEdit);
    dialog.focus(kEditorInvoiceNumberEdit);
    ASSERT_EQ(shown(kEditorReferenceLineEdit), longBase + " vom 20.1.2027");
    EXPECT_EQ(warnings(),
              "Die Rechnungsnummer \x84R-4800\x93 fehlt im GiroCode: Bezugszeile, Nummer und Datum "
              "haben zusammen mehr als 60 Zeichen, deshalb steht die Nummer nicht in der "
              "Bezugszeile.");
    ASSERT_FALSE(giroCode.shown.back().payload.empty());
}

TEST_F(SepaEditor, TheFormsFieldsTakeNoMoreThanTheirTemplateHolds) {
    add({"Meier"});
    open();
    dialog.paste(kEditorRecipientNameEdit, std::string(77, 'N'));
    EXPECT_EQ(shown(kEditorRecipientNameEdit), std::string(60, 'N'));
    dialog.paste(kEditorPayerAccountEdit, "123456789012345678");
    EXPECT_EQ(shown(kEditorPayerAccountEdit), "12345678901234");
}

TEST_F(SepaEditor, ASepaFolderPrintsTheFormsIbansAndTheFoldersAccount) {
    addWithAccounts({"Meier", "20", "", 0, "1234567", "70050000", "Landesbank"},
                    {std::string(kIban), "COBADEFF", ""});
    templates.sepa().setSettings({SepaForm::sepa, std::string(kPayerIban)});
    open();
    dialog.click(kEditorPrintButton);
    std::string characters;
    std::vector<std::string> texts;
    for (const std::string& line : printers.log) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || line.find(',') > space) {
            continue;
        }
        const std::string text = line.substr(space + 1);
        if (text.size() == 1) {
            characters += text;
        } else {
            texts.push_back(text);
        }
    }
    // The IBANs, the amount (with a decimal comma) and the BIC character by character, in the
    // order the head passes them.
    EXPECT_EQ(characters, std::string(kIban) + "20,00COBADEFF" + std::string(kPayerIban));
    EXPECT_EQ(texts, (std::vector<std::string>{"Meier"}));

    // The same folder on the classic form prints the account numbers.
    templates.sepa().setSettings({SepaForm::classic, std::string(kPayerIban)});
    printers.log.clear();
    dialog.click(kEditorPrintButton);
    EXPECT_NE(std::find(printers.log.begin(), printers.log.end(), "189,544 1234567"),
              printers.log.end());
}

} // namespace
} // namespace quor::editor::testing
