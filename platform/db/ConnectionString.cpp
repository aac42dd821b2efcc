#include "ConnectionString.h"

#include "platform/Errors.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace platform::db {
namespace {

bool hasScheme(const QString& text, QStringView scheme) {
    return text.startsWith(scheme, Qt::CaseInsensitive);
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
    QList<std::pair<QString, QString>> settings = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // A server that accepts and never answers, or a network that dies under a session, must not hang a
    // till: connecting is bounded, and keepalives (an idle wait for an answer) and the TCP user timeout
    // (data never acknowledged) end a silent session. A live server answers both at once, however long
    // its statement runs. The string's own settings win.
    static const std::pair<const char*, const char*> bounds[] = {
        {"connect_timeout", "10"},    {"keepalives", "1"},       {"keepalives_idle", "10"},
        {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "30000"},
    };
    for (const auto& [key, value] : bounds) {
        const QString name = QString::fromLatin1(key);
        if (std::none_of(settings.cbegin(), settings.cend(), [&](const auto& s) { return s.first == name; }))
            settings.append({name, QString::fromLatin1(value)});
    }
    // libpq takes further settings as key='value' pairs; Qt hands them over separated by ';'.
    QStringList options;
    for (const auto& [key, value] : settings) {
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
