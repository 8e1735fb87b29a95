#pragma once

// For the data layer's files built with libpq (ZR_HAVE_LIBPQ) only: they share the driver's own libpq session.

#include <QSqlDatabase>
#include <QString>

#include <libpq-fe.h>

namespace zr {

// The libpq connection of an open QPSQL connection; null for any other.
PGconn* libpq_handle(const QSqlDatabase& db);

// A failure on the session in the words QPSQL would have used, so that the user reads the same text either way; res
// is the failed result, if the server sent one.
QString libpq_failure_text(PGconn* connection, const PGresult* res);

} // namespace zr
