// Insert, replace, delete, erase and search.
#include "editor/editor_messages.h"
#include "editor/template_search.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::editor::testing {

using folder::TemplateCollection;
using folder::TextField;
using values::amountText;
namespace {

// The umlauts are single bytes written as escapes (\xFC is u-umlaut, \xE4 a-umlaut), so these
// texts compare byte for byte with what the dialog received, whatever encoding the source file is
// saved in. A ShownMessage holds text, caption and flags, and a comparison with one of these
// constants checks them together.
const ShownMessage kInserted{"Vordruck in Ordner eingef\xFCgt.", "Hinweis", kNoteFlags};
const ShownMessage kReplaced{"Vordruck ge\xE4ndert.", "Hinweis", kNoteFlags};
const ShownMessage kNoTemplate{"Kein Vordruck vorhanden!", "Achtung!", kNoteFlags};
const ShownMessage kAlreadyRemoved{"Vordruck ist bereits entfernt!", "Achtung!", kNoteFlags};
const ShownMessage kQuestion{"Wollen Sie den Vordruck wirklich entfernen?", "Sicherheitsabfrage!",
                             kQuestionFlags};
const ShownMessage kRemoved{"Vordruck ist entfernt.", "Hinweis", kNoteFlags};
const ShownMessage kLastRemoved{"Das war der letzte Vorduck, Ordner ist jetzt leer.", "Hinweis",
                                kNoteFlags};

// Expects the search text in quotes exactly as it was typed. A caller whose text is longer than 15
// characters can't use this helper with the full text, because the editor quotes the cut one.
ShownMessage notFound(const std::string& text) {
    return {"\"" + text + "\" nicht gefunden!", "Suchbefehl!", kNoteFlags};
}

// ---- Insert ----

TEST_F(EditorFixture, InsertPutsTheFormInFrontOfEqualNamesAndMakesItCurrent) {
    // The amounts differ on purpose: the 20 of Schulz later shows which record the inserted form
    // was based on.
    add({"Meier", "10"});
    add({"Schulz", "20"});
    open();
    // Jumps to Schulz; the form is edited from there.
    dialog.type(kEditorRecipientJumpEdit, "s");
    // Differs from the stored Meier in case alone, so the place of the new record shows how equal
    // names are ordered.
    dialog.retype(kEditorRecipientNameEdit, "MEIER");
    dialog.retype(kEditorFormDateEdit, "01.02.1993");
    dialog.click(kEditorInsertButton);

    // MEIER and Meier count as the same name for sorting, and the newcomer goes in front of its
    // equal. That gives index 0, although the form was being edited from Schulz at index 1.
    EXPECT_EQ(names(), (std::vector<std::string>{"MEIER", "Meier", "Schulz"}));
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(shown(kEditorPositionText), "1");
    EXPECT_EQ(shown(kEditorTemplateCountText), "3");
    // The scroll bar counts from 0 and the position text from 1: three templates give a maximum of
    // 2, and index 0 is shown as "1".
    EXPECT_EQ(dialog.scrollMaximum(kEditorScrollBar), 2);
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), 0);
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{kInserted});
    // 211 is emptied without a jump, and the form keeps what was typed.
    EXPECT_EQ(shown(kEditorRecipientJumpEdit), "");
    // Insert doesn't write the stored values back into the form; if it did, the date would read
    // "1.2.1993", as it does after a replace.
    EXPECT_EQ(shown(kEditorFormDateEdit), "01.02.1993");
    EXPECT_EQ(templates.at(0)->formDate(), 19930201);
    // The amount was never typed. It came into the form with the jump to Schulz, so fields left
    // alone are stored along with the edited ones.
    EXPECT_EQ(templates.at(0)->amount(), values::parseAmount("20").value);
}

TEST_F(EditorFixture, InsertIntoAnEmptyFolderStoresEvenAnEmptyForm) {
    open();
    // Nothing has been typed, so this also shows that insert asks for no name and, unlike replace,
    // delete and search, needs no template to be there.
    dialog.click(kEditorInsertButton);
    EXPECT_EQ(templates.count(), 1);
    EXPECT_EQ(shown(kEditorTemplateCountText), "1");
    EXPECT_EQ(shown(kEditorPositionText), "1");
    EXPECT_EQ(templates.at(0)->recipientName(), "");
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{kInserted});
}

