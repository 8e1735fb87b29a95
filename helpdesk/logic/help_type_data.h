#pragma once

#include "platform/core/data_object.h"

namespace zr {

// The board's list: help_put_time, help_id, help_put_cadre, help_answer_time, help_answer, sorted so that each
// question's entries follow each other in the order they were submitted.
const data_object& d_help_type_type();
// The question texts, each once: help_id.
const data_object& d_help_type_code();
// The entries of one question (argument id): help_id, help_put_time, help_put_cadre, help_answer_time,
// help_answer; stores new entries into help_type.
const data_object& d_help_type_input();

// Columns of d_help_type_type, as the grid numbers them.
struct help_type_type_column
{
    static constexpr int help_put_time = 1;
    static constexpr int help_id = 2;
    static constexpr int help_put_cadre = 3;
    static constexpr int help_answer_time = 4;
    static constexpr int help_answer = 5;
};

// Columns of d_help_type_code.
struct help_type_code_column
{
    static constexpr int help_id = 1;
};

// Columns of d_help_type_input.
struct help_type_input_column
{
    static constexpr int help_id = 1;
    static constexpr int help_put_time = 2;
    static constexpr int help_put_cadre = 3;
    static constexpr int help_answer_time = 4;
    static constexpr int help_answer = 5;
};

} // namespace zr
