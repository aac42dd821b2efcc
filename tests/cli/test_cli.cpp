// The command-line tool as a shell sees it: the built binary run against a database of either kind,
// its exit status, and what it writes to standard output and standard error.

#include "ToolRun.h"
#include "support/DatabaseFixture.h"
#include "support/OdbcRoad.h"

#include "platform/DataPacket.h"
#include "platform/Dataset.h"
#include "schema/ItemRecord.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testsupport;
using namespace Qt::StringLiterals;
using platform::DataPacket;

namespace {

using Outcome = ToolRun;

// A successful run that printed one data packet and nothing else.
DataPacket packetFrom(const Outcome& o) {
    EXPECT_EQ(o.exitCode, 0) << describe(o);
    EXPECT_TRUE(o.err.isEmpty()) << describe(o);
    EXPECT_TRUE(o.out.endsWith(u'\n')) << describe(o);
    try {
        return DataPacket::fromJson(o.out.toUtf8(), u"tool output"_s);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << describe(o);
        return {};
    }
}

// A failure: a message on standard error, nothing on standard output.
void expectFailure(const Outcome& o, int exitCode) {
    EXPECT_EQ(o.exitCode, exitCode) << describe(o);
    EXPECT_FALSE(o.err.trimmed().isEmpty()) << describe(o);
    EXPECT_TRUE(o.out.isEmpty()) << describe(o);
}

void expectUsage(const Outcome& o) {
    expectFailure(o, 2);
    EXPECT_TRUE(o.err.contains(u"usage: mvt04215-cli"_s)) << describe(o);
}

} // namespace

// ---- usage, without any database

TEST(CliUsage, HelpGoesToStandardOutputAndNamesEveryCommand) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const Outcome o = runTool({QString::fromLatin1(flag)});
        EXPECT_EQ(o.exitCode, 0) << describe(o);
        EXPECT_TRUE(o.err.isEmpty()) << describe(o);
        EXPECT_TRUE(o.out.startsWith(u"usage: mvt04215-cli [--db CONNECTION] COMMAND"_s)) << describe(o);
        for (const char* command :
             {"get-prod-orig MESA FILIAL LOJA COUVER CONSUM CONSFEM",
              "get-valida-mesa-des FILIAL LOJA MESA MESAORIG", "set-transferencia [FILE]",
              "set-verifica-mesa-vazia FILIAL LOJA MESA", "set-libera-mesa FILIAL LOJA MESA MESADES",
              "set-deleta-venda-rest MESA FILIAL LOJA"})
            EXPECT_TRUE(o.out.contains(QString::fromLatin1(command))) << command;
    }
}

// None of these reaches the database: the connection named is one that could not be opened.
TEST(CliUsage, WrongUsagePrintsTheUsageToStandardErrorWithStatus2) {
    const QString nowhere = u"sqlite:/nonexistent-folder/none.db"_s;
    expectUsage(runTool({}));
    expectUsage(runTool({u"--db"_s}));
    expectUsage(runTool({u"--db="_s}));
    expectUsage(runTool({u"--db"_s, u""_s}));
    expectUsage(runTool({u"--db"_s, nowhere}));
    expectUsage(runTool({u"--db"_s, nowhere, u"frobnicate"_s, u"1"_s}));
    expectUsage(runTool(
        {u"--db"_s, nowhere, u"get-prod-orig-x"_s, u"0005"_s, u"0001"_s, u"01"_s, u""_s, u""_s, u""_s}));

    const std::vector<std::pair<const char*, int>> arities = {
        {"get-prod-orig", 6},   {"get-valida-mesa-des", 4},   {"set-verifica-mesa-vazia", 3},
        {"set-libera-mesa", 4}, {"set-deleta-venda-rest", 3},
    };
    for (const auto& [command, count] : arities) {
        for (int n : {count - 1, count + 1}) {
            SCOPED_TRACE(std::string(command) + " with " + std::to_string(n) + " arguments");
            QStringList args = {u"--db"_s, nowhere, QString::fromLatin1(command)};
            for (int i = 0; i < n; ++i)
                args << u"1"_s;
            expectUsage(runTool(args));
        }
    }
    expectUsage(runTool({u"--db"_s, nowhere, u"set-transferencia"_s, u"a.json"_s, u"b.json"_s}));
    expectUsage(runTool({u"--db"_s, nowhere, u"statements"_s, u"--dialect"_s, u"db2"_s}));
}