// What the form's fields become in the record: texts cut to their fields.
TEST_F(EditorFixture, TheFormIsReadWithTheWidthsOfTheRecord) {
    open();
    // Typed into each control alike. The expected text is its first maxTextLength(field)
    // characters, so the check follows the record layout and needs no widths written here.
    const std::string longText(75, 'x');
    const std::vector<std::pair<int, TextField>> fields = {
        {251, TextField::recipientName}, {252, TextField::recipientAccount},
        {253, TextField::bankCode},      {254, TextField::bankName},
        {256, TextField::purposeLine1},  {257, TextField::referenceLine},
        {258, TextField::payerName},     {259, TextField::payerAccount},
    };
    for (const auto& [control, field] : fields) {
        dialog.retype(control, longText);
    }
    dialog.click(kEditorInsertButton);
    // An assertion that ends the test, because at(0) below needs a stored template.
    ASSERT_EQ(templates.count(), 1);
    for (const auto& [control, field] : fields) {
        // The control number is added to the failure text, since the loop would otherwise not tell
        // which field was cut wrongly.
        EXPECT_EQ(templates.at(0)->text(field), longText.substr(0, folder::maxTextLength(field)))
            << control;
    }
}

// One form input and what must be stored for it. Dates are packed as year * 10000 + month * 100 +
// day, so 1.2.1993 becomes 19930201, and 0 stands for no date.
struct ValueCase {
    const char* date;
    values::DateNumber formDate;
    const char* amount;
    const char* amountShown; // the amountText of what was stored
};

class ReadingValues : public EditorFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReadingValues, DatesAndAmountsAreStoredAsTheReadersMakeThem) {
    const ValueCase& c = GetParam();
    open();
    // Both texts go in before one click, so each case tests a date and an amount independently of
    // each other within a single insert.
    dialog.retype(kEditorFormDateEdit, c.date);
    dialog.retype(kEditorAmountEdit, c.amount);
    dialog.click(kEditorInsertButton);
    ASSERT_EQ(templates.count(), 1);
    EXPECT_EQ(templates.at(0)->formDate(), c.formDate);
    // Compared as text, not as a number, because the stored amount can be a rounded form of what
    // was typed.
    EXPECT_EQ(amountText(templates.at(0)->amount()), c.amountShown);
    // No warning for what the readers refuse.
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{kInserted});
}

// A decimal comma is refused and gives 0.00, while an exponent is read: 1e2 is 100.00. A two-digit
// year gives 0. In the long case the 16th character, the last 9, is dropped, leaving
// 00000001.2.1993, whose leading zeros do no harm. The amount is cut to 1234567890.1234 and then
// shown as 1234567890.10, so at this size the second decimal doesn't survive.
INSTANTIATE_TEST_SUITE_P(Texts, ReadingValues,
                         ::testing::Values(ValueCase{"1.2.1993", 19930201, "12.34", "12.34"},
                                           // Of the date form but no date: its parts are kept.
                                           ValueCase{"31.2.1993", 19930231, "12,50", "0.00"},
                                           ValueCase{"1.1.93", 0, "1e2", "100.00"},
                                           // Only 15 characters of each are read.
                                           ValueCase{"00000001.2.19939", 19930201,
                                                     "1234567890.1234567", "1234567890.10"},
                                           ValueCase{"", 0, "", "0.00"}));

TEST_F(EditorFixture, InsertKeepsRateAndTermAsTheButtonsSetThem) {
    add({"Meier", "100"});
    open();
    // The buttons are pressed before the name is typed and the form inserted, so the rate and term
    // have to last through later edits until the record is stored.
    dialog.click(kEditorDiscount3Radio);
    dialog.click(kEditorTerm14Radio);
    dialog.retype(kEditorRecipientNameEdit, "Neu");
    dialog.click(kEditorInsertButton);
    // Looked up through the current index, because the name decides where the record lands: Neu
    // sorts behind Meier, and insert makes the new record current.
    const folder::TransferTemplate& stored = *templates.at(editor->currentIndex());
    EXPECT_EQ(stored.discountRate(), fill::kRateThreePercent);
    EXPECT_EQ(stored.termDays(), 14);
}

