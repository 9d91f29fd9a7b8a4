#pragma once

class QWidget;

// The look of the small service windows (wait banner, progress window): borderless,
// 350 × 150, rounded corners, slightly transparent, blue background, centred on the screen.
void ApplyServiceWindowLook(QWidget *window);
// Puts a window (with its frame) in the middle of its screen's free area.
void CentreOnScreen(QWidget *window);
// Shows a service window in front and has it on the screen before the caller's blocking work
// begins: lets the window system map and paint it, and repaint what a question box closed just
// before had covered. Waits for the mapping at most a second.
void ShowAndPaint(QWidget *window);
