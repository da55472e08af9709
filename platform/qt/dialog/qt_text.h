#pragma once

#include <QString>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

namespace quor::platform::qt {

// Texts in logic and records are Windows-1252 bytes; these are the only crossings to QString.

// Every byte string converts; the code page's five unassigned bytes become the C1 controls of
// the same number, so the trip back gives the same bytes.
[[nodiscard]] QString fromWindows1252(std::string_view bytes);

// Nothing when the text holds a character the code page has no byte for (or broken UTF-16).
[[nodiscard]] std::optional<std::string> toWindows1252(const QString& text);

[[nodiscard]] bool canStoreInWindows1252(const QString& text);

// Refuses typed or pasted text that Windows-1252 cannot hold, so what stands in a field can
// always be handed to the logic.
class Windows1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Windows1252Validator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

} // namespace quor::platform::qt