TEST_F(EditorFixture, InsertIntoAFullFolderTellsAndChangesNothing) {
    // Filled directly through the collection before the editor opens, which avoids thousands of
    // inserts and their messages. Each append must succeed, or the folder would not be full and
    // the insert below would go through.
    for (int i = 0; i < TemplateCollection::maxCount; ++i) {
        ASSERT_TRUE(templates.append(std::make_unique<folder::TransferTemplate>()).ok());
    }
    open();
    // Moves away from the first template, so that a refused insert which reset the position to 0
    // would be noticed.
    dialog.scroll(kEditorScrollBar, platform::SB_THUMBPOSITION, 100);
    dialog.retype(kEditorRecipientNameEdit, "Zuviel");
    dialog.click(kEditorInsertButton);

    EXPECT_EQ(templates.count(), TemplateCollection::maxCount);
    // The editor's count, the collection's count and the text in the dialog are checked
    // separately, so that none of them can run ahead when the insert is refused.
    EXPECT_EQ(editor->templateCount(), TemplateCollection::maxCount);
    EXPECT_EQ(shown(kEditorTemplateCountText), "16380");
    EXPECT_EQ(editor->currentIndex(), 100);
    EXPECT_EQ(shown(kEditorPositionText), "101");
    // The folder still counts as saved: a refused command must not make the user save a folder
    // that hasn't changed.
    EXPECT_TRUE(folderSaved);
    // Exactly one message, so the usual note about a successful insert doesn't follow the refusal.
    ASSERT_EQ(dialog.messages.size(), 1U);
    EXPECT_EQ(lastMessage().text, kFolderFullMessage);
    EXPECT_EQ(lastMessage().caption, "Achtung!");
    EXPECT_EQ(lastMessage().flags, kNoteFlags);
}

// A folder read from a file may take each name once only.
class SingleNameFolder : public EditorFixture {
protected:
    // Puts in a collection that refuses equal names before any template is added and before the
    // editor opens on it. The last argument, false, sets this apart from the folder of the insert
    // test above, where Meier could stand twice.
    void SetUp() override {
        templates = TemplateCollection(500, 200, false);
        add({"Meier", "10"});
        add({"Schulz", "20"});
        open();
    }
};

TEST_F(SingleNameFolder, InsertOfANameThatIsThereIsRefused) {
    // The form still shows Meier, the first template, so pressing insert without an edit offers a
    // name that is already there.
    dialog.click(kEditorInsertButton);
    EXPECT_EQ(names(), (std::vector<std::string>{"Meier", "Schulz"}));
    EXPECT_EQ(shown(kEditorTemplateCountText), "2");
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(lastMessage().text, kDuplicateNameMessage);
}

TEST_F(SingleNameFolder, ReplaceWithANameThatIsThereKeepsTheOldTemplate) {
    // Makes Schulz, at index 1, the current template. Renaming it to Meier then collides with a
    // different record, not with itself.
    dialog.scroll(kEditorScrollBar, platform::SB_BOTTOM);
    dialog.retype(kEditorRecipientNameEdit, "Meier");
    dialog.retype(kEditorAmountEdit, "99");
    dialog.click(kEditorReplaceButton);
    // Replacing can move a template in the name order, so a refusal must not come after the old
    // record has been given up. Both names and both amounts have to be as before, and Schulz has
    // to be current still.
    EXPECT_EQ(names(), (std::vector<std::string>{"Meier", "Schulz"}));
    EXPECT_EQ(amountText(templates.at(0)->amount()), "10.00");
    EXPECT_EQ(amountText(templates.at(1)->amount()), "20.00");
    EXPECT_EQ(editor->currentIndex(), 1);
    EXPECT_EQ(shown(kEditorPositionText), "2");
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(lastMessage().text, kDuplicateNameMessage);
}

TEST_F(SingleNameFolder, ReplaceUnderTheSameNameWorks) {
    // The name isn't touched. The template being replaced must not count as a duplicate of itself,
    // or no template in such a folder could ever be edited without a new name.
    dialog.retype(kEditorAmountEdit, "11");
    dialog.click(kEditorReplaceButton);
    EXPECT_EQ(amountText(templates.at(0)->amount()), "11.00");
    EXPECT_EQ(lastMessage(), kReplaced);
}

// ---- Replace ----

