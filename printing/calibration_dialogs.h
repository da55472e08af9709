#pragma once

#include "folder/print_layout.h"
#include "platform/dialog.h"

#include <string_view>

namespace quor::printing {

inline constexpr std::string_view kBadNumberMessage =
    "Eingabe zu gro\xDF, zu klein oder keine Zahl.";
inline constexpr std::string_view kBadNumberCaption = "Fehler !";

// DLG_DRUCKPOS: the shift of the whole print, offsetX and offsetY in tenths of a millimetre.
class PrintPositionDialog final : public platform::DialogHandler {
public:
    static constexpr int kOffsetXEdit = 311;
    static constexpr int kOffsetYEdit = 312;

    PrintPositionDialog(folder::PrintLayout& layout, bool& folderSaved)
        : layout_(layout), folderSaved_(folderSaved) {}

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void confirm(platform::DialogControls& dialog);

    folder::PrintLayout& layout_;
    bool& folderSaved_;
};

// DLG_KNITTERT: where the print head is parked before the paper is drawn in (0: not at all).
class PaperCrumpledDialog final : public platform::DialogHandler {
public:
    static constexpr int kParkPositionEdit = 351;

    PaperCrumpledDialog(folder::PrintLayout& layout, bool& folderSaved)
        : layout_(layout), folderSaved_(folderSaved) {}

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void confirm(platform::DialogControls& dialog);

    folder::PrintLayout& layout_;
    bool& folderSaved_;
};

// Commands 301 and 302: run the dialog modally and return what ended it (1 confirmed,
// 2 cancelled). A confirmed value that differs from the stored one clears folderSaved.
int runPrintPositionDialog(platform::DialogRunner& runner, folder::PrintLayout& layout,
                           bool& folderSaved);
int runPaperCrumpledDialog(platform::DialogRunner& runner, folder::PrintLayout& layout,
                           bool& folderSaved);

} // namespace quor::printing
