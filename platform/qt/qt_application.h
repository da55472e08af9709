#pragma once

#include <QApplication>

namespace quor::platform::qt {

// The application object of QUOR: the Qt application with the program's names, Qt's own texts
// in German, the custom look loaded at start when a BWCC.DLL is found, and an event loop that runs
// until the logic posts the quit (closing the last window alone does not end it).
class QtApplication {
public:
    // argc must outlive the application, as Qt requires.
    QtApplication(int& argc, char** argv);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    [[nodiscard]] QApplication& application() { return app_; }
    [[nodiscard]] bool customLookLoaded() const { return customLook_; }

    // Runs the event loop until the quit; returns the code given to it.
    int exec();

private:
    QApplication app_;
    bool customLook_ = false;
};

} // namespace quor::platform::qt
