#pragma once

#include "helpdesk/logic/help_type_logic.h"

#include <QScrollArea>

#include <vector>

namespace zr {

class grid;

// The board's list as d_help_type_type presents it: a header line per question (time raised, question) in dark red,
// then each entry with its time, its author and its content in dark blue. Only the contents take the cursor;
// what is typed into them goes into the grid and nowhere else.
class help_type_list final : public QScrollArea
{
    Q_OBJECT

public:
    explicit help_type_list(grid& g, QWidget* parent = nullptr);

    const std::vector<help_type_shown_group>& shown() const { return shown_; }

private:
    void rebuild();
    QWidget* entry_widget(const help_type_shown_entry& e);

    grid& grid_;
    std::vector<help_type_shown_group> shown_;
};

} // namespace zr
