// The editor and the form view: printing asks first when a text overflows its field on the
// form, and "Ansicht" shows the form as it is filled in now.
#include "editor_test_support.h"
#include "forms/builtin_forms.h"

#include <gtest/gtest.h>

namespace quor::editor::testing {
namespace {

class RecordingViewer final : public printing::FormViewer {
public:
    void showFormView(const folder::TransferTemplate& record,
                      const folder::SepaAccounts* /*sepa*/) override {
        shown.push_back(record);
    }
    std::vector<folder::TransferTemplate> shown;
};

class EditorFormViewTest : public EditorFixture {
protected:
    void openWithForm() {
        EditorContext context = baseContext();
        context.form = &forms::classicForm();
        context.formView = &viewer;
        openWith(context);
    }

    RecordingViewer viewer;
};

TEST_F(EditorFormViewTest, AnOverflowingTextAsksBeforePrinting) {
    add({"Stadtwerke Lindenau Versorgung GmbH & Co KG"}); // 43 characters, the box holds 27
    openWithForm();
    dialog.answers = {platform::IDNO};
    dialog.click(kEditorPrintButton);
    ASSERT_EQ(dialog.messages.size(), 1U);
    EXPECT_EQ(lastMessage().text, "Der Text im Feld \x84"
                                  "Empf\xE4nger\x93 ist l\xE4nger als das Feld auf dem Formular "
                                  "(43 statt 27 Zeichen). Trotzdem drucken?");
    EXPECT_EQ(lastMessage().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // "Nein" goes back to the form: nothing printed, nothing counted.
    EXPECT_TRUE(printers.log.empty());
    EXPECT_EQ(shown(kEditorPrintedCountText), "0");

    dialog.answers = {platform::IDYES};
    dialog.click(kEditorPrintButton);
    EXPECT_FALSE(printers.log.empty());
    EXPECT_EQ(shown(kEditorPrintedCountText), "1");
}

TEST_F(EditorFormViewTest, TextsThatFitPrintWithoutAQuestion) {
    add({"Finanzamt Lindenau", "12.50"});
    openWithForm();
    dialog.click(kEditorPrintButton);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_FALSE(printers.log.empty());
}

TEST_F(EditorFormViewTest, AnsichtShowsTheFormAsItIsFilledInNow) {
    add({"Finanzamt Lindenau"});
    openWithForm();
    dialog.retype(kEditorRecipientNameEdit, "Finanzamt Nord");
    editor->notify(dialog, {kEditorFormViewButton, platform::Notification::clicked, 0, 0});
    ASSERT_EQ(viewer.shown.size(), 1U);
    EXPECT_EQ(viewer.shown[0].recipientName(), "Finanzamt Nord");
    // Looking changes nothing.
    EXPECT_TRUE(folderSaved);
}

} // namespace
} // namespace quor::editor::testing
