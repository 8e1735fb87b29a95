/*
 * Turns a cell into a QVariant by its type tag; text and bytes are copied out of the client's
 * buffer, so the value outlives the row's handing over.
 */
#include "platform/core/raw_cell.h"

#include <QByteArray>
#include <QString>

namespace zr {

QVariant raw_cell::value() const
{
    switch (type) {
        case kind::null:
            return QVariant();
        case kind::integer:
            return QVariant(qlonglong(integer));
        case kind::real:
            return QVariant(real);
        case kind::text:
            return QVariant(QString::fromUtf8(data, qsizetype(size)));
        case kind::bytes:
            return QVariant(QByteArray(data, qsizetype(size)));
    }
    return QVariant();
}

} // namespace zr