TEST_F(EditorFixture, ReplaceRewritesTheFormAndMovesARenamedTemplate) {
    add({"Adler", "1", "Rechnung "});
    add({"Berger", "2"});
    add({"Czerny", "3"});
    open();
    // Sorts behind all three names, so the record has to leave index 0 and come back at the end.
    dialog.retype(kEditorRecipientNameEdit, "Dietrich");
    dialog.retype(kEditorFormDateEdit, "01.02.1993");
    dialog.retype(kEditorAmountEdit, "5");
    // The blank at the end is part of the text and must survive both the storing and the reloading
    // into the reference base.
    dialog.retype(kEditorReferenceLineEdit, "Neue Zeile ");
    dialog.click(kEditorReplaceButton);

    // Without Adler the others move up to 0 and 1, and Dietrich lands at 2. The current index, the
    // position text "3" and the scroll position follow the record to its new place instead of
    // staying at 0.
    EXPECT_EQ(names(), (std::vector<std::string>{"Berger", "Czerny", "Dietrich"}));
    EXPECT_EQ(editor->currentIndex(), 2);
    EXPECT_EQ(shown(kEditorPositionText), "3");
    EXPECT_EQ(shown(kEditorTemplateCountText), "3");
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), 2);
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{kReplaced});
    // The form shows what was stored, in the readers' own forms.
    EXPECT_EQ(shown(kEditorFormDateEdit), "1.2.1993");
    // Unlike insert, replace shows the record again after storing it: the typed 5 comes back as
    // 5.00 and 01.02.1993 without its leading zeros.
    EXPECT_EQ(shown(kEditorAmountEdit), "5.00");
    EXPECT_EQ(editor->referenceBase(), "Neue Zeile ");
}

TEST_F(EditorFixture, ReplacingTheOnlyTemplateKeepsCountAndPosition) {
    add({"Adler", "1"});
    open();
    dialog.retype(kEditorBankNameEdit, "Volksbank");
    dialog.click(kEditorReplaceButton);
    // With one template there is no neighbour to fall back on. Count and position must come out as
    // 1, with no trace of the folder being empty in between.
    EXPECT_EQ(templates.count(), 1);
    EXPECT_EQ(shown(kEditorTemplateCountText), "1");
    EXPECT_EQ(shown(kEditorPositionText), "1");
    EXPECT_EQ(templates.at(0)->text(TextField::bankName), "Volksbank");
}

TEST_F(EditorFixture, ReplaceWithoutACurrentTemplateTellsAndKeepsEverything) {
    add({"Adler", "1"});
    add({"Berger", "2"});
    open();
    // The answer has to be in place before the click, because the delete command asks its question
    // during the click.
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);
    // The deletion marked the folder as changed. Setting the flag back lets the check below see
    // the effect of the replace command alone.
    folderSaved = true;
    dialog.retype(kEditorRecipientNameEdit, "Czerny");
    dialog.click(kEditorReplaceButton);

    EXPECT_EQ(names(), std::vector<std::string>{"Berger"});
    // After a deletion no template is current until the user scrolls or searches, so replace has
    // no target even though Berger is still there.
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_EQ(shown(kEditorTemplateCountText), "1");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Czerny");
    EXPECT_TRUE(folderSaved);
    // Not the message for an empty folder: here a template exists, but none is selected.
    EXPECT_EQ(lastMessage().text, kNothingToReplaceMessage);
    EXPECT_EQ(lastMessage().caption, "Achtung!");
}

// ---- Commands on an empty folder ----

class EmptyFolderCommand : public EditorFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EmptyFolderCommand, SaysThereIsNoTemplateAndChangesNothing) {
    open();
    // Typed text that has to survive, which shows that the command stops before it clears or
    // reloads the form.
    dialog.retype(kEditorRecipientNameEdit, "Adler");
    dialog.click(GetParam());
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{kNoTemplate});
    EXPECT_EQ(templates.count(), 0);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Adler");
    EXPECT_TRUE(folderSaved);
    // The search command switches the cursor while it works, so an empty list shows that no search
    // was started.
    EXPECT_TRUE(dialog.cursors.empty());
}

// The commands that need a template to work on. Insert is left out because it fills an empty
// folder.
INSTANTIATE_TEST_SUITE_P(Buttons, EmptyFolderCommand,
                         ::testing::Values(kEditorReplaceButton, kEditorDeleteButton,
                                           kEditorSearchButton));

// ---- Delete ----

