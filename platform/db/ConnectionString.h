#pragma once

#include <QString>

namespace platform::db {

// What a connection string names, in the terms of a Qt SQL driver.
struct ConnectionTarget {
    QString driver;       // QSQLITE, QPSQL or QODBC
    QString databaseName; // SQLite: a URI that opens the file without ever creating it
    QString file;         // SQLite: the database file, which must exist
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString connectOptions;
};

// Accepts "sqlite:PATH", "postgresql://user:password@host:port/dbname[?key=value&...]" (also
// "postgres://") and "odbc:ODBC-CONNECTION-STRING". Throws ConfigError for anything else.
// A PostgreSQL session is bounded unless the string says otherwise: connecting gives up after 10 s,
// and TCP keepalives and a TCP user timeout end a session whose server or network went silent. An ODBC
// connection gives up connecting after 10 s (the ODBC login timeout).
ConnectionTarget parseConnectionString(const QString& text);

// The connection string without its password, for messages and logs.
QString redactedConnectionString(const QString& text);

} // namespace platform::db
