#pragma once

#include <QList>
#include <QString>
#include <chrono>

namespace platform::db {

// A setting of the server's session that the session set-up makes (SET … for this session only).
struct ServerSetting {
    QString name;
    QString value;
    // The connection string named it: it wins over the server's own. Otherwise it is our default, taken
    // only where the server's configuration leaves the setting at its built-in value.
    bool fromString = false;
};

// How long a PostgreSQL session may wait, beyond what libpq bounds itself. The connection string may
// carry each of these beside libpq's settings; they are taken out before libpq sees the string.
struct SessionBounds {
    // pipeline_timeout (seconds): the longest wait for a pipeline to be sent and answered; past it the
    // session is dropped.
    std::chrono::milliseconds pipelineTimeout{60'000};
    // outcome_timeout (seconds): how long a transfer whose connection was lost after its commit went out
    // keeps trying new connections to find out whether the commit took effect.
    std::chrono::milliseconds outcomeTimeout{30'000};
    // The server's side of the session: lock waits, a session idle inside a transaction, TCP keepalives.
    QList<ServerSetting> serverSettings;
};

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
    SessionBounds bounds; // PostgreSQL
};

// Accepts "sqlite:PATH", "postgresql://user:password@host:port/dbname[?key=value&...]" (also
// "postgres://") and "odbc:ODBC-CONNECTION-STRING". Throws ConfigError for anything else.
// A PostgreSQL session is bounded unless the string says otherwise: connecting gives up after 10 s,
// TCP keepalives and a TCP user timeout end a session whose server or network went silent, a pipeline
// waits at most 60 s, and the server ends a session of ours that sat silent inside a transaction for
// 30 s and keeps alives of its own (SessionBounds). An ODBC connection gives up connecting after 10 s
// (the ODBC login timeout).
ConnectionTarget parseConnectionString(const QString& text);

// The connection string without its password, for messages and logs.
QString redactedConnectionString(const QString& text);

} // namespace platform::db
