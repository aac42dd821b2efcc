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

ConnectionSpec parsePostgres(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw ConfigError(
            QStringLiteral("Endereço PostgreSQL inválido: %1").arg(redactedConnectionString(text)));
    ConnectionSpec spec;
    spec.driver = QStringLiteral("QPSQL");
    spec.host = url.host();
    spec.port = url.port(-1);
    spec.user = url.userName(QUrl::FullyDecoded);
    spec.password = url.password(QUrl::FullyDecoded);
    spec.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (spec.databaseName.isEmpty())
        throw ConfigError(
            QStringLiteral("Endereço PostgreSQL sem nome de banco: %1").arg(redactedConnectionString(text)));
    // libpq takes further settings as key='value' pairs; Qt hands them over separated by ';'.
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        QString quoted = value;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        options << key + QStringLiteral("='") + quoted + u'\'';
    }
    spec.connectOptions = options.join(u';');
    return spec;
}

} // namespace

ConnectionSpec parseConnectionString(const QString& raw) {
    const QString text = raw.trimmed();
    if (hasScheme(text, u"sqlite:")) {
        ConnectionSpec spec;
        spec.driver = QStringLiteral("QSQLITE");
        spec.databaseName = text.mid(7);
        if (spec.databaseName.isEmpty())
            throw ConfigError(QStringLiteral("Conexão SQLite sem arquivo: \"%1\"").arg(text));
        // Two terminals on one file wait for each other instead of failing at once.
        spec.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        return spec;
    }
    if (hasScheme(text, u"postgresql://") || hasScheme(text, u"postgres://"))
        return parsePostgres(text);
    if (hasScheme(text, u"odbc:")) {
        ConnectionSpec spec;
        spec.driver = QStringLiteral("QODBC");
        spec.databaseName = text.mid(5);
        if (spec.databaseName.isEmpty())
            throw ConfigError(QStringLiteral("Conexão ODBC sem parâmetros: \"%1\"").arg(text));
        return spec;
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
