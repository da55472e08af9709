#include "forms/builtin_forms.h"

#include "resources/forms/builtin_form_texts.h"

#include <cstdlib>

namespace quor::forms {

namespace {

// The texts are part of the program and tested; a broken one is a build fault, not input.
FormDescription readBuiltIn(std::string_view text) {
    FormReadResult read = readFormDescription(text);
    if (!read.form) {
        std::abort();
    }
    return std::move(*read.form);
}

} // namespace

const FormDescription& classicForm() {
    static const FormDescription form = readBuiltIn(resources::classicFormText());
    return form;
}

const FormDescription& sepaForm() {
    static const FormDescription form = readBuiltIn(resources::sepaFormText());
    return form;
}

} // namespace quor::forms
