#pragma once

#include <QMainWindow>

class QMdiArea;

namespace zr {

struct app_context;

// The host's frame window: an MDI area for the sheets and a menu that opens every library window by class name.
class w_main final : public QMainWindow
{
    Q_OBJECT

public:
    explicit w_main(app_context& app);
    QMdiArea* area() const { return area_; }
    // Sizes the frame so that its MDI area (where maximised sheets lie) is that many pixels.
    void set_area_size(const QSize& size);

private:
    app_context& app_;
    QMdiArea* area_;
};

} // namespace zr
