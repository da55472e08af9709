#pragma once

#include <string>

namespace quor::platform {

// What the GiroCode window shows: the code of a form with what it holds, or why there is none.
struct GiroCodeContent {
    std::string payload; // the code's bytes, UTF-8; empty when no code can be made
    std::string summary; // Windows-1252: what the code holds, one line each
    std::string problem; // Windows-1252: which field is missing or too long
    // Windows-1252, one per line: where the code carries less than the form shows.
    std::string warnings;
    // The window offers to enter the payment as made (a code that can be paid with).
    bool confirmable = false;
};

class GiroCodeViewer {
public:
    virtual ~GiroCodeViewer() = default;
    // Shows the window modally over the editor; true when the user entered the payment as made.
    virtual bool showGiroCode(const GiroCodeContent& content) = 0;
};

} // namespace quor::platform
