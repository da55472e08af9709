#pragma once

#include "folder/print_layout.h"

#include <cstddef>
#include <vector>

namespace quor::forms {

// The changes the form view makes to the folder's layout: the ten field positions and the two
// offsets, each change written into the layout at once and the folder marked unsaved, with
// undo and redo. Values stay within the 16 bits the folder file holds: a move that would leave
// them stops at the edge. Cancelling puts back the layout and the saved flag as they were when
// the session began.
class LayoutSession {
public:
    LayoutSession(folder::PrintLayout& layout, bool& folderSaved);

    [[nodiscard]] const folder::PrintLayout& layout() const { return layout_; }
    [[nodiscard]] folder::LayoutPosition fieldPosition(folder::FormField field) const;
    [[nodiscard]] folder::LayoutPosition offsets() const {
        return {layout_.offsetX, layout_.offsetY};
    }

    // A change that continues the previous one (the next step of one drag) is undone together
    // with it.
    enum class Step { newStep, continued };

    void moveField(folder::FormField field, int dx, int dy, Step step = Step::newStep);
    void setFieldPosition(folder::FormField field, int x, int y, Step step = Step::newStep);
    void moveOffsets(int dx, int dy, Step step = Step::newStep);
    void setOffsets(int x, int y, Step step = Step::newStep);
    // Back to a standard layout (the form's own positions), as one step.
    void resetTo(const folder::PrintLayout& standard);
    // Takes a change someone else made to the layout (a dialog opened from the view) as a step.
    void adoptChange(const folder::PrintLayout& before);

    [[nodiscard]] bool canUndo() const { return !undo_.empty(); }
    [[nodiscard]] bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();
    void cancel();

private:
    void apply(const folder::PrintLayout& next, Step step);
    void updateSavedFlag();

    folder::PrintLayout& layout_;
    bool& folderSaved_;
    folder::PrintLayout original_;
    bool originalSaved_;
    std::vector<folder::PrintLayout> undo_;
    std::vector<folder::PrintLayout> redo_;
};

} // namespace quor::forms
