// The rollup made from the history (history_rollup.h), as init-db makes it after an upgrade: a part of the history
// at a time, its runs read once in the order of their times and summed up here, the rows of the rollup written in
// the order of their keys.
#include "network/logic/history_rollup.h"

#include "platform/core/bulk_writer.h"
#include "platform/core/raw_cell.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Times as seconds from 1970-01-01 00:00:00 in no zone, -1 for none: a history of millions of runs is read without
// a date object a run.
constexpr long long no_time = -1;
constexpr long long hour_seconds = 3600;
constexpr long long day_seconds = 86400;

long long days_from_civil(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (long long)era * 146097 + doe - 719468;
}

// "yyyy-MM-dd HH:mm:ss" (anything after the seconds is left out, as the rollup's keys do).
long long seconds_of(std::string_view s)
{
    if (s.size() < 19)
        return no_time;
    const auto n = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i)
            v = v * 10 + (s[i] - '0');
        return v;
    };
    return days_from_civil(n(0, 4), n(5, 2), n(8, 2)) * day_seconds + n(11, 2) * 3600LL + n(14, 2) * 60LL + n(17, 2);
}

std::array<char, 19> text_of(long long t)
{
    const long long z = t / day_seconds + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    const long long s = t % day_seconds;
    std::array<char, 19> out{};
    const auto put = [&](size_t at, long long v, int digits) {
        for (int i = digits - 1; i >= 0; --i, v /= 10)
            out[at + size_t(i)] = char('0' + v % 10);
    };
    put(0, y, 4);
    out[4] = '-';
    put(5, m, 2);
    out[7] = '-';
    put(8, d, 2);
    out[10] = ' ';
    put(11, s / 3600, 2);
    out[13] = ':';
    put(14, s / 60 % 60, 2);
    out[16] = ':';
    put(17, s % 60, 2);
    return out;
}

// One bucket of one site's runs (an hour or a day, of one probe or of every probe), the runs taken in their order as
// the upsert of a stored run takes them.
struct bucket
{
    long long start = no_time;
    long long runs = 0, measured = 0, reachable = 0, behind = 0, maint = 0, lost = 0;
    long long first = no_time, last = no_time;
    long long lead_len = 0, lead_end = no_time, trail_len = 0, trail_start = no_time;
    long long best_len = 0, best_start = no_time, best_end = no_time;
    bool in_order = true;

    void add(run_kind kind, int lost_echoes, long long t)
    {
        const bool down = kind == run_kind::down;
        const bool measured_run = down || kind == run_kind::reachable;
        if (runs > 0 && t <= last)
            in_order = false;
        if (down && lead_len == runs) {
            ++lead_len;
            lead_end = t;
        }
        if (down) {
            if (trail_len == 0)
                trail_start = t;
            ++trail_len;
            if (trail_len > best_len) {
                best_len = trail_len;
                best_start = trail_start;
                best_end = t;
            }
        } else {
            trail_len = 0;
            trail_start = no_time;
        }
        first = runs == 0 || t < first ? t : first;
        last = runs == 0 || t > last ? t : last;
        ++runs;
        measured += measured_run ? 1 : 0;
        reachable += kind == run_kind::reachable ? 1 : 0;
        behind += kind == run_kind::behind ? 1 : 0;
        maint += kind == run_kind::maintenance ? 1 : 0;
        lost += measured_run ? lost_echoes : 0;
    }
};

// A row of help_meshwork_hour or help_meshwork_day.
struct bucket_row
{
    const std::string* id;
    const std::string* id_name;
    int every_probe;
    const std::string* probe;
    bucket b;
};

struct echo_row
{
    const std::string* id;
    const std::string* id_name;
    const std::string* probe;
    long long day;
    long long rtt;
    long long echoes;
};

