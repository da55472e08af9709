#pragma once

#include "forms/form_description.h"

namespace quor::forms {

// The two forms that come with the program, read once from their built-in text.
// The classic transfer form that the default layout of every folder was made for.
[[nodiscard]] const FormDescription& classicForm();
// Today's SEPA transfer form, approximately after the banks' guidelines.
[[nodiscard]] const FormDescription& sepaForm();

} // namespace quor::forms
