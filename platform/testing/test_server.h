#pragma once

#include "platform/core/connection_settings.h"

#include <QString>

#include <optional>

// The PostgreSQL server the test programs and vorden-scenario work on, as the ZR_PG_* variables that
// scripts/pg-throwaway prints name it. None of the product's commands reads them; the linker leaves this file out of
// every program that does not call it.
namespace zr::test_server {

struct server
{
    QString host;
    int port = 0;
    QString database;
    QString user;        // the owner of the test database
    QString odbc_driver; // psqlODBC's name in odbcinst.ini
    QString socket_dir;  // the unix socket's folder
    QString query_login; // a login that may only query
    QString other_login; // a login without rights on the test schemas
};

// The server the variables name; none when ZR_PG_HOST is not set.
std::optional<server> from_environment();

// The connection to it as the owner, or as login: through libpq, or with odbc through psqlODBC (its connection
// string naming the server's host, port and database). No schema is chosen and no password passed: the password file
// of PGPASSFILE gives it.
connection_params params(const server& s, bool odbc = false, const QString& login = {});
// psqlODBC's connection string to the server through host.
QString odbc_string(const server& s, const QString& host);

} // namespace zr::test_server

namespace zr {

class settings_file;

// A connection's section written as connection_params_from reads it back: the dialect, the driver where one is
// named, Report, User, PasswordEnv, Options, and the server's Host, Port and Database or the Odbc string.
void write_connection_section(settings_file& s, const QString& section, const connection_params& p);

} // namespace zr