// The rollup of one part of the history as it is summed up.
class part_rollup
{
public:
    void add_run(std::string_view id,
                 std::string_view id_name,
                 const std::optional<std::string_view>& probe,
                 long long t,
                 run_kind kind,
                 const std::array<std::optional<long long>, 4>& echoes)
    {
        site& s = site_of(id, id_name);
        int lost = 0;
        for (const auto& e : echoes)
            lost += e ? 0 : 1;
        const long long hour = t - t % hour_seconds, day = t - t % day_seconds;
        const auto take = [&](scope& c) {
            for (const auto& [b, start, into] :
                 { std::tuple(&c.hour, hour, &hours_), std::tuple(&c.day, day, &days_) }) {
                if (b->start != start) {
                    if (b->start != no_time)
                        into->push_back({ &s.id, &s.id_name, c.every_probe, c.probe, *b });
                    *b = bucket{};
                    b->start = start;
                }
                b->add(kind, lost, t);
            }
        };
        take(s.every);
        scope* of_probe = nullptr;
        if (probe) {
            of_probe = &scope_of(s, *probe);
            take(*of_probe);
        }
        if (kind != run_kind::reachable && kind != run_kind::down)
            return;
        scope& owner = of_probe ? *of_probe : s.no_probe;
        if (owner.echo_day != day) {
            flush_echoes(s, owner);
            owner.echo_day = day;
        }
        for (const auto& e : echoes)
            if (e)
                ++owner.echoes[*e];
    }

    // Every bucket still open: the part ends at a day's start, so each is whole.
    void finish()
    {
        for (auto& [key, s] : sites_) {
            for (scope* c : all_scopes(s)) {
                for (const auto& [b, into] : { std::pair(&c->hour, &hours_), std::pair(&c->day, &days_) })
                    if (b->start != no_time && c->every_probe >= 0)
                        into->push_back({ &s.id, &s.id_name, c->every_probe, c->probe, *b });
                flush_echoes(s, *c);
            }
        }
        const auto bucket_key = [](const bucket_row& r) {
            return std::tie(*r.id, *r.id_name, r.every_probe, *r.probe, r.b.start);
        };
        for (auto* rows : { &hours_, &days_ })
            std::sort(rows->begin(), rows->end(), [&](const bucket_row& a, const bucket_row& b) {
                return bucket_key(a) < bucket_key(b);
            });
        std::sort(echoes_.begin(), echoes_.end(), [](const echo_row& a, const echo_row& b) {
            return std::tie(*a.id, *a.id_name, a.day, *a.probe, a.rtt) <
                   std::tie(*b.id, *b.id_name, b.day, *b.probe, b.rtt);
        });
    }

    const std::vector<bucket_row>& hours() const { return hours_; }
    const std::vector<bucket_row>& days() const { return days_; }
    const std::vector<echo_row>& echoes() const { return echoes_; }

private:
    // One probe's runs of a site (every_probe 0), every probe's (1), or the runs without a probe, which only own
    // echoes (-1).
    struct scope
    {
        int every_probe = 0;
        const std::string* probe = nullptr;
        bucket hour, day;
        long long echo_day = no_time;
        std::map<long long, long long> echoes; // round trip, echoes
    };
    struct site
    {
        std::string id, id_name;
        scope every, no_probe;
        std::map<std::string, scope, std::less<>> probes;
    };

    site& site_of(std::string_view id, std::string_view id_name)
    {
        key_.assign(id);
        key_.push_back('\0');
        key_.append(id_name);
        auto it = sites_.find(key_);
        if (it == sites_.end()) {
            it = sites_.emplace(key_, site{}).first;
            site& s = it->second;
            s.id.assign(id);
            s.id_name.assign(id_name);
            s.every.every_probe = 1;
            s.every.probe = &empty_;
            s.no_probe.every_probe = -1;
            s.no_probe.probe = &empty_;
        }
        return it->second;
    }

