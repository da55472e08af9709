// The program's own dialog tables, built by the dialog layer as the programs build them.
#include "dialog_test_support.h"
#include "resources/printing/print_dialogs.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

class ProgramDialogTest : public testing::DialogFixture {};

// The calibration dialogs' labels follow their edits in the tables; the edits are named by
// them all the same.
TEST_F(ProgramDialogTest, CalibrationEditsAreNamedByTheirLabels) {
    struct Case {
        const resources::DialogTemplate& table;
        int edit;
        QString name;
    };
    const Case cases[] = {
        {resources::printPositionDialog(), 311, QStringLiteral("X (links/rechts)")},
        {resources::printPositionDialog(), 312, QStringLiteral("Y (hoch/runter)")},
        {resources::paperCrumpledDialog(), 351,
         QStringLiteral("Position in 1/10 mm vom Nullpunkt")},
    };
    for (const Case& c : cases) {
        open(c.table);
        EXPECT_EQ(widget<QLineEdit>(c.edit)->accessibleName(), c.name) << c.edit;
    }
}

} // namespace
} // namespace quor::platform::qt
