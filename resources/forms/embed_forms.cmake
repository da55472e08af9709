# Writes the two form descriptions as byte arrays: cmake -DOUTPUT=... -DCLASSIC=... -DSEPA=...
function(byte_list file variable)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()

byte_list(${CLASSIC} classic)
byte_list(${SEPA} sepa)
file(WRITE ${OUTPUT}.tmp
"// Generated from resources/forms/*.form; do not edit.
#include \"resources/forms/builtin_form_texts.h\"

namespace quor::resources {
namespace {
constexpr unsigned char kClassic[] = {${classic}};
constexpr unsigned char kSepa[] = {${sepa}};
} // namespace

std::string_view classicFormText() {
    return {reinterpret_cast<const char*>(kClassic), sizeof kClassic};
}

std::string_view sepaFormText() {
    return {reinterpret_cast<const char*>(kSepa), sizeof kSepa};
}
} // namespace quor::resources
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
