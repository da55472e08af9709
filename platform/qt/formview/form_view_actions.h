#pragma once

#include "platform/qt/formview/form_picture.h"

#include <functional>
#include <optional>

namespace quor::platform::qt {

// What the form view offers beyond itself; each may be empty.
struct FormViewActions {
    std::function<void()> testPrint;
    std::function<void()> correctFromTestPrint;
    std::function<void()> help;
    // Where the user's form picture of this folder is remembered; none keeps it for the run.
    std::function<std::optional<FormPicture>()> loadPicture;
    std::function<void(const std::optional<FormPicture>&)> savePicture;
};

} // namespace quor::platform::qt
