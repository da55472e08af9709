// The SEPA fields in the real dialog: typed, left with the Tab key, shown grouped with a note
// beside what looks wrong; reachable by keyboard and named for screen readers.
#include "qt_editor_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace quor::editor::testing {
namespace {

class SepaEditorDialog : public QtEditorFixture {
protected:
    void SetUp() override {
        add({"Meier", "20"});
        open();
    }
};

TEST_F(SepaEditorDialog, TypedIbansAreGroupedWhenTheFieldIsLeft) {
    typeInto(kEditorRecipientIbanEdit, "de89370400440532013000");
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "de89370400440532013000");
    QTest::keyClick(dialog->control(kEditorRecipientIbanEdit), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(kEditorRecipientBicEdit));
    EXPECT_EQ(widget<QLineEdit>(kEditorRecipientIbanEdit)->text(),
              QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_TRUE(widget<QLabel>(kEditorRecipientIbanNote)->text().isEmpty());

    typeInto(kEditorPayerIbanEdit, "DE88 3704 0044 0532 0130 00");
    QTest::keyClick(dialog->control(kEditorPayerIbanEdit), Qt::Key_Tab);
    EXPECT_EQ(widget<QLabel>(kEditorPayerIbanNote)->text(),
              QStringLiteral("Pr\u00FCfziffer stimmt nicht \u2013 bitte Tippfehler pr\u00FC"
                             "fen"));
}

TEST_F(SepaEditorDialog, TheFieldsCarryTheirLabelsForScreenReaders) {
    EXPECT_EQ(dialog->control(kEditorRecipientIbanEdit)->accessibleName(),
              QStringLiteral("IBAN des Empf\u00E4ngers"));
    EXPECT_EQ(dialog->control(kEditorRecipientBicEdit)->accessibleName(), QStringLiteral("BIC"));
    EXPECT_EQ(dialog->control(kEditorPayerIbanEdit)->accessibleName(),
              QStringLiteral("IBAN des Kontoinhabers"));
}

} // namespace
} // namespace quor::editor::testing
