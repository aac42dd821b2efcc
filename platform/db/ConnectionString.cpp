#include "ConnectionString.h"

#include "platform/Errors.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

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
    // libpq takes further settings as key='value' pairs; Qt hands them over separated by ';'.
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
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
        target.databaseName = text.mid(7);
        if (target.databaseName.isEmpty())
            throw ConfigError(QStringLiteral("Conexão SQLite sem arquivo: \"%1\"").arg(text));
        // Two terminals on one file wait for each other instead of failing at once.
        target.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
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

QString withSearchPath(const QString& postgresUri, const QString& schema) {
    QUrl url(postgresUri);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("options"), QStringLiteral("-csearch_path=%1").arg(schema));
    url.setQuery(query);
    return url.toString();
}

} // namespace platform::db
