#include "support/ScratchDatabase.h"

#include "platform/Errors.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::db;

TEST(SqlText, NamedPlaceholdersBecomePositionalInOrderOfOccurrence) {
    const PositionalSql p = toPositional(QStringLiteral(
        "SELECT NRCOMANDA FROM ITCOMANDAVEN WHERE NRCOMANDA NOT IN (SELECT NRCOMANDA FROM COMANDAVEN "
        "WHERE CDFILIAL = :P_CDFILIAL)\n   AND CDFILIAL = :P_CDFILIAL"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("P_CDFILIAL"), QStringLiteral("P_CDFILIAL")}));
    EXPECT_EQ(p.text.count(u'?'), 2);
    EXPECT_FALSE(p.text.contains(u':'));
}

TEST(SqlText, QuotesCommentsAndCastsAreLeftAlone) {
    const PositionalSql p =
        toPositional(QStringLiteral("SELECT ':NOTME', \"a:b\", x::text -- :COMMENT\n, 'it''s :NOR' /* :BLOCK "
                                    "*/ FROM T WHERE A=:A1 AND B=(:B)"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("A1"), QStringLiteral("B")}));
    EXPECT_TRUE(p.text.contains(QStringLiteral("':NOTME'")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("x::text")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("'it''s :NOR'")));
    EXPECT_TRUE(p.text.endsWith(QStringLiteral("A=? AND B=(?)")));
}

TEST(SqlText, NumberedPlaceholdersGiveEachNameOneNumber) {
    const PositionalSql p = toNumbered(
        QStringLiteral("SELECT ':X', a::text FROM T WHERE A = :P_B AND C = CAST(:P_D AS json) OR E = :P_B"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("P_B"), QStringLiteral("P_D")}));
    EXPECT_TRUE(p.text.endsWith(QStringLiteral("A = $1 AND C = CAST($2 AS json) OR E = $1")));
    EXPECT_TRUE(p.text.startsWith(QStringLiteral("SELECT ':X', a::text")));
}

TEST(ConnectionStrings, TheThreeFormsAreUnderstood) {
    // opened for reading and writing without creating; a name that URIs treat specially stays a name
    const ConnectionTarget lite = parseConnectionString(QStringLiteral("sqlite:/var/pos/zel #1?.db"));
    EXPECT_EQ(lite.driver, QStringLiteral("QSQLITE"));
    EXPECT_EQ(lite.file, QStringLiteral("/var/pos/zel #1?.db"));
    EXPECT_EQ(lite.databaseName, QStringLiteral("file:///var/pos/zel%20%231%3F.db?mode=rw"));
    EXPECT_TRUE(lite.connectOptions.split(u';').contains(QStringLiteral("QSQLITE_OPEN_URI")));

    // connecting and a silent session are bounded unless the string says otherwise
    const QString bounds =
        QStringLiteral(";keepalives='1';keepalives_idle='10';keepalives_interval='5';"
                       "keepalives_count='3';tcp_user_timeout='30000';client_encoding='UTF8'");
    const ConnectionTarget pg = parseConnectionString(
        QStringLiteral("postgresql://pos:s%40cret@10.0.0.5:5433/zel?connect_timeout=5"));
    EXPECT_EQ(pg.driver, QStringLiteral("QPSQL"));
    EXPECT_EQ(pg.user, QStringLiteral("pos"));
    EXPECT_EQ(pg.password, QStringLiteral("s@cret"));
    EXPECT_EQ(pg.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.databaseName, QStringLiteral("zel"));
    EXPECT_EQ(pg.connectOptions, QStringLiteral("connect_timeout='5'") + bounds);
    EXPECT_EQ(
        parseConnectionString(QStringLiteral("postgresql://pos@h/zel?keepalives_idle=60")).connectOptions,
        QStringLiteral("keepalives_idle='60';connect_timeout='10';keepalives='1';keepalives_interval='5';"
                       "keepalives_count='3';tcp_user_timeout='30000';client_encoding='UTF8'"));
    // a schema of its own keeps the other settings and the password
    const ConnectionTarget inSchema = parseConnectionString(testsupport::withSearchPath(
        QStringLiteral("postgresql://pos:s%40cret@10.0.0.5:5433/zel?connect_timeout=5"),
        QStringLiteral("t_1")));
    EXPECT_EQ(inSchema.password, QStringLiteral("s@cret"));
    EXPECT_EQ(inSchema.connectOptions,
              QStringLiteral("connect_timeout='5';options='-csearch_path=t_1'") + bounds);

    // the bounds that are ours never reach libpq; the server's settings become the session's
    EXPECT_EQ(pg.bounds.pipelineTimeout, std::chrono::seconds(60));
    EXPECT_EQ(pg.bounds.outcomeTimeout, std::chrono::seconds(30));
    const ConnectionTarget bounded = parseConnectionString(
        QStringLiteral("postgresql://pos@h/zel?pipeline_timeout=1.5&outcome_timeout=4&lock_timeout=2s"));
    EXPECT_EQ(bounded.bounds.pipelineTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(bounded.bounds.outcomeTimeout, std::chrono::seconds(4));
    EXPECT_EQ(bounded.connectOptions, QStringLiteral("connect_timeout='10'") + bounds);
    QStringList given;
    for (const ServerSetting& setting : bounded.bounds.serverSettings)
        given << setting.name + u'=' + setting.value + (setting.fromString ? u"!" : u"");
    EXPECT_EQ(given, QStringList({QStringLiteral("lock_timeout=2s!"),
                                  QStringLiteral("idle_in_transaction_session_timeout=30s"),
                                  QStringLiteral("tcp_keepalives_idle=10"),
                                  QStringLiteral("tcp_keepalives_interval=5"),
                                  QStringLiteral("tcp_keepalives_count=3")}));

    const ConnectionTarget odbc = parseConnectionString(QStringLiteral("odbc:DSN=ZEL;UID=pos;PWD=x"));
    EXPECT_EQ(odbc.driver, QStringLiteral("QODBC"));
    EXPECT_EQ(odbc.databaseName, QStringLiteral("DSN=ZEL;UID=pos;PWD=x"));
}

TEST(ConnectionStrings, UnknownOrIncompleteFormsAreClearErrors) {
    for (const char* bad :
         {"mysql://a@b/c", "", "sqlite:", "postgresql://host-only", "odbc:", "C:\\ZEL\\ZEL.MDB",
          "postgresql://a@b/c?pipeline_timeout=soon", "postgresql://a@b/c?outcome_timeout=0",
          "postgresql://a@b/c?lock_timeout=1s';x"}) {
        try {
            parseConnectionString(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ConfigError& e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
    }
}

TEST(ConnectionStrings, PasswordsStayOutOfMessages) {
    EXPECT_FALSE(redactedConnectionString(QStringLiteral("postgresql://pos:secret@h/zel"))
                     .contains(QStringLiteral("secret")));
    EXPECT_FALSE(redactedConnectionString(QStringLiteral("odbc:DSN=Z;PWD=secret;UID=u"))
                     .contains(QStringLiteral("secret")));
    try {
        parseConnectionString(QStringLiteral("postgresql://pos:secret@/"));
    } catch (const ConfigError& e) {
        EXPECT_FALSE(e.text().contains(QStringLiteral("secret")));
    }
}
