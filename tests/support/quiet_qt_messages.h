#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace quor::testing {

// The offscreen platform says this for every window it shows; it tells nothing.
inline QtMessageHandler& standardQtMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void quietQtMessages(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    standardQtMessageHandler()(type, context, message);
}

// Widget tests draw nowhere: the offscreen platform unless the caller chose another, and its
// chatter filtered out.
inline void prepareQtTestRun() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    standardQtMessageHandler() = qInstallMessageHandler(quietQtMessages);
}

} // namespace quor::testing
