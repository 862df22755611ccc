#pragma once

#include <QObject>

#include "core/shell/WindowLayout.h"

class QWidget;

namespace vardel {

struct ProgramOptions;

// Snaps the program's windows to the edges of the screen's work area while the option is on.
// The window system tells of a move only after it happened, so a window is put in its place
// right after each move.
class WindowSnapper final : public QObject {
    Q_OBJECT
public:
    explicit WindowSnapper(const ProgramOptions& options, QObject* parent = nullptr);

    // Watches every window of the program from now on.
    void watchAllWindows();
    // Puts a window that has just moved where snapping wants it.
    void snap(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ProgramOptions& m_options;
    SnapMarks m_marks;
    bool m_snapping = false;
};

} // namespace vardel
