#include "forms/layout_session.h"

#include <algorithm>
#include <limits>

namespace quor::forms {

using folder::FormField;
using folder::LayoutPosition;
using folder::PrintLayout;

namespace {

// A position of 32760 moved by 10 stops at 32767; a bare cast would wrap it to a negative one.
std::int16_t held(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

LayoutSession::LayoutSession(PrintLayout& layout, bool& folderSaved)
    : layout_(layout), folderSaved_(folderSaved), original_(layout), originalSaved_(folderSaved) {}

LayoutPosition LayoutSession::fieldPosition(FormField field) const {
    return layout_[field];
}

void LayoutSession::moveField(FormField field, int dx, int dy, Step step) {
    const LayoutPosition now = fieldPosition(field);
    setFieldPosition(field, now.x + dx, now.y + dy, step);
}

void LayoutSession::setFieldPosition(FormField field, int x, int y, Step step) {
    PrintLayout next = layout_;
    next[field] = {held(x), held(y)};
    apply(next, step);
}

void LayoutSession::moveOffsets(int dx, int dy, Step step) {
    setOffsets(layout_.offsetX + dx, layout_.offsetY + dy, step);
}

void LayoutSession::setOffsets(int x, int y, Step step) {
    PrintLayout next = layout_;
    next.offsetX = held(x);
    next.offsetY = held(y);
    apply(next, step);
}

void LayoutSession::resetTo(const PrintLayout& standard) {
    apply(standard, Step::newStep);
}

void LayoutSession::adoptChange(const PrintLayout& before) {
    if (before == layout_) {
        return;
    }
    // The layout already holds the change, so only the state before it is stored.
    undo_.push_back(before);
    redo_.clear();
    updateSavedFlag();
}

void LayoutSession::apply(const PrintLayout& next, Step step) {
    if (next == layout_) {
        return;
    }
    // A continued step adds no snapshot, so the top one still shows the layout before the drag.
    // With an empty stack one is stored regardless, or the change could not be undone.
    if (step == Step::newStep || undo_.empty()) {
        undo_.push_back(layout_);
    }
    redo_.clear();
    layout_ = next;
    updateSavedFlag();
}

void LayoutSession::undo() {
    if (undo_.empty()) {
        return;
    }
    redo_.push_back(layout_);
    layout_ = undo_.back();
    undo_.pop_back();
    updateSavedFlag();
}

void LayoutSession::redo() {
    if (redo_.empty()) {
        return;
    }
    undo_.push_back(layout_);
    layout_ = redo_.back();
    redo_.pop_back();
    updateSavedFlag();
}

void LayoutSession::cancel() {
    layout_ = original_;
    folderSaved_ = originalSaved_;
    // Left in place, the history could bring the cancelled changes back.
    undo_.clear();
    redo_.clear();
}

void LayoutSession::updateSavedFlag() {
    // Back where it began, the folder is as saved as it was then.
    folderSaved_ = layout_ == original_ && originalSaved_;
}

} // namespace quor::forms