    static scope& scope_of(site& s, std::string_view probe)
    {
        auto it = s.probes.find(probe);
        if (it == s.probes.end()) {
            it = s.probes.emplace(std::string(probe), scope{}).first;
            it->second.probe = &it->first;
        }
        return it->second;
    }

    static std::vector<scope*> all_scopes(site& s)
    {
        std::vector<scope*> out{ &s.every, &s.no_probe };
        for (auto& [name, c] : s.probes)
            out.push_back(&c);
        return out;
    }

    void flush_echoes(site& s, scope& c)
    {
        for (const auto& [rtt, n] : c.echoes)
            echoes_.push_back({ &s.id, &s.id_name, c.probe, c.echo_day, rtt, n });
        c.echoes.clear();
    }

    std::unordered_map<std::string, site> sites_;
    std::string key_;
    const std::string empty_;
    std::vector<bucket_row> hours_, days_;
    std::vector<echo_row> echoes_;
};

// Rows into a table of the rollup in the engine's bulk way, or where it has none (ODBC) through statements of many
// rows each (rollup_rows_insert).
class rollup_writer
{
public:
    rollup_writer(transaction& t, rollup_table table)
      : t_(t)
      , table_(table)
    {
    }

    status open()
    {
        bulk_columns c;
        c.names = rollup_table_columns(table_);
        c.binary.assign(size_t(c.names.size()), false);
        auto w = t_.bulk_insert(rollup_table_name(table_), c);
        if (!w)
            return fail(w.error());
        writer_ = std::move(w.value());
        return ok_status();
    }

    status add(const std::vector<raw_cell>& cells)
    {
        if (writer_)
            return writer_->add(cells.data());
        for (const raw_cell& c : cells)
            values_ << (c.type == raw_cell::kind::null      ? QVariant(QMetaType(QMetaType::QString))
                        : c.type == raw_cell::kind::integer ? QVariant(c.integer)
                                                            : QVariant(QString::fromUtf8(c.data, qsizetype(c.size))));
        return values_.size() + qsizetype(cells.size()) > 1800 ? flush() : ok_status();
    }

    status finish()
    {
        if (writer_) {
            const status done = writer_->finish();
            writer_.reset();
            return done;
        }
        return flush();
    }

private:
    status flush()
    {
        if (values_.isEmpty())
            return ok_status();
        const status done = execute(t_, rollup_rows_insert(t_.sql_dialect(), table_, values_));
        values_.clear();
        return done;
    }

    transaction& t_;
    rollup_table table_;
    std::unique_ptr<bulk_writer> writer_;
    QVariantList values_;
};

raw_cell text_cell(const std::string& s)
{
    raw_cell c;
    c.type = raw_cell::kind::text;
    c.data = s.data();
    c.size = (long long)s.size();
    return c;
}

raw_cell integer_cell(long long v)
{
    raw_cell c;
    c.type = raw_cell::kind::integer;
    c.integer = v;
    return c;
}

// A time cell, its text kept in `at` while the row is written.
raw_cell time_cell(long long t, std::array<char, 19>& at)
{
    if (t == no_time)
        return raw_cell{};
    at = text_of(t);
    raw_cell c;
    c.type = raw_cell::kind::text;
    c.data = at.data();
    c.size = 19;
    return c;
}

// The cells of a row in the order of rollup_table_columns.
status write_buckets(transaction& t, rollup_table table, const std::vector<bucket_row>& rows, long long span)
{
    rollup_writer out(t, table);
    if (const status s = out.open(); !s)
        return s;
    std::vector<raw_cell> cells;
    std::array<std::array<char, 19>, 8> times{};
    for (const bucket_row& r : rows) {
        const bucket& b = r.b;
        cells = { text_cell(*r.id),
                  text_cell(*r.id_name),
                  integer_cell(r.every_probe),
                  text_cell(*r.probe),
                  time_cell(b.start, times[0]),
                  time_cell(b.start + span, times[1]),
                  integer_cell(b.runs),
                  integer_cell(b.measured),
                  integer_cell(b.reachable),
                  integer_cell(b.behind),
                  integer_cell(b.maint),
                  integer_cell(b.lost),
                  time_cell(b.first, times[2]),
                  time_cell(b.last, times[3]),
                  integer_cell(b.lead_len),
                  time_cell(b.lead_end, times[4]),
                  integer_cell(b.trail_len),
                  time_cell(b.trail_start, times[5]),
                  integer_cell(b.best_len),
                  time_cell(b.best_start, times[6]),
                  time_cell(b.best_end, times[7]),
                  integer_cell(b.in_order ? 1 : 0) };
        if (const status s = out.add(cells); !s)
            return s;
    }
    return out.finish();
}

