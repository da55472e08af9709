#pragma once

#include <QString>
#include <QValidator>
#include <QWidget>
#include <filesystem>
#include <functional>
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

// A path a Qt dialog or a drop gave, as the file system spells it (its bytes, not a code page).
[[nodiscard]] std::filesystem::path localPath(const QString& path);

// Keeps out of a field what Windows-1252 cannot hold, so what stands in it can always be handed
// to the logic: typed or pasted text takes the nearest the code page has where there is one
// ("Łukasz" becomes "Lukasz"), and is refused otherwise; each time `noted` hears of it with a
// short German note for the field.
class Windows1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Windows1252Validator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    std::function<void(const QString& note, bool refused)> noted;
};

// Shows a note of the validator at its field, where the user is looking.
void showFieldNote(QWidget& field, const QString& note);

} // namespace quor::platform::qt
