// A data window of many rows (1,000,000 unless given) with a Chinese name, a number and a date-time, shown offscreen:
// the time from a title click to the rows shown in order (ascending, descending, the given order again) for each
// column, each the best of three; the first fit of the columns; and a copy of 10,000 selected rows. With the peak
// memory.
//
// Arguments: the number of rows.
#include "bench/bench_common/bench_common.h"

#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr::bench {
namespace {

const data_object& d_rows()
{
    static const data_object o{ u"d_rows"_s,
                                { { u"name"_s, column_type::text, 40, u"名称"_s },
                                  { u"n"_s, column_type::integer, 0, u"数值"_s },
                                  { u"at"_s, column_type::datetime, 0, u"时间"_s } },
                                same_query(u"select name, n, at from rows"_s),
                                {},
                                {},
                                {},
                                {} };
    return o;
}

// Names from a few hundred common characters, numbers and times in a scattered order, so no column is sorted already.
void fill(grid& g, long n)
{
    const QString characters = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董潘袁"_s;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    const grid::reset_scope batch(g);
    for (long i = 0; i < n; ++i) {
        const long k = (i * 7919) % n;
        QString name;
        for (long v = k + 1; v > 0; v /= characters.size())
            name += characters.at(v % characters.size());
        g.append_retrieved({ name, qlonglong(k), start.addSecs(qint64((k * 104729) % (n * 60))) });
    }
}

} // namespace
} // namespace zr::bench

int main(int argc, char** argv)
{
    using namespace zr;
    using namespace zr::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    library_window window(u"w_bench"_s);
    auto* dw = window.add<dw_control>(u"dw_1"_s);
    dw->set_dataobject(&d_rows());
    fill(dw->data(), n);
    window.resize(1000, 700);
    dw->widget()->setGeometry(0, 0, 980, 680);
    QElapsedTimer shown;
    shown.start();
    window.show();
    QApplication::processEvents();
    std::printf("%ld rows; times in ms, best of three\n", n);
    std::printf("%-34s %9.0f\n", "shown, columns fitted", double(shown.nsecsElapsed()) / 1e6);
    table_tools& tools = dw->tools();
    const char* titles[] = { "name (GBK order)", "number", "date-time" };
    for (int column = 0; column < 3; ++column)
        for (const auto& [what, sort] : { std::pair{ "ascending", table_sort{ column, Qt::AscendingOrder } },
                                          std::pair{ "descending", table_sort{ column, Qt::DescendingOrder } },
                                          std::pair{ "given", table_sort{} } }) {
            // Each run starts from the given order, or from the other direction, as a person's clicks come.
            double ms = -1;
            for (int run = 0; run < 3; ++run) {
                tools.set_sort({});
                if (!sort.given_order())
                    tools.set_sort(
                      { column, sort.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder });
                QApplication::processEvents();
                QElapsedTimer clock;
                clock.start();
                tools.set_sort(sort);
                QApplication::processEvents();
                const double took = double(clock.nsecsElapsed()) / 1e6;
                ms = ms < 0 ? took : std::min(ms, took);
            }
            std::printf("sort %-16s %-12s %9.0f\n", titles[column], what, ms);
        }
    QTableView& view = *dw->table();
    view.selectionModel()->select(QItemSelection(view.model()->index(0, 0), view.model()->index(9999, 2)),
                                  QItemSelectionModel::ClearAndSelect);
    const double copy_ms = best_of_three([&](int) {
        tools.copy();
        return QApplication::clipboard()->text().isEmpty() ? fail(u"nothing copied"_s) : ok_status();
    });
    std::printf("%-34s %9.0f\n", "copy of 10,000 rows", copy_ms);
    std::printf("peak memory: %.0f MB\n", double(peak_memory_kb()) / 1024);
    return 0;
}
