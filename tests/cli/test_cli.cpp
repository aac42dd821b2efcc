// The command-line tool as a shell sees it: the built binary run against a database of either kind,
// its exit status, and what it writes to standard output and standard error.

#include "support/DatabaseFixture.h"

#include "platform/DataPacket.h"
#include "platform/Dataset.h"
#include "schema/ItemRecord.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef MVT_CLI_PATH
#error "MVT_CLI_PATH must name the built command-line tool"
#endif

using namespace testsupport;
using platform::DataPacket;

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end; `input` is its whole standard input. A tool still running after `limitMs`
// is a failure of the test.
Outcome runTool(const QStringList& arguments, const QByteArray& input = {}, int limitMs = 120000) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // a configured database must never stand in for the one a test names
    env.remove(QStringLiteral("MVT04215_DB"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MVT_CLI_PATH), arguments);
    Outcome outcome;
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "the tool did not start: " << process.errorString().toStdString();
        return outcome;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the tool did not finish";
        return outcome;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the tool crashed";
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// Prints what a failed expectation needs to be understood.
std::string describe(const Outcome& o) {
    return "exit " + std::to_string(o.exitCode) + "\nstdout: " + o.out.toStdString() +
           "\nstderr: " + o.err.toStdString();
}

// A successful run that printed one data packet and nothing else.
DataPacket packetFrom(const Outcome& o) {
    EXPECT_EQ(o.exitCode, 0) << describe(o);
    EXPECT_TRUE(o.err.isEmpty()) << describe(o);
    EXPECT_TRUE(o.out.endsWith(u'\n')) << describe(o);
    try {
        return DataPacket::fromJson(o.out.toUtf8(), QStringLiteral("tool output"));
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
    EXPECT_TRUE(o.err.contains("usage: mvt04215-cli")) << describe(o);
}

} // namespace

// ---- usage, without any database

TEST(CliUsage, HelpGoesToStandardOutputAndNamesEveryCommand) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const Outcome o = runTool({QString::fromLatin1(flag)});
        EXPECT_EQ(o.exitCode, 0) << describe(o);
        EXPECT_TRUE(o.err.isEmpty()) << describe(o);
        EXPECT_TRUE(o.out.startsWith("usage: mvt04215-cli [--db CONNECTION] COMMAND")) << describe(o);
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
    const QString nowhere = QStringLiteral("sqlite:/nonexistent-folder/none.db");
    expectUsage(runTool({}));
    expectUsage(runTool({"--db"}));
    expectUsage(runTool({"--db="}));
    expectUsage(runTool({"--db", ""}));
    expectUsage(runTool({"--db", nowhere}));
    expectUsage(runTool({"--db", nowhere, "frobnicate", "1"}));
    expectUsage(runTool({"--db", nowhere, "get-prod-orig-x", "0005", "0001", "01", "", "", ""}));

    const std::vector<std::pair<const char*, int>> arities = {
        {"get-prod-orig", 6},   {"get-valida-mesa-des", 4},   {"set-verifica-mesa-vazia", 3},
        {"set-libera-mesa", 4}, {"set-deleta-venda-rest", 3},
    };
    for (const auto& [command, count] : arities) {
        for (int n : {count - 1, count + 1}) {
            SCOPED_TRACE(std::string(command) + " with " + std::to_string(n) + " arguments");
            QStringList args = {"--db", nowhere, QString::fromLatin1(command)};
            for (int i = 0; i < n; ++i)
                args << QStringLiteral("1");
            expectUsage(runTool(args));
        }
    }
    expectUsage(runTool({"--db", nowhere, "set-transferencia", "a.json", "b.json"}));
}

