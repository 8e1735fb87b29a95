#pragma once

#include <QDialog>

namespace zr {

class library_window;

// A response window of the library, run modally over the frame: the window's title, icon and size, the title bar's
// control menu and nothing else, centred on the frame by the window's own open handler.
class response_dialog final : public QDialog
{
    Q_OBJECT

public:
    // Takes the window in as its content; the window goes with the dialog.
    response_dialog(library_window& window, QWidget* frame);
};

} // namespace zr
