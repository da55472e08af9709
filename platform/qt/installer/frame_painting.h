#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <utility>
#include <vector>

namespace quor::platform::qt {

// Filled rectangles drawn onto a control, as the old desktop drew onto a control's device
// context: a layer over the whole control that takes no input. What was drawn is kept and
// shown again when the control is repainted.
class FramePainting final : public QWidget {
public:
    explicit FramePainting(QWidget& control);

    // Fills [left, right) x [top, bottom) of the control's client area.
    void fill(const QRect& area, const QColor& colour);

    [[nodiscard]] const std::vector<std::pair<QRect, QColor>>& fills() const { return fills_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<QRect, QColor>> fills_;
};

} // namespace quor::platform::qt