TEST(CliUsage, AnUnusableDatabaseIsAFailureWithAMessage) {
    QTemporaryDir folder;
    for (const QString& connection :
         {u"nosuchdb:whatever"_s, QString(u"sqlite:"_s + folder.filePath(u"missing-folder/none.db"_s)),
          u"postgresql://mvt:secret@127.0.0.1:1/none"_s}) {
        SCOPED_TRACE(connection.toStdString());
        const Outcome o =
            runTool({u"--db"_s, connection, u"set-verifica-mesa-vazia"_s, u"0001"_s, u"01"_s, u"0005"_s});
        expectFailure(o, 1);
        EXPECT_FALSE(o.err.contains(u"secret"_s)) << "the password stays out of the message";
        // the texts of a named dialect need no database; those of the configured one need it open
        expectFailure(runTool({u"--db"_s, connection, u"statements"_s}), 1);
        EXPECT_EQ(runTool({u"--db"_s, connection, u"statements"_s, u"--dialect"_s, u"oracle"_s}).exitCode, 0);
    }
    // a misspelt file is named, and no empty database takes its place
    const QString typo = folder.filePath(u"zel-typo.db"_s);
    for (const QStringList& command :
         {QStringList{u"set-verifica-mesa-vazia"_s, u"0001"_s, u"01"_s, u"0005"_s},
          QStringList{u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0005"_s, u"0006"_s}}) {
        const Outcome o = runTool(QStringList{u"--db"_s, u"sqlite:"_s + typo} + command);
        expectFailure(o, 1);
        EXPECT_TRUE(o.err.contains(typo)) << describe(o);
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// A server that takes the connection and never answers (a stopped server process, a half-dead
// network) is given up on within the connect bound, with words a person can act on.
TEST(CliUsage, AServerThatNeverAnswersIsGivenUpWithinTheConnectBound) {
    QTcpServer silent; // listens, so connections are taken, and never reads or writes a byte
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString connection = u"postgresql://mvt:secret@127.0.0.1:%1/zel"_s.arg(silent.serverPort());
    const Outcome o = runTool(
        {u"--db"_s, connection, u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0005"_s, u"0006"_s}, {}, 30000);
    expectFailure(o, 1);
    EXPECT_TRUE(o.err.startsWith(u"O banco de dados não responde"_s)) << describe(o);
    EXPECT_FALSE(o.err.contains(u"secret"_s)) << describe(o);
}

// The same through ODBC, the road of SQL Server and Oracle sites: the driver manager's login timeout.
TEST(CliUsage, AServerThatNeverAnswersOverOdbcIsGivenUpWithinTheConnectBound) {
    MVT_REQUIRE_ODBC();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString connection =
        odbcConnectionString(u"postgresql://mvt:secret@127.0.0.1:%1/zel"_s.arg(silent.serverPort()));
    const Outcome o = runTool(
        {u"--db"_s, connection, u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0005"_s, u"0006"_s}, {}, 30000);
    expectFailure(o, 1);
    EXPECT_TRUE(o.err.startsWith(u"O banco de dados não responde"_s)) << describe(o);
    EXPECT_FALSE(o.err.contains(u"secret"_s)) << describe(o);
}

// ---- commands on a database of either kind

namespace {

template <typename Db> class CliCommands : public DatabaseFixture<Db> {
protected:
    void prepare() override {
        this->builder->product(u"P1"_s, u"Pão de queijo"_s)
            .product(u"P2"_s, u"Suco"_s)
            .product(u"X"_s, u"Produto X"_s);
    }
    Outcome tool(const QStringList& arguments, const QByteArray& input = {}) {
        return runTool(QStringList{u"--db"_s, this->database->connectionString()} + arguments, input);
    }
    // A table with an open sale of two items in tab 10 (one of product X), and an empty table.
    void occupiedAndEmptyTables() {
        this->builder->table(u"0005"_s)
            .sale(u"V1"_s, u"0005"_s)
            .tab(u"10"_s, u"V1"_s)
            .item(u"10"_s, u"000001"_s, u"P1"_s, 2)
            .item(u"10"_s, u"000002"_s, u"X"_s, 1)
            .table(u"0006"_s)
            .sale(u"V2"_s, u"0006"_s)
            .tab(u"20"_s, u"V2"_s, u"Ana"_s)
            .tab(u"21"_s, u"V2"_s, u"Bia"_s)
            .tab(u"22"_s, u"V2"_s, u"Caio"_s);
    }
};

TYPED_TEST_SUITE(CliCommands, BothDatabases, DbKindNames);

} // namespace

TYPED_TEST(CliCommands, LookupsPrintTheirPacketAsJson) {
    this->occupiedAndEmptyTables();

    DataPacket p =
        packetFrom(this->tool({u"get-prod-orig"_s, u"0005"_s, u"0001"_s, u"01"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(p.fields, schema::itemQueryFields());
    EXPECT_EQ(
        rowsOf(p, {u"NRCOMANDA"_s, u"NRPRODCOMVEN"_s, u"CDPRODUTO"_s, u"QTPRODCOMVEN"_s, u"NMPRODUTO"_s}),
        Rows({"10|000001|P1|2|Pão de queijo"}))
        << "empty product arguments are values: they exclude product X";
    p = packetFrom(
        this->tool({u"get-prod-orig"_s, u"0005"_s, u"0001"_s, u"01"_s, u"P1"_s, u"CONSUM"_s, u"CONSFEM"_s}));
    EXPECT_EQ(rowsOf(p, {u"CDPRODUTO"_s}), Rows({"X"})) << "with every code given, product X is on offer";

    p = packetFrom(this->tool({u"get-prod-orig"_s, u"0006"_s, u"0001"_s, u"01"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(p.fields, schema::itemQueryFields());
    EXPECT_TRUE(p.rows.isEmpty());

    p = packetFrom(this->tool({u"get-valida-mesa-des"_s, u"0001"_s, u"01"_s, u"0006"_s, u""_s}));
    EXPECT_EQ(p.fields, schema::destinationCheckFields());
    Rows tabs = rowsOf(p, {u"NRMESA"_s, u"NRCOMANDA"_s, u"NRVENDAREST"_s, u"DSCOMANDA"_s});
    std::sort(tabs.begin(), tabs.end());
    EXPECT_EQ(tabs, Rows({"0006|20|V2|Ana", "0006|21|V2|Bia", "0006|22|V2|Caio"}));
    EXPECT_TRUE(packetFrom(this->tool({u"get-valida-mesa-des"_s, u"0001"_s, u"01"_s, u"0009"_s, u"0005"_s}))
                    .rows.isEmpty());
}

TYPED_TEST(CliCommands, TruthValuesAndResultCodesArePrintedPlainly) {
    this->occupiedAndEmptyTables();
    this->builder->table(u"0007"_s).closedSale(u"V7"_s, u"0007"_s);
    const QStringList before = this->database->snapshot();

    const Outcome emptyTable = this->tool({u"set-verifica-mesa-vazia"_s, u"0001"_s, u"01"_s, u"0006"_s});
    EXPECT_EQ(emptyTable.exitCode, 0) << describe(emptyTable);
    EXPECT_EQ(emptyTable.out, u"true\n"_s);
    EXPECT_TRUE(emptyTable.err.isEmpty());
    const Outcome occupied = this->tool({u"set-verifica-mesa-vazia"_s, u"0001"_s, u"01"_s, u"0005"_s});
    EXPECT_EQ(occupied.exitCode, 0) << describe(occupied);
    EXPECT_EQ(occupied.out, u"false\n"_s);

    const Outcome refused = this->tool({u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0005"_s, u"0008"_s});
    EXPECT_EQ(refused.exitCode, 0) << describe(refused);
    EXPECT_EQ(refused.out, u"false\n"_s);
    EXPECT_EQ(this->database->snapshot(), before);

    const Outcome released = this->tool({u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0006"_s, u"0008"_s});
    EXPECT_EQ(released.exitCode, 0) << describe(released);
    EXPECT_EQ(released.out, u"true\n"_s);
    EXPECT_EQ(this->status("0006"), u"D"_s);
    EXPECT_EQ(this->database->count(u"COMANDAVEN WHERE NRVENDAREST = 'V2'"_s), 0);

    const Outcome cleaned = this->tool({u"set-deleta-venda-rest"_s, u"0007"_s, u"0001"_s, u"01"_s});
    EXPECT_EQ(cleaned.exitCode, 0) << describe(cleaned);
    EXPECT_EQ(cleaned.out, u"8\n"_s) << "the closed sale without tabs goes";
    EXPECT_TRUE(cleaned.err.isEmpty());
    EXPECT_EQ(this->status("0007"), u"D"_s);
    const Outcome nothing = this->tool({u"set-deleta-venda-rest"_s, u"0005"_s, u"0001"_s, u"01"_s});
    EXPECT_EQ(nothing.exitCode, 0) << describe(nothing);
    EXPECT_EQ(nothing.out, u"0\n"_s);
}

TYPED_TEST(CliCommands, AFailureTextGoesToStandardErrorWithStatus1) {
    this->occupiedAndEmptyTables();
    this->database->exec(u"DROP TABLE ITCOMANDAVEN"_s);

    Outcome o = this->tool({u"get-prod-orig"_s, u"0005"_s, u"0001"_s, u"01"_s, u""_s, u""_s, u""_s});
    expectFailure(o, 1);
    EXPECT_TRUE(o.err.contains(u"ITCOMANDAVEN"_s, Qt::CaseInsensitive)) << describe(o);
    expectFailure(this->tool({u"set-deleta-venda-rest"_s, u"0005"_s, u"0001"_s, u"01"_s}), 1);
    // a false that comes from a failure is no "no": the data module kept the failure's text
    for (const QStringList& command :
         {QStringList{u"set-verifica-mesa-vazia"_s, u"0001"_s, u"01"_s, u"0006"_s},
          QStringList{u"set-libera-mesa"_s, u"0001"_s, u"01"_s, u"0006"_s, u"0008"_s}}) {
        o = this->tool(command);
        expectFailure(o, 1);
        EXPECT_TRUE(o.err.contains(u"ITCOMANDAVEN"_s, Qt::CaseInsensitive)) << describe(o);
    }
}

TYPED_TEST(CliCommands, AnUnreadableTransferRequestFailsAndChangesNothing) {
    this->occupiedAndEmptyTables();
    const QStringList before = this->database->snapshot();
    QTemporaryDir folder;
    const QString malformed = folder.filePath(u"malformed.json"_s);
    {
        QFile file(malformed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"fields\": [{\"name\": \"CDFILIAL\"");
    }

    expectFailure(this->tool({u"set-transferencia"_s, malformed}), 1);
    expectFailure(this->tool({u"set-transferencia"_s, folder.filePath(u"missing.json"_s)}), 1);
    expectFailure(this->tool({u"set-transferencia"_s, u"-"_s}, "not a packet"), 1);
    expectFailure(this->tool({u"set-transferencia"_s}, ""), 1);
    const Outcome unnamed = this->tool({u"set-transferencia"_s, u""_s});
    expectFailure(unnamed, 1);
    EXPECT_EQ(unnamed.err, u"Não foi possível ler o pedido: o nome do arquivo está vazio.\n"_s)
        << "our message alone, no warning of the library before it";
    EXPECT_EQ(this->database->snapshot(), before);
}

// The request is built from the tool's own lookup of the origin, as the screen would build it.
TYPED_TEST(CliCommands, ATransferRequestFromAFileMovesTheItemAndPrintsNothing) {
    this->occupiedAndEmptyTables();
    const DataPacket origin =
        packetFrom(this->tool({u"get-prod-orig"_s, u"0005"_s, u"0001"_s, u"01"_s, u""_s, u""_s, u""_s}));
    ASSERT_EQ(origin.rows.size(), 1);

    platform::Dataset request;
    request.setFieldDefs(schema::destinationListFields());
    request.createDataSet();
    request.append();
    for (int i = 0; i < origin.fields.size(); ++i)
        if (request.hasField(origin.fields[i].name))
            request.field(origin.fields[i].name).setValue(origin.rows[0][i]);
    request.field(u"NRVENDAREST"_s).setValue(u"V2"_s);
    request.field(u"NRCOMANDA"_s).setValue(u"21"_s);
    request.field(u"NRCOMANDAORIG"_s).setValue(u"10"_s);
    request.field(u"QTORIGINAL"_s).setValue(2.0);
    request.field(u"QTPRODCOMVEN"_s).setValue(2.0);
    request.field(u"NRMESAORI"_s).setValue(u"0005"_s);
    request.field(u"NRMESADES"_s).setValue(u"0006"_s);
    request.field(u"CDLOJAABER"_s).setValue(u"01"_s);
    request.post();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"request.json"_s);
    request.saveToFile(path);

    const Outcome o = this->tool({u"set-transferencia"_s, path});
    EXPECT_EQ(o.exitCode, 0) << describe(o);
    EXPECT_TRUE(o.out.isEmpty()) << describe(o);
    EXPECT_TRUE(o.err.isEmpty()) << describe(o);
    EXPECT_EQ(
        this->database->rows(u"SELECT NRVENDAREST, NRCOMANDA, CDPRODUTO, QTPRODCOMVEN FROM ITCOMANDAVEN "
                             "ORDER BY NRCOMANDA, CDPRODUTO"_s),
        QStringList({u"V1|10|X|1"_s, u"V2|21|P1|2"_s}));
    // the move the transfer recorded is what the trace follows
    const Outcome traced = this->tool({u"trace-item"_s, u"0001"_s, u"10"_s, u"000001"_s});
    EXPECT_EQ(traced.out,
              u"comanda 10 item 000001, mesa 0005, lugar ?, venda V1, não está mais aqui [consultado]\n"
              "-> comanda 21 item 000001, mesa 0006, lugar 1, venda V2, qtde 2 [atual]\n"_s)
        << describe(traced);
}

// Support staff asked "where did this item go?": the move records chain an item's keys from where it was
// ordered to where it is now, and the same chain is told from any of its keys.
TYPED_TEST(CliCommands, TraceItemFollowsTheMovesBothWaysAndStopsAtALoop) {
    auto place = [](const char* sale, const char* tab, const char* item, const char* table,
                    const char* seat) {
        return QVariantMap{{u"NRVENDAREST"_s, QString::fromLatin1(sale)},
                           {u"NRCOMANDA"_s, QString::fromLatin1(tab)},
                           {u"NRPRODCOMVEN"_s, QString::fromLatin1(item)},
                           {u"NRMESA"_s, QString::fromLatin1(table)},
                           {u"NRLUGARMESAIT"_s, QString::fromLatin1(seat)}};
    };
    this->builder->table(u"0005"_s)
        .sale(u"V1"_s, u"0005"_s)
        .tab(u"10"_s, u"V1"_s)
        .table(u"0006"_s)
        .sale(u"V2"_s, u"0006"_s)
        .tab(u"20"_s, u"V2"_s)
        .table(u"0007"_s)
        .sale(u"V3"_s, u"0007"_s)
        .tab(u"30"_s, u"V3"_s)
        .item(u"30"_s, u"000002"_s, u"P1"_s, 2, {{u"NRLUGARMESA"_s, u"3"_s}})
        .tracking(u"V1"_s, u"10"_s, u"000001"_s, place("V2", "20", "000003", "0006", "1"))
        .tracking(u"V2"_s, u"20"_s, u"000003"_s, place("V3", "30", "000002", "0007", "3"))
        // a damaged pair of records that send an item back and forth
        .tracking(u"V9"_s, u"90"_s, u"000001"_s, place("V9", "91", "000001", "0009", "1"))
        .tracking(u"V9"_s, u"91"_s, u"000001"_s, place("V9", "90", "000001", "0009", "1"));

    const Outcome text = this->tool({u"trace-item"_s, u"0001"_s, u"20"_s, u"000003"_s});
    EXPECT_EQ(text.exitCode, 0) << describe(text);
    EXPECT_TRUE(text.err.isEmpty()) << describe(text);
    EXPECT_EQ(text.out,
              u"comanda 10 item 000001, mesa 0005, lugar ?, venda V1, não está mais aqui\n"
              "-> comanda 20 item 000003, mesa 0006, lugar 1, venda V2, não está mais aqui [consultado]\n"
              "-> comanda 30 item 000002, mesa 0007, lugar 3, venda V3, qtde 2 [atual]\n"_s);

    QList<QJsonValue> chains;
    for (const char* key : {"10/000001", "20/000003", "30/000002"}) {
        const QStringList k = QString::fromLatin1(key).split(u'/');
        const Outcome o = this->tool({u"trace-item"_s, u"--json"_s, u"0001"_s, k[0], k[1]});
        EXPECT_EQ(o.exitCode, 0) << describe(o);
        const QJsonObject trace = QJsonDocument::fromJson(o.out.toUtf8()).object();
        EXPECT_EQ(trace[u"CDFILIAL"_s].toString(), u"0001"_s) << describe(o);
        EXPECT_FALSE(trace[u"cycle"_s].toBool());
        const QJsonArray places = trace[u"places"_s].toArray();
        ASSERT_EQ(places.size(), 3) << describe(o);
        EXPECT_EQ(places[trace[u"queried"_s].toInt()].toObject()[u"NRCOMANDA"_s].toString(), k[0]);
        EXPECT_TRUE(places[0].toObject()[u"NRLUGARMESA"_s].isNull())
            << "a seat no record keeps is not made up";
        EXPECT_EQ(places[2].toObject()[u"QTPRODCOMVEN"_s].toDouble(), 2.0);
        chains << trace[u"places"_s];
    }
    EXPECT_TRUE(chains[0] == chains[1] && chains[1] == chains[2]) << "the chain depends on the key asked";

    const Outcome loop = this->tool({u"trace-item"_s, u"--json"_s, u"0001"_s, u"90"_s, u"000001"_s}, {});
    EXPECT_EQ(loop.exitCode, 0) << describe(loop);
    const QJsonObject looped = QJsonDocument::fromJson(loop.out.toUtf8()).object();
    EXPECT_TRUE(looped[u"cycle"_s].toBool()) << describe(loop);
    EXPECT_EQ(looped[u"places"_s].toArray().size(), 2) << describe(loop);

    expectFailure(this->tool({u"trace-item"_s, u"0001"_s, u"99"_s, u"000001"_s}), 1);
    expectUsage(this->tool({u"trace-item"_s, u"0001"_s, u"20"_s}));
}

// A database administrator reviews what runs: without --dialect the tool prints the texts of the
// database it is connected to, and that database takes each text as printed. PostgreSQL also counts
// the parameters itself.
TYPED_TEST(CliCommands, StatementsPrintsTheTextsTheConnectedDatabasePrepares) {
    const Outcome o = this->tool({u"statements"_s, u"--json"_s});
    ASSERT_EQ(o.exitCode, 0) << describe(o);
    const QJsonArray statements = QJsonDocument::fromJson(o.out.toUtf8()).array();
    EXPECT_GE(statements.size(), 50) << describe(o);
    const bool postgres = TypeParam::kind == DbKind::PostgreSQL;
    QSqlQuery query(this->database->admin().database());
    for (const QJsonValue& v : statements) {
        const QJsonObject s = v.toObject();
        const QString name = s[u"name"_s].toString(), text = s[u"text"_s].toString();
        EXPECT_EQ(s[u"dialect"_s].toString(), postgres ? u"postgresql"_s : u"sqlite"_s) << name.toStdString();
        if (!postgres) {
            EXPECT_TRUE(query.prepare(text))
                << name.toStdString() << ": " << query.lastError().text().toStdString();
            continue;
        }
        ASSERT_TRUE(query.exec(u"PREPARE listed AS "_s + text))
            << name.toStdString() << ": " << query.lastError().text().toStdString();
        ASSERT_TRUE(query.exec(u"SELECT cardinality(parameter_types) FROM pg_prepared_statements "
                               "WHERE name = 'listed'"_s) &&
                    query.next());
        EXPECT_EQ(query.value(0).toInt(), s[u"parameters"_s].toArray().size()) << name.toStdString();
        ASSERT_TRUE(query.exec(u"DEALLOCATE listed"_s));
    }
    const Outcome plain = this->tool({u"statements"_s});
    EXPECT_TRUE(plain.out.startsWith(u"-- adqProdOrig: query, parameters P_NRMESA, "_s)) << describe(plain);
}