TEST_F(EditorFixture, DeleteAsksThenRemovesAndBlanksTheForm) {
    add({"Adler", "1", "Rechnung "});
    add({"Berger", "2"});
    open();
    // Leaves a letter in the jump field, so that the deletion has something to clear there.
    dialog.type(kEditorRecipientJumpEdit, "a");
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);

    // The order matters: the question comes first, and the note about the removal follows only
    // after the yes.
    EXPECT_EQ(dialog.messages, (std::vector<ShownMessage>{kQuestion, kRemoved}));
    EXPECT_EQ(names(), std::vector<std::string>{"Berger"});
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(editor->currentIndex(), -1);
    // The place of the deleted template is remembered although none is current. Berger has moved
    // up from 1 to 0, so scrolling from here shows it without skipping anything.
    EXPECT_EQ(editor->resumeIndex(), 0);
    EXPECT_EQ(shown(kEditorTemplateCountText), "1");
    EXPECT_EQ(shown(kEditorPositionText), "");
    EXPECT_EQ(shown(kEditorRecipientJumpEdit), "");
    EXPECT_EQ(dialog.scrollMaximum(kEditorScrollBar), 0);
    // The amount is checked apart from these controls, because its blank state is 0.00 and not an
    // empty text.
    for (const int control : {250, 251, 252, 253, 254, 256, 257, 258, 259}) {
        EXPECT_EQ(shown(control), "") << control;
    }
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
    EXPECT_EQ(editor->referenceBase(), "");

    // A second press finds nothing to delete.
    dialog.click(kEditorDeleteButton);
    // One template is left, so this isn't the message for an empty folder, and the question isn't
    // asked a second time.
    EXPECT_EQ(lastMessage(), kAlreadyRemoved);
    EXPECT_EQ(templates.count(), 1);
}

TEST_F(EditorFixture, DeleteRefusedInTheQuestionChangesNothing) {
    add({"Adler", "1"});
    open();
    // Closing the question with Cancel counts as a no; deletion needs an explicit yes.
    for (const int answer : {platform::IDNO, platform::IDCANCEL}) {
        dialog.answers = {answer};
        dialog.click(kEditorDeleteButton);
    }
    EXPECT_EQ(dialog.messages, (std::vector<ShownMessage>{kQuestion, kQuestion}));
    EXPECT_EQ(templates.count(), 1);
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Adler");
    EXPECT_TRUE(folderSaved);
}

TEST_F(EditorFixture, DeletingTheLastTemplateSaysTheFolderIsEmpty) {
    add({"Adler", "1"});
    open();
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);
    // Shown in place of the usual removal note when the count reaches 0, not in addition to a
    // later one.
    EXPECT_EQ(lastMessage(), kLastRemoved);
    EXPECT_EQ(shown(kEditorTemplateCountText), "0");
    EXPECT_EQ(shown(kEditorPositionText), "");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "");
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
    // With nothing left to scroll to, the scroll bar just beeps.
    dialog.scroll(kEditorScrollBar, platform::SB_LINEDOWN);
    EXPECT_EQ(dialog.beeps, 1);
}

// ---- Erase ----

TEST_F(EditorFixture, EraseBlanksTheFormAndTouchesNothingElse) {
    add({"Adler", "1", "Rechnung ", 19930201});
    open();
    // Rate, term and the three invoice fields are set first, so that the checks can tell what
    // erase clears from what it leaves.
    dialog.click(kEditorTerm30Radio);
    dialog.click(kEditorDiscount2Radio);
    dialog.type(kEditorInvoiceDateEdit, "1.2.1993");
    dialog.type(kEditorInvoiceNumberEdit, "R17");
    dialog.type(kEditorInvoiceAmountEdit, "100");
    dialog.click(kEditorEraseButton);

    for (const int control : {250, 251, 252, 253, 254, 256, 257, 258, 259}) {
        EXPECT_EQ(shown(control), "") << control;
    }
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
    // The working record loses rate and term while the two buttons stay checked. From here until a
    // button is pressed again, buttons and record disagree, so the record is what has to be asked
    // for the values.
    EXPECT_EQ(editor->workRecord().discountRate(), values::realZero());
    EXPECT_EQ(editor->workRecord().termDays(), 0);
    EXPECT_TRUE(dialog.checked(kEditorTerm30Radio));
    EXPECT_TRUE(dialog.checked(kEditorDiscount2Radio));
    EXPECT_EQ(shown(kEditorInvoiceDateEdit), "1.2.1993");
    EXPECT_EQ(shown(kEditorInvoiceNumberEdit), "R17");
    EXPECT_EQ(shown(kEditorInvoiceAmountEdit), "100");
    // Erase acts on the form, not on the folder: Adler stays current and stored, and the folder
    // stays saved.
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(templates.at(0)->recipientName(), "Adler");
    EXPECT_TRUE(folderSaved);
    EXPECT_TRUE(dialog.messages.empty());
}