status write_echoes(transaction& t, const std::vector<echo_row>& rows)
{
    rollup_writer out(t, rollup_table::day_rtt);
    if (const status s = out.open(); !s)
        return s;
    std::vector<raw_cell> cells;
    std::array<char, 19> day{};
    for (const echo_row& r : rows) {
        cells = { text_cell(*r.id),      text_cell(*r.id_name), text_cell(*r.probe),
                  time_cell(r.day, day), integer_cell(r.rtt),   integer_cell(r.echoes) };
        if (const status s = out.add(cells); !s)
            return s;
    }
    return out.finish();
}

std::string_view bytes_of(const raw_cell& c, QByteArray& keep)
{
    if (c.type == raw_cell::kind::text || c.type == raw_cell::kind::bytes)
        return { c.data, size_t(c.size) };
    keep = c.type == raw_cell::kind::null || (c.driver_value && c.driver_value->isNull())
             ? QByteArray()
             : c.value().toString().toUtf8();
    return { keep.constData(), size_t(keep.size()) };
}

bool null_cell(const raw_cell& c)
{
    return c.type == raw_cell::kind::null || (c.driver_value && c.driver_value->isNull());
}

// The cell of a row read in cells, by the column's name.
template<typename Column>
requires std::is_enum_v<Column>
const raw_cell& cell_at(const raw_cell* row, Column column)
{
    return row[static_cast<int>(column)];
}

long long integer_of(const raw_cell& c)
{
    if (c.type == raw_cell::kind::integer)
        return c.integer;
    if (c.type == raw_cell::kind::text)
        return std::strtoll(std::string(c.data, size_t(c.size)).c_str(), nullptr, 10);
    return null_cell(c) ? 0 : c.value().toLongLong();
}

// Reads the part's runs and sums them up; the number of runs read.
result<long long> sum_up_part(transaction& t, const rollup_part& p, part_rollup& out)
{
    using col = part_run_col;
    const typed_sql statement = part_runs(t.sql_dialect(), p);
    QByteArray keep[5];
    long long runs = 0;
    const cell_reader row = [&](const raw_cell* c) {
        ++runs;
        if (null_cell(cell_at(c, col::id_name)))
            return; // stored without a name: no site of the tree, never in the figures
        const std::string_view status = bytes_of(cell_at(c, col::status), keep[3]);
        const run_kind kind = kind_of_run(
          status, integer_of(cell_at(c, col::behind_parent)) != 0, integer_of(cell_at(c, col::in_maintenance)) != 0);
        std::array<std::optional<long long>, 4> echoes;
        const std::array<col, 4> rtts{ col::rtt1, col::rtt2, col::rtt3, col::rtt4 };
        for (size_t e = 0; e < 4; ++e)
            if (!null_cell(cell_at(c, rtts[e])))
                echoes[e] = integer_of(cell_at(c, rtts[e]));
        const std::optional<std::string_view> probe =
          null_cell(cell_at(c, col::probe)) ? std::nullopt : std::optional(bytes_of(cell_at(c, col::probe), keep[2]));
        out.add_run(bytes_of(cell_at(c, col::id), keep[0]),
                    bytes_of(cell_at(c, col::id_name), keep[1]),
                    probe,
                    seconds_of(bytes_of(cell_at(c, col::run_time), keep[4])),
                    kind,
                    echoes);
    };
    // PostgreSQL hands the runs over a chunk at a time through a cursor of the open transaction.
    if (auto whole = t.read_cursor_cells(statement.sql, statement.binds, 20000, part_run_columns, row)) {
        if (!*whole)
            return result<long long>::failure(whole->error());
        return success(runs);
    }
    const auto read = t.read_typed_cells(statement.sql, statement.binds, part_run_columns, row);
    if (!read)
        return result<long long>::failure(read.error());
    return success(runs);
}

