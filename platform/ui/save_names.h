#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zr {

// Where the user wants a file saved. The GUI asks with the platform's save dialog; the scenario driver answers from
// its script, so that a test never waits on a dialog nobody sees.
class save_name_service
{
public:
    virtual ~save_name_service() = default;
    // The path chosen, nothing when the user cancelled. filter is a dialog filter ("CSV 文件 (*.csv)").
    virtual std::optional<QString> save_name(QWidget* owner,
                                             const QString& title,
                                             const QString& suggested,
                                             const QString& filter) = 0;
};

save_name_service& app_save_names();
void set_app_save_names(save_name_service* s);

} // namespace zr