// ---- Search ----

class Search : public EditorFixture {
protected:
    // The names are added in alphabetical order, so the indices are Aal 0, Adler 1, Berger 2,
    // Czerny 3, Dorn 4 and Ernst 5. The searched texts are spread over different fields of
    // different records. Opening makes Aal current, so a search starts looking at index 1.
    void SetUp() override {
        add({"Aal"});
        add({"Adler", "100", "Rechnung R17"});
        add({"Berger", "12.5", "", 19930201});
        add({"Czerny", "3", "", 0, "", "", "", "r17 Nachtrag"});
        add({"Dorn", "4", "", 0, "", "", "M\xDCLLER Bank"});
        add({"Ernst", "5", "", 0, "", "", "", "", "", "4711"});
        open();
    }

    // The text stays in its field after the click, so pressing the button again continues the same
    // search.
    void searchFor(const std::string& text) {
        dialog.retype(kEditorSearchEdit, text);
        dialog.click(kEditorSearchButton);
    }
};

TEST_F(Search, FindsTheNextTemplatesAfterTheCurrentOneAndThenReports) {
    searchFor("r17");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Adler");
    EXPECT_EQ(editor->currentIndex(), 1);
    EXPECT_EQ(shown(kEditorPositionText), "2");
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), 1);
    EXPECT_TRUE(dialog.messages.empty());

    // Again: on after the one just found.
    dialog.click(kEditorSearchButton);
    // Berger at index 2 doesn't hold the text and is passed over. Czerny has it in lower case and
    // in a different field from Adler.
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Czerny");
    EXPECT_EQ(editor->currentIndex(), 3);
    EXPECT_TRUE(dialog.messages.empty());

    // An edit that was never stored. The failed search reloads the record and drops it, which is
    // why the bank name is empty again below.
    dialog.type(kEditorBankNameEdit, "ungespeichert");
    dialog.click(kEditorSearchButton);
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{notFound("r17")});
    // Back where that search started, shown from its stored state.
    EXPECT_EQ(editor->currentIndex(), 3);
    EXPECT_EQ(shown(kEditorPositionText), "4");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Czerny");
    EXPECT_EQ(shown(kEditorBankNameEdit), "");
    // Three searches, each switching to the hourglass and back to the arrow. The failed one
    // restores the cursor as well.
    EXPECT_EQ(dialog.cursors.size(), 6U);
    for (std::size_t i = 0; i < dialog.cursors.size(); ++i) {
        EXPECT_EQ(dialog.cursors[i],
                  i % 2 == 0 ? platform::CursorShape::hourGlass : platform::CursorShape::arrow);
    }
    EXPECT_TRUE(folderSaved);
}

// A search text and the index of the template it must find, starting from Aal at index 0.
struct SearchCase {
    std::string text;
    int found; // -1: not found
};

class SearchTexts : public Search, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTexts, TestsTextsDateAndAmountAsTheyAreShown) {
    const SearchCase& c = GetParam();
    searchFor(c.text);
    if (c.found == -1) {
        // A search without a hit leaves the current template as it was and reports once.
        EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{notFound(c.text)});
        EXPECT_EQ(editor->currentIndex(), 0);
        EXPECT_EQ(shown(kEditorRecipientNameEdit), "Aal");
    } else {
        EXPECT_TRUE(dialog.messages.empty());
        EXPECT_EQ(editor->currentIndex(), c.found);
        EXPECT_EQ(shown(kEditorRecipientNameEdit), templates.at(c.found)->recipientName());
    }
}

