/*
 * Asks where to save a file through a replaceable service: the platform's dialog by default, or
 * the one given to set_app_save_names. That one is not owned and must outlive its use; null brings
 * the dialog back.
 */
#include "platform/ui/save_names.h"

#include <QFileDialog>

namespace zr {

namespace {

class qt_save_names final : public save_name_service
{
public:
    std::optional<QString> save_name(QWidget* owner,
                                     const QString& title,
                                     const QString& suggested,
                                     const QString& filter) override
    {
        const QString path = QFileDialog::getSaveFileName(owner, title, suggested, filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
};

qt_save_names default_names;
save_name_service* names = nullptr;

} // namespace

save_name_service& app_save_names()
{
    return names ? *names : default_names;
}

void set_app_save_names(save_name_service* s)
{
    names = s;
}

} // namespace zr
