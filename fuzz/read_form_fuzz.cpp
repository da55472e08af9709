// Feeds arbitrary bytes to the form-description reader. A description that reads must hold
// what the reader promises: every box inside the form, every field's box among the boxes and
// its capacity in range, every reading scale on the form; a failure names a line of the input.
#include "forms/form_description.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quor::forms::FormReadResult read = quor::forms::readFormDescription(text);
    if (!read.form) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        check(read.errorLine >= 1 && read.errorLine <= lines && !read.message.empty());
        return 0;
    }
    const quor::forms::FormDescription& form = *read.form;
    check(form.width > 0 && form.height > 0 && !form.name.empty());
    for (const quor::forms::FormBox& box : form.boxes) {
        check(box.x >= 0 && box.y >= 0 && box.width > 0 && box.height > 0);
        check(box.x + box.width <= form.width && box.y + box.height <= form.height);
    }
    for (const quor::forms::FieldPlacement& field : form.fields) {
        if (field.box) {
            check(*field.box < form.boxes.size() && field.capacity >= 1);
            check(quor::forms::cellOffsetTenths(field, field.capacity) >= 0);
        } else {
            check(field.capacity == 0 && field.cellPitchHundredths == 0);
        }
    }
    // Each scale reads an edge within the form and runs within it.
    for (std::size_t i = 0; i < form.scales.size(); ++i) {
        const quor::forms::ReadingScale& scale = form.scales[i];
        const bool horizontal = i % 2 == 0;
        check(scale.edge >= 0 && scale.edge <= (horizontal ? form.width : form.height));
        check(scale.across >= 0 && scale.across <= (horizontal ? form.height : form.width));
    }
    return 0;
}