// Makes the rollup of one part of the history in the open transaction, in place of what the rollup held there.
result<long long> make_part(transaction& t, const rollup_part& p)
{
    using out_t = result<long long>;
    if (const status cleared = execute_all(t, clear_rollup_part(t.sql_dialect(), p)); !cleared)
        return out_t::failure(cleared.error());
    part_rollup sums;
    const result<long long> runs = sum_up_part(t, p, sums);
    if (!runs)
        return runs;
    sums.finish();
    if (const status s = write_buckets(t, rollup_table::hours, sums.hours(), hour_seconds); !s)
        return out_t::failure(s.error());
    if (const status s = write_buckets(t, rollup_table::days, sums.days(), day_seconds); !s)
        return out_t::failure(s.error());
    if (const status s = write_echoes(t, sums.echoes()); !s)
        return out_t::failure(s.error());
    return runs;
}

status record_state(transaction& t, bool made, const std::optional<QString>& made_before)
{
    return execute_all(t, rollup_state_record(t.sql_dialect(), made, made_before));
}

// Where the part that begins at `from` ends: at the start of the day after its `rows`-th run, or nowhere when fewer
// runs are left.
result<std::optional<QString>> part_end(transaction& t, const std::optional<QString>& from, long long rows)
{
    using out_t = result<std::optional<QString>>;
    const typed_sql statement = later_run(t.sql_dialect(), from, rows);
    std::optional<QString> end;
    const auto read = t.read_typed_cells(statement.sql, statement.binds, 1, [&](const raw_cell* c) {
        QByteArray keep;
        const long long at = seconds_of(bytes_of(cell_at(c, later_run_col::run_time), keep));
        if (at != no_time) {
            const std::array<char, 19> text = text_of(at - at % day_seconds + day_seconds);
            end = QString::fromLatin1(text.data(), 19);
        }
    });
    if (!read)
        return out_t::failure(read.error());
    return success(end);
}

result<long long> history_rows(transaction& t)
{
    const auto row = select_row(t, history_run_count(t.sql_dialect()));
    if (!row)
        return result<long long>::failure(row.error());
    return success(*row ? value_at(**row, history_count_col::runs).toLongLong() : 0LL);
}

// PostgreSQL commits a transaction of the making without waiting for its log to reach the disk: a crash may take
// the last parts made, never a part without the parts and the record before it (the log is written in order), and
// init-db makes again what the record does not hold.
status commit_without_waiting(transaction& t)
{
    const auto set = commit_without_waiting_sql(t.sql_dialect());
    return set ? execute(t, *set) : ok_status();
}

status lock_for_making(transaction& t)
{
    const status locked = lock_rollup_for_making(t);
    return locked ? commit_without_waiting(t) : locked;
}

} // namespace

status rebuild_history_rollup(transaction& db)
{
    const result<long long> made = make_part(db, {});
    if (!made)
        return fail(made.error());
    return record_state(db, true, std::nullopt);
}

