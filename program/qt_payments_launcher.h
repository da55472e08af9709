#pragma once

#include "platform/help_viewer.h"
#include "shell/launchers.h"
#include "values/calendar_date.h"

#include <QPointer>
#include <QWidget>

namespace quor::platform::qt {

// Commands 203 and 204: the payment list and the SEPA file dialog over the main window, on the
// open folder's journal.
class QtPaymentsLauncher final : public shell::PaymentsLauncher {
public:
    QtPaymentsLauncher(QWidget* owner, platform::HelpViewer* help,
                       const values::Clock& clock = values::systemClock());

    void runPaymentList(shell::ApplicationState& state) override;
    void runSepaFile(shell::ApplicationState& state) override;

private:
    QPointer<QWidget> owner_;
    platform::HelpViewer* help_;
    const values::Clock& clock_;
};

} // namespace quor::platform::qt