// Dates and amounts are matched in their displayed form: 1.2.1993 hits, 01.02.1993 doesn't, and
// neither does an amount with a comma. "5.00" finds Ernst and passes Berger, whose amount reads
// 12.50. Plain letters match in either case, but an umlaut must be the same byte: \xFC doesn't
// find the \xDC in Dorn's bank name. An empty text finds nothing.
INSTANTIATE_TEST_SUITE_P(Texts, SearchTexts,
                         ::testing::Values(SearchCase{"1.2.1993", 2}, SearchCase{"01.02.1993", -1},
                                           SearchCase{"100.00", 1}, SearchCase{"100,00", -1},
                                           SearchCase{"12.50", 2}, SearchCase{"5.00", 5},
                                           SearchCase{"m\xFCller", -1}, SearchCase{"M\xDCLLER", 4},
                                           SearchCase{"m\xDCller bank", 4}, SearchCase{"4711", 5},
                                           SearchCase{"NACHTRAG", 3}, SearchCase{"", -1}));

TEST_F(Search, WithTheLastTemplateCurrentReportsAtOnce) {
    // Ernst is current and holds the text in its own name. The search still fails, because it
    // begins behind the current template and doesn't wrap round to the start.
    dialog.scroll(kEditorScrollBar, platform::SB_BOTTOM);
    searchFor("Ernst");
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{notFound("Ernst")});
    EXPECT_EQ(editor->currentIndex(), 5);
}

TEST_F(Search, AfterADeletionStartsFromTheFirst) {
    // Makes Czerny current. Deleting it leaves the current index at -1, and a search that begins
    // one behind the current index then begins at 0.
    dialog.scroll(kEditorScrollBar, platform::SB_THUMBPOSITION, 3);
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);
    // Drops the question and the removal note, so that the check below sees just what the search
    // reports.
    dialog.messages.clear();
    searchFor("aal");
    // From any current template this record could not be found, since no index before it exists.
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Aal");
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(shown(kEditorPositionText), "1");
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(Search, WithoutResultAfterADeletionLeavesNoneCurrentAndTheFormBlank) {
    dialog.scroll(kEditorScrollBar, platform::SB_THUMBPOSITION, 3);
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);
    dialog.messages.clear();
    // Typed into the blanked form. The failed search has no record to show again, so it blanks the
    // form and this text goes.
    dialog.retype(kEditorRecipientNameEdit, "getippt");
    searchFor("gibtsnicht");
    EXPECT_EQ(dialog.messages, std::vector<ShownMessage>{notFound("gibtsnicht")});
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_EQ(shown(kEditorPositionText), "");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "");
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
    // Scrolling still resumes where the template was deleted.
    dialog.scroll(kEditorScrollBar, platform::SB_ENDSCROLL);
    // Czerny was deleted at index 3 and Dorn moved up into that place. The failed search must not
    // overwrite the remembered index.
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Dorn");
}

TEST_F(Search, TheMessageNamesTheTextAsTypedUpToFifteenCharacters) {
    searchFor("Sehr langer Suchtext");
    // The text is cut to 15 characters, "Sehr langer Suc", and quoted in the case it was typed in,
    // although the comparison ignores case.
    EXPECT_EQ(lastMessage().text, "\"Sehr langer Suc\" nicht gefunden!");
}

// A field text, a search text and whether the search text occurs in the field.
struct ContainsCase {
    std::string field;
    std::string search;
    bool expected;
};

class FieldContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(FieldContains, UpperCasesOnlyPlainLetters) {
    const ContainsCase& c = GetParam();
    EXPECT_EQ(fieldContains(c.field, c.search), c.expected);
}

// A blank at the end of the search text counts, so "R17 " misses a field that ends in R17. In
// "aab" the first a starts a failed attempt and the match begins one later. Sharp s isn't expanded
// to SS. Its literal is split in two because the e is a hex digit and would otherwise be taken
// into the \xDF escape.
INSTANTIATE_TEST_SUITE_P(Texts, FieldContains,
                         ::testing::Values(ContainsCase{"Rechnung R17", "r17", true},
                                           ContainsCase{"Rechnung R17", "R17 ", false},
                                           ContainsCase{"Rechnung R17", "rechnung r17", true},
                                           ContainsCase{"Rechnung R17", "", false},
                                           ContainsCase{"", "", false},
                                           ContainsCase{"ab", "abc", false},
                                           ContainsCase{"aab", "ab", true},
                                           ContainsCase{"M\xDCLLER", "m\xFCller", false},
                                           ContainsCase{"M\xFCller", "M\xFCLLER", true},
                                           ContainsCase{"Stra\xDF"
                                                        "e",
                                                        "STRASSE", false}));

} // namespace
} // namespace quor::editor::testing