namespace {

// Makes the parts of a batch side by side, from `to` on, each in a transaction of its own that commits when it is
// made: a part is begun as soon as its end is found, while the end of the next one is looked for. `to` becomes the
// end of the batch. The runs read, or the first failure.
result<long long> make_parts_beside(transaction& db, std::optional<QString>& to, long long part_rows, size_t n)
{
    std::vector<rollup_part> parts;
    std::vector<std::optional<result<long long>>> outcomes;
    // Each worker keeps to its own part and outcome: neither moves while it runs.
    parts.reserve(n);
    outcomes.reserve(n);
    std::vector<std::thread> workers;
    const connection_params params = db.params;
    std::optional<QString> unfound;
    do {
        const result<std::optional<QString>> end = part_end(db, to, part_rows);
        if (!end) {
            unfound = end.error();
            break;
        }
        parts.push_back({ to, *end });
        outcomes.emplace_back();
        workers.emplace_back([&, i = parts.size() - 1] {
            transaction t;
            t.params = params;
            if (t.connect() != 0) {
                outcomes[i] = result<long long>::failure(t.sqlerrtext);
                return;
            }
            const status quick = commit_without_waiting(t);
            result<long long> made = quick ? make_part(t, parts[i]) : result<long long>::failure(quick.error());
            if (made) {
                if (const status committed = t.commit(); !committed)
                    made = result<long long>::failure(committed.error());
            } else {
                (void)t.rollback();
            }
            (void)t.disconnect();
            outcomes[i] = std::move(made);
        });
        to = *end;
    } while (to && parts.size() < n);
    for (std::thread& w : workers)
        w.join();
    if (unfound)
        return result<long long>::failure(*unfound);
    long long runs = 0;
    for (const std::optional<result<long long>>& o : outcomes) {
        if (!*o)
            return *o;
        runs += **o;
    }
    return success(runs);
}

} // namespace

namespace {

// The planner's statistics of the rollup just made, taken in a transaction of their own.
status take_statistics(transaction& db)
{
    const std::optional<bound_sql> statistics = rollup_statistics_sql(db.sql_dialect());
    if (!statistics)
        return ok_status();
    if (const auto taken = execute(db, *statistics); !taken) {
        (void)db.rollback();
        return fail(taken.error());
    }
    return db.commit();
}

} // namespace

status make_history_rollup(transaction& db, const std::function<void(int)>& progress, long long part_rows)
{
    const auto failed = [&](const QString& text) {
        (void)db.rollback();
        return fail(text);
    };
    const rollup_making_way way = rollup_making_way_of(db.sql_dialect());
    if (part_rows <= 0)
        part_rows = way.part_rows;
    const result<long long> total = history_rows(db);
    if (!total)
        return failed(total.error());
    if (const status ended = db.commit(); !ended)
        return failed(ended.error());
    long long done = 0;
    std::optional<QString> from;
    for (;;) {
        // A batch of parts under the lock: no store and no prune comes between them and the record of them.
        if (const status locked = lock_for_making(db); !locked)
            return failed(locked.error());
        std::optional<QString> to = from;
        result<long long> runs = success(0LL);
        if (way.parts_side_by_side > 1) {
            runs = make_parts_beside(db, to, part_rows, way.parts_side_by_side);
        } else {
            const result<std::optional<QString>> end = part_end(db, to, part_rows);
            if (!end)
                return failed(end.error());
            runs = make_part(db, { to, *end });
            to = *end;
        }
        if (!runs)
            return failed(runs.error());
        // From the first batch on, the runs stored go into the rollup only before the end of the parts made.
        if (const status recorded = record_state(db, !to, to); !recorded)
            return failed(recorded.error());
        if (const status committed = db.commit(); !committed)
            return failed(committed.error());
        // A store waiting for the lock is given the time to come in before the next part takes it.
        if (way.pause_ms > 0 && to)
            std::this_thread::sleep_for(std::chrono::milliseconds(way.pause_ms));
        done += *runs;
        if (progress)
            progress(!to || *total == 0 ? 100 : int(std::min<long long>(99, done * 100 / *total)));
        if (!to)
            return take_statistics(db);
        from = to;
    }
}

} // namespace zr