TEST(CliUsage, AnUnusableDatabaseIsAFailureWithAMessage) {
    QTemporaryDir folder;
    for (const QString& connection : {QStringLiteral("nosuchdb:whatever"),
                                      QStringLiteral("sqlite:") + folder.filePath("missing-folder/none.db"),
                                      QStringLiteral("postgresql://mvt:secret@127.0.0.1:1/none")}) {
        SCOPED_TRACE(connection.toStdString());
        const Outcome o = runTool({"--db", connection, "set-verifica-mesa-vazia", "0001", "01", "0005"});
        expectFailure(o, 1);
        EXPECT_FALSE(o.err.contains("secret")) << "the password stays out of the message";
    }
    // a misspelt file is named, and no empty database takes its place
    const QString typo = folder.filePath("zel-typo.db");
    for (const QStringList& command : {QStringList{"set-verifica-mesa-vazia", "0001", "01", "0005"},
                                       QStringList{"set-libera-mesa", "0001", "01", "0005", "0006"}}) {
        const Outcome o = runTool(QStringList{"--db", "sqlite:" + typo} + command);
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
    const QString connection =
        QStringLiteral("postgresql://mvt:secret@127.0.0.1:%1/zel").arg(silent.serverPort());
    const Outcome o =
        runTool({"--db", connection, "set-libera-mesa", "0001", "01", "0005", "0006"}, {}, 30000);
    expectFailure(o, 1);
    EXPECT_TRUE(o.err.startsWith("O banco de dados não responde")) << describe(o);
    EXPECT_FALSE(o.err.contains("secret")) << describe(o);
}

// ---- commands on a database of either kind

namespace {

template <typename Db> class CliCommands : public DatabaseFixture<Db> {
protected:
    void prepare() override {
        this->builder->product("P1", "Pão de queijo").product("P2", "Suco").product("X", "Produto X");
    }
    Outcome tool(const QStringList& arguments, const QByteArray& input = {}) {
        return runTool(QStringList{"--db", this->database->connectionString()} + arguments, input);
    }
    // A table with an open sale of two items in tab 10 (one of product X), and an empty table.
    void occupiedAndEmptyTables() {
        this->builder->table("0005")
            .sale("V1", "0005")
            .tab("10", "V1")
            .item("10", "000001", "P1", 2)
            .item("10", "000002", "X", 1)
            .table("0006")
            .sale("V2", "0006")
            .tab("20", "V2", "Ana")
            .tab("21", "V2", "Bia")
            .tab("22", "V2", "Caio");
    }
};

TYPED_TEST_SUITE(CliCommands, BothDatabases, DbKindNames);

} // namespace

TYPED_TEST(CliCommands, LookupsPrintTheirPacketAsJson) {
    this->occupiedAndEmptyTables();

    DataPacket p = packetFrom(this->tool({"get-prod-orig", "0005", "0001", "01", "", "", ""}));
    EXPECT_EQ(p.fields, schema::itemQueryFields());
    EXPECT_EQ(rowsOf(p, {"NRCOMANDA", "NRPRODCOMVEN", "CDPRODUTO", "QTPRODCOMVEN", "NMPRODUTO"}),
              Rows({"10|000001|P1|2|Pão de queijo"}))
        << "empty product arguments are values: they exclude product X";
    p = packetFrom(this->tool({"get-prod-orig", "0005", "0001", "01", "P1", "CONSUM", "CONSFEM"}));
    EXPECT_EQ(rowsOf(p, {"CDPRODUTO"}), Rows({"X"})) << "with every code given, product X is on offer";

    p = packetFrom(this->tool({"get-prod-orig", "0006", "0001", "01", "", "", ""}));
    EXPECT_EQ(p.fields, schema::itemQueryFields());
    EXPECT_TRUE(p.rows.isEmpty());

    p = packetFrom(this->tool({"get-valida-mesa-des", "0001", "01", "0006", ""}));
    EXPECT_EQ(p.fields, schema::destinationCheckFields());
    Rows tabs = rowsOf(p, {"NRMESA", "NRCOMANDA", "NRVENDAREST", "DSCOMANDA"});
    std::sort(tabs.begin(), tabs.end());
    EXPECT_EQ(tabs, Rows({"0006|20|V2|Ana", "0006|21|V2|Bia", "0006|22|V2|Caio"}));
    EXPECT_TRUE(packetFrom(this->tool({"get-valida-mesa-des", "0001", "01", "0009", "0005"})).rows.isEmpty());
}

TYPED_TEST(CliCommands, TruthValuesAndResultCodesArePrintedPlainly) {
    this->occupiedAndEmptyTables();
    this->builder->table("0007").closedSale("V7", "0007");
    const QStringList before = this->database->snapshot();

    const Outcome emptyTable = this->tool({"set-verifica-mesa-vazia", "0001", "01", "0006"});
    EXPECT_EQ(emptyTable.exitCode, 0) << describe(emptyTable);
    EXPECT_EQ(emptyTable.out, "true\n");
    EXPECT_TRUE(emptyTable.err.isEmpty());
    const Outcome occupied = this->tool({"set-verifica-mesa-vazia", "0001", "01", "0005"});
    EXPECT_EQ(occupied.exitCode, 0) << describe(occupied);
    EXPECT_EQ(occupied.out, "false\n");

    const Outcome refused = this->tool({"set-libera-mesa", "0001", "01", "0005", "0008"});
    EXPECT_EQ(refused.exitCode, 0) << describe(refused);
    EXPECT_EQ(refused.out, "false\n");
    EXPECT_EQ(this->database->snapshot(), before);

    const Outcome released = this->tool({"set-libera-mesa", "0001", "01", "0006", "0008"});
    EXPECT_EQ(released.exitCode, 0) << describe(released);
    EXPECT_EQ(released.out, "true\n");
    EXPECT_EQ(this->status("0006"), "D");
    EXPECT_EQ(this->database->count("COMANDAVEN WHERE NRVENDAREST = 'V2'"), 0);

    const Outcome cleaned = this->tool({"set-deleta-venda-rest", "0007", "0001", "01"});
    EXPECT_EQ(cleaned.exitCode, 0) << describe(cleaned);
    EXPECT_EQ(cleaned.out, "8\n") << "the closed sale without tabs goes";
    EXPECT_TRUE(cleaned.err.isEmpty());
    EXPECT_EQ(this->status("0007"), "D");
    const Outcome nothing = this->tool({"set-deleta-venda-rest", "0005", "0001", "01"});
    EXPECT_EQ(nothing.exitCode, 0) << describe(nothing);
    EXPECT_EQ(nothing.out, "0\n");
}

TYPED_TEST(CliCommands, AFailureTextGoesToStandardErrorWithStatus1) {
    this->occupiedAndEmptyTables();
    this->database->exec("DROP TABLE ITCOMANDAVEN");

    Outcome o = this->tool({"get-prod-orig", "0005", "0001", "01", "", "", ""});
    expectFailure(o, 1);
    EXPECT_TRUE(o.err.contains("ITCOMANDAVEN", Qt::CaseInsensitive)) << describe(o);
    expectFailure(this->tool({"set-deleta-venda-rest", "0005", "0001", "01"}), 1);
    // a false that comes from a failure is no "no": the data module kept the failure's text
    for (const QStringList& command : {QStringList{"set-verifica-mesa-vazia", "0001", "01", "0006"},
                                       QStringList{"set-libera-mesa", "0001", "01", "0006", "0008"}}) {
        o = this->tool(command);
        expectFailure(o, 1);
        EXPECT_TRUE(o.err.contains("ITCOMANDAVEN", Qt::CaseInsensitive)) << describe(o);
    }
}

TYPED_TEST(CliCommands, AnUnreadableTransferRequestFailsAndChangesNothing) {
    this->occupiedAndEmptyTables();
    const QStringList before = this->database->snapshot();
    QTemporaryDir folder;
    const QString malformed = folder.filePath("malformed.json");
    {
        QFile file(malformed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"fields\": [{\"name\": \"CDFILIAL\"");
    }

    expectFailure(this->tool({"set-transferencia", malformed}), 1);
    expectFailure(this->tool({"set-transferencia", folder.filePath("missing.json")}), 1);
    expectFailure(this->tool({"set-transferencia", "-"}, "not a packet"), 1);
    expectFailure(this->tool({"set-transferencia"}, ""), 1);
    const Outcome unnamed = this->tool({"set-transferencia", ""});
    expectFailure(unnamed, 1);
    EXPECT_EQ(unnamed.err, "Não foi possível ler o pedido: o nome do arquivo está vazio.\n")
        << "our message alone, no warning of the library before it";
    EXPECT_EQ(this->database->snapshot(), before);
}

// The request is built from the tool's own lookup of the origin, as the screen would build it.
TYPED_TEST(CliCommands, ATransferRequestFromAFileMovesTheItemAndPrintsNothing) {
    this->occupiedAndEmptyTables();
    const DataPacket origin = packetFrom(this->tool({"get-prod-orig", "0005", "0001", "01", "", "", ""}));
    ASSERT_EQ(origin.rows.size(), 1);

    platform::Dataset request;
    request.setFieldDefs(schema::destinationListFields());
    request.createDataSet();
    request.append();
    for (int i = 0; i < origin.fields.size(); ++i)
        if (request.hasField(origin.fields[i].name))
            request.field(origin.fields[i].name).setValue(origin.rows[0][i]);
    request.field("NRVENDAREST").setValue("V2");
    request.field("NRCOMANDA").setValue("21");
    request.field("NRCOMANDAORIG").setValue("10");
    request.field("QTORIGINAL").setValue(2.0);
    request.field("QTPRODCOMVEN").setValue(2.0);
    request.field("NRMESAORI").setValue("0005");
    request.field("NRMESADES").setValue("0006");
    request.field("CDLOJAABER").setValue("01");
    request.post();
    QTemporaryDir folder;
    const QString path = folder.filePath("request.json");
    request.saveToFile(path);

    const Outcome o = this->tool({"set-transferencia", path});
    EXPECT_EQ(o.exitCode, 0) << describe(o);
    EXPECT_TRUE(o.out.isEmpty()) << describe(o);
    EXPECT_TRUE(o.err.isEmpty()) << describe(o);
    EXPECT_EQ(this->database->rows("SELECT NRVENDAREST, NRCOMANDA, CDPRODUTO, QTPRODCOMVEN FROM ITCOMANDAVEN "
                                   "ORDER BY NRCOMANDA, CDPRODUTO"),
              QStringList({"V1|10|X|1", "V2|21|P1|2"}));
    // the move the transfer recorded is what the trace follows
    const Outcome traced = this->tool({"trace-item", "0001", "10", "000001"});
    EXPECT_EQ(traced.out,
              "comanda 10 item 000001, mesa 0005, lugar ?, venda V1, não está mais aqui [consultado]\n"
              "-> comanda 21 item 000001, mesa 0006, lugar 1, venda V2, qtde 2 [atual]\n")
        << describe(traced);
}

// Support staff asked "where did this item go?": the move records chain an item's keys from where it was
// ordered to where it is now, and the same chain is told from any of its keys.
TYPED_TEST(CliCommands, TraceItemFollowsTheMovesBothWaysAndStopsAtALoop) {
    auto place = [](const char* sale, const char* tab, const char* item, const char* table,
                    const char* seat) {
        return QVariantMap{{"NRVENDAREST", sale},
                           {"NRCOMANDA", tab},
                           {"NRPRODCOMVEN", item},
                           {"NRMESA", table},
                           {"NRLUGARMESAIT", seat}};
    };
    this->builder->table("0005")
        .sale("V1", "0005")
        .tab("10", "V1")
        .table("0006")
        .sale("V2", "0006")
        .tab("20", "V2")
        .table("0007")
        .sale("V3", "0007")
        .tab("30", "V3")
        .item("30", "000002", "P1", 2, {{"NRLUGARMESA", "3"}})
        .tracking("V1", "10", "000001", place("V2", "20", "000003", "0006", "1"))
        .tracking("V2", "20", "000003", place("V3", "30", "000002", "0007", "3"))
        // a damaged pair of records that send an item back and forth
        .tracking("V9", "90", "000001", place("V9", "91", "000001", "0009", "1"))
        .tracking("V9", "91", "000001", place("V9", "90", "000001", "0009", "1"));

    const Outcome text = this->tool({"trace-item", "0001", "20", "000003"});
    EXPECT_EQ(text.exitCode, 0) << describe(text);
    EXPECT_TRUE(text.err.isEmpty()) << describe(text);
    EXPECT_EQ(text.out,
              "comanda 10 item 000001, mesa 0005, lugar ?, venda V1, não está mais aqui\n"
              "-> comanda 20 item 000003, mesa 0006, lugar 1, venda V2, não está mais aqui [consultado]\n"
              "-> comanda 30 item 000002, mesa 0007, lugar 3, venda V3, qtde 2 [atual]\n");

    QList<QJsonValue> chains;
    for (const char* key : {"10/000001", "20/000003", "30/000002"}) {
        const QStringList k = QString::fromLatin1(key).split(u'/');
        const Outcome o = this->tool({"trace-item", "--json", "0001", k[0], k[1]});
        EXPECT_EQ(o.exitCode, 0) << describe(o);
        const QJsonObject trace = QJsonDocument::fromJson(o.out.toUtf8()).object();
        EXPECT_EQ(trace["CDFILIAL"].toString(), "0001") << describe(o);
        EXPECT_FALSE(trace["cycle"].toBool());
        const QJsonArray places = trace["places"].toArray();
        ASSERT_EQ(places.size(), 3) << describe(o);
        EXPECT_EQ(places[trace["queried"].toInt()].toObject()["NRCOMANDA"].toString(), k[0]);
        EXPECT_TRUE(places[0].toObject()["NRLUGARMESA"].isNull()) << "a seat no record keeps is not made up";
        EXPECT_EQ(places[2].toObject()["QTPRODCOMVEN"].toDouble(), 2.0);
        chains << trace["places"];
    }
    EXPECT_TRUE(chains[0] == chains[1] && chains[1] == chains[2]) << "the chain depends on the key asked";

    const Outcome loop = this->tool({"trace-item", "--json", "0001", "90", "000001"}, {});
    EXPECT_EQ(loop.exitCode, 0) << describe(loop);
    const QJsonObject looped = QJsonDocument::fromJson(loop.out.toUtf8()).object();
    EXPECT_TRUE(looped["cycle"].toBool()) << describe(loop);
    EXPECT_EQ(looped["places"].toArray().size(), 2) << describe(loop);

    expectFailure(this->tool({"trace-item", "0001", "99", "000001"}), 1);
    expectUsage(this->tool({"trace-item", "0001", "20"}));
}
