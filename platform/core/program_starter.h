#pragma once

#include "platform/core/result.h"

#include <QStringList>

namespace zr {

// Starts programs minimised and without waiting, detached from the window that starts them; never through a
// shell. Scenario runs may put another starter in its place.
class program_starter
{
public:
    virtual ~program_starter() = default;
    // The started process's id.
    virtual result<qint64> start(const QString& program,
                                 const QStringList& arguments,
                                 const QString& working_directory) = 0;
    virtual bool is_running(qint64 pid) const = 0;
};

class detached_program_starter final : public program_starter
{
public:
    result<qint64> start(const QString& program,
                         const QStringList& arguments,
                         const QString& working_directory) override;
    bool is_running(qint64 pid) const override;
};

program_starter& app_program_starter();
void set_app_program_starter(program_starter* starter);

} // namespace zr
