#include "ConnectionString.h"

#include "platform/Errors.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace platform::db {
namespace {

bool hasScheme(const QString& text, QStringView scheme) {
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

std::chrono::milliseconds seconds(const QString& key, const QString& value) {
    bool ok = false;
    const double s = value.toDouble(&ok);
    if (!ok || s <= 0 || s > 86400)
        throw ConfigError(
            QStringLiteral("Valor inválido para %1 na conexão: \"%2\" (segundos).").arg(key, value));
    return std::chrono::milliseconds(qint64(s * 1000));
}

// A server setting's value as the server reads it: a number with an optional unit.
QString serverValue(const QString& key, const QString& value) {
    static const QRegularExpression valid(QStringLiteral("^[0-9]+(ms|s|min|h)?$"));
    if (!valid.match(value).hasMatch())
        throw ConfigError(QStringLiteral("Valor inválido para %1 na conexão: \"%2\".").arg(key, value));
    return value;
}

ConnectionTarget parsePostgres(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw ConfigError(
            QStringLiteral("Endereço PostgreSQL inválido: %1").arg(redactedConnectionString(text)));
    ConnectionTarget target;
    target.driver = QStringLiteral("QPSQL");
    target.host = url.host();
    target.port = url.port(-1);
    target.user = url.userName(QUrl::FullyDecoded);
    target.password = url.password(QUrl::FullyDecoded);
    target.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (target.databaseName.isEmpty())
        throw ConfigError(
            QStringLiteral("Endereço PostgreSQL sem nome de banco: %1").arg(redactedConnectionString(text)));
    QList<std::pair<QString, QString>> settings;
    SessionBounds& bounds = target.bounds;
    // The server's side of a session, and the client's keepalives it matches by default. A row another
    // session holds is waited for as long as SQLite waits for its file; a terminal that vanished inside
    // a transaction lets go of its rows within about half a minute, as its own side gives up.
    static const char* const serverKeys[] = {"lock_timeout", "idle_in_transaction_session_timeout",
                                             "tcp_keepalives_idle", "tcp_keepalives_interval",
                                             "tcp_keepalives_count"};
    QHash<QString, QString> serverGiven;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("pipeline_timeout"))
            bounds.pipelineTimeout = seconds(key, value);
        else if (key == QLatin1String("outcome_timeout"))
            bounds.outcomeTimeout = seconds(key, value);
        else if (std::any_of(std::begin(serverKeys), std::end(serverKeys),
                             [&](const char* k) { return key == QLatin1String(k); }))
            serverGiven.insert(key, serverValue(key, value));
        else
            settings.append({key, value});
    }
    // A server that accepts and never answers, or a network that dies under a session, must not hang a
    // till: connecting is bounded, and keepalives (an idle wait for an answer) and the TCP user timeout
    // (data never acknowledged) end a silent session. A live server answers both at once, however long
    // its statement runs. The string's own settings win.
    static const std::pair<const char*, const char*> clientBounds[] = {
        {"connect_timeout", "10"},    {"keepalives", "1"},       {"keepalives_idle", "10"},
        {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "30000"},
        {"client_encoding", "UTF8"},
    };
    auto given = [&](const QString& name) -> const QString* {
        for (const auto& s : std::as_const(settings))
            if (s.first == name)
                return &s.second;
        return nullptr;
    };
    for (const auto& [key, value] : clientBounds) {
        const QString name = QString::fromLatin1(key);
        if (!given(name))
            settings.append({name, QString::fromLatin1(value)});
    }
    const std::pair<const char*, QString> serverDefaults[] = {
        {"lock_timeout", QStringLiteral("10s")},
        {"idle_in_transaction_session_timeout", QStringLiteral("30s")},
        {"tcp_keepalives_idle", *given(QStringLiteral("keepalives_idle"))},
        {"tcp_keepalives_interval", *given(QStringLiteral("keepalives_interval"))},
        {"tcp_keepalives_count", *given(QStringLiteral("keepalives_count"))},
    };
    for (const auto& [key, value] : serverDefaults) {
        const QString name = QString::fromLatin1(key);
        const auto it = serverGiven.constFind(name);
        bounds.serverSettings.append(
            {name, it != serverGiven.cend() ? *it : value, it != serverGiven.cend()});
    }
    // libpq takes further settings as key='value' pairs; Qt hands them over separated by ';'.
    QStringList options;
    for (const auto& [key, value] : std::as_const(settings)) {
        QString quoted = value;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        options << key + QStringLiteral("='") + quoted + u'\'';
    }
    target.connectOptions = options.join(u';');
    return target;
}

} // namespace

ConnectionTarget parseConnectionString(const QString& raw) {
    const QString text = raw.trimmed();
    if (hasScheme(text, u"sqlite:")) {
        ConnectionTarget target;
        target.driver = QStringLiteral("QSQLITE");
        const QString path = text.mid(7);
        if (path.isEmpty())
            throw ConfigError(QStringLiteral("Conexão SQLite sem arquivo: \"%1\"").arg(text));
        target.file = QFileInfo(path).absoluteFilePath();
        // Opened for reading and writing, never created: a misspelt path must not become an empty
        // database on which every look-up finds nothing.
        target.databaseName =
            QUrl::fromLocalFile(target.file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
        // Two terminals on one file wait for each other instead of failing at once.
        target.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI");
        return target;
    }
    if (hasScheme(text, u"postgresql://") || hasScheme(text, u"postgres://"))
        return parsePostgres(text);
    if (hasScheme(text, u"odbc:")) {
        ConnectionTarget target;
        target.driver = QStringLiteral("QODBC");
        target.databaseName = text.mid(5);
        if (target.databaseName.isEmpty())
            throw ConfigError(QStringLiteral("Conexão ODBC sem parâmetros: \"%1\"").arg(text));
        // As on PostgreSQL, a server that accepts and never answers must not hang a till: the driver
        // manager's login timeout bounds connecting, whatever the driver.
        target.connectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10");
        return target;
    }
    throw ConfigError(QStringLiteral("Forma de conexão desconhecida: \"%1\". Use sqlite:ARQUIVO, "
                                     "postgresql://usuario:senha@servidor:porta/banco ou odbc:PARAMETROS.")
                          .arg(redactedConnectionString(text)));
}

QString redactedConnectionString(const QString& text) {
    if (hasScheme(text, u"postgresql://") || hasScheme(text, u"postgres://")) {
        QUrl url(text);
        if (url.isValid() && !url.password().isEmpty()) {
            url.setPassword(QStringLiteral("***"));
            return url.toString();
        }
    }
    QString out = text;
    static const QRegularExpression pwd(QStringLiteral("(PWD|PASSWORD)=[^;]*"),
                                        QRegularExpression::CaseInsensitiveOption);
    out.replace(pwd, QStringLiteral("\\1=***"));
    return out;
}

} // namespace platform::db
