/*
 * Stores the context by reference, so the context must outlive the window.
 */
#include "host/host_window.h"

namespace zr {

host_window::host_window(QString class_name, host_context& context, QWidget* parent)
  : library_window(std::move(class_name), parent)
  , context_(context)
{
}

void host_window::data_changed(const data_change&) {}

} // namespace zr
