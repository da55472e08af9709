#pragma once

#include <string_view>

namespace quor::resources {

// The bytes of classic.form and sepa.form (UTF-8, as the files hold them).
[[nodiscard]] std::string_view classicFormText();
[[nodiscard]] std::string_view sepaFormText();

} // namespace quor::resources
