#include "CliCommands.h"

#include "ItemTraceOutput.h"
#include "StatementListing.h"
#include "server/ItemTrace.h"
#include "server/Srv_Mvt04215.h"
#include "server/TrdmTrPosicao.h"

#include <QCommandLineParser>
#include <QFile>
#include <functional>
#include <memory>

namespace cli {
namespace {

using namespace Srv_Mvt04215;

// A command's switches (--json) may stand anywhere among its arguments and are not counted with them.
struct Command {
    QString name;
    QStringList arguments;
    int minArgs;
    int maxArgs;
    std::function<QVariant(const QStringList&, QIODevice&, const QCommandLineParser& switches)> call;
    QList<QCommandLineOption> switches = {};
    // What is wrong with the switches' values (empty when nothing is), told as wrong usage.
    std::function<QString(const QCommandLineParser&)> switchFault = {};
    // Whether the command reads the database with these switches; without this, it always does.
    std::function<bool(const QCommandLineParser&)> readsDatabase = {};
};

// What a server method returned, as the command line shows it. A false or a 0 that came from a
// failure is the failure: the data module kept its text.
int report(const QVariant& result, const QString& failure, QTextStream& out, QTextStream& err) {
    const bool no = (result.metaType().id() == QMetaType::Bool && !result.toBool()) ||
                    (result.metaType().id() == QMetaType::Int && result.toInt() == 0);
    if (no && !failure.isEmpty()) {
        err << failure << '\n';
        return Failure;
    }
    switch (result.metaType().id()) {
    case QMetaType::QByteArray:
        out << QString::fromUtf8(result.toByteArray()) << '\n';
        return Ok;
    case QMetaType::Bool:
        out << (result.toBool() ? "true" : "false") << '\n';
        return Ok;
    case QMetaType::Int:
        out << result.toInt() << '\n';
        return Ok;
    case QMetaType::QString:
        if (!result.toString().isEmpty()) {
            err << result.toString() << '\n';
            return Failure;
        }
        return Ok;
    default:
        return Ok; // an empty result: success without output
    }
}

QVariant readRequest(const QStringList& a, QIODevice& input, const QCommandLineParser&) {
    QByteArray packet;
    if (a.isEmpty() || a[0] == QLatin1String("-")) {
        packet = input.readAll();
    } else if (a[0].isEmpty()) {
        return QStringLiteral("Não foi possível ler o pedido: o nome do arquivo está vazio.");
    } else {
        QFile file(a[0]);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("Não foi possível ler %1: %2").arg(a[0], file.errorString());
        packet = file.readAll();
    }
    return setTransferencia(packet);
}

QVariant runTrace(const QStringList& a, QIODevice&, const QCommandLineParser& switches) {
    try {
        const ItemTrace trace = Srv_Mvt04215::traceItem(rdmTrPosicao->adcTrPosicao, a[0], a[1], a[2]);
        return switches.isSet(QStringLiteral("json")) ? cli::traceJson(trace) : cli::traceText(trace);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

const QString dialectSwitch = QStringLiteral("dialect");

QString dialectFault(const QCommandLineParser& switches) {
    const QStringList given = switches.values(dialectSwitch);
    if (given.size() > 1)
        return QStringLiteral("--dialect is given more than once");
    if (!given.isEmpty() && !dialectNamed(given.first()))
        return QStringLiteral("unknown dialect %1 (oracle, sqlserver, postgresql or sqlite)")
            .arg(given.first());
    return {};
}

// Without --dialect, the texts of the database the tool is connected to.
QVariant listStatements(const QStringList&, QIODevice&, const QCommandLineParser& switches) {
    const std::optional<platform::db::Dialect> named = dialectNamed(switches.value(dialectSwitch));
    return statementListing(named ? *named : rdmTrPosicao->adcTrPosicao.dialect(),
                            switches.isSet(QStringLiteral("json")));
}

const QList<Command>& commands() {
    static const QList<Command> list = {
        {QStringLiteral("get-prod-orig"),
         {QStringLiteral("MESA"), QStringLiteral("FILIAL"), QStringLiteral("LOJA"), QStringLiteral("COUVER"),
          QStringLiteral("CONSUM"), QStringLiteral("CONSFEM")},
         6,
         6,
         [](const QStringList& a, QIODevice&, const QCommandLineParser&) {
             return getProdOrig(a[0], a[1], a[2], a[3], a[4], a[5]);
         }},
        {QStringLiteral("get-valida-mesa-des"),
         {QStringLiteral("FILIAL"), QStringLiteral("LOJA"), QStringLiteral("MESA"),
          QStringLiteral("MESAORIG")},
         4,
         4,
         [](const QStringList& a, QIODevice&, const QCommandLineParser&) {
             return getValidaMesaDes(a[0], a[1], a[2], a[3]);
         }},
        {QStringLiteral("set-transferencia"), {QStringLiteral("[FILE]")}, 0, 1, readRequest},
        {QStringLiteral("set-verifica-mesa-vazia"),
         {QStringLiteral("FILIAL"), QStringLiteral("LOJA"), QStringLiteral("MESA")},
         3,
         3,
         [](const QStringList& a, QIODevice&, const QCommandLineParser&) {
             return QVariant(setVerificaMesaVazia(a[0], a[1], a[2]));
         }},
        {QStringLiteral("set-libera-mesa"),
         {QStringLiteral("FILIAL"), QStringLiteral("LOJA"), QStringLiteral("MESA"),
          QStringLiteral("MESADES")},
         4,
         4,
         [](const QStringList& a, QIODevice&, const QCommandLineParser&) {
             return QVariant(setLiberamesa(a[0], a[1], a[2], a[3]));
         }},
        {QStringLiteral("set-deleta-venda-rest"),
         {QStringLiteral("MESA"), QStringLiteral("FILIAL"), QStringLiteral("LOJA")},
         3,
         3,
         [](const QStringList& a, QIODevice&, const QCommandLineParser&) {
             return setDeletaVendaRest(a[0].toStdString(), a[1].toStdString(), a[2].toStdString());
         }},
        {QStringLiteral("trace-item"),
         {QStringLiteral("[--json]"), QStringLiteral("FILIAL"), QStringLiteral("COMANDA"),
          QStringLiteral("ITEM")},
         3,
         3,
         runTrace,
         {QCommandLineOption(QStringLiteral("json"))}},
        {QStringLiteral("statements"),
         {QStringLiteral("[--dialect oracle|sqlserver|postgresql|sqlite]"), QStringLiteral("[--json]")},
         0,
         0,
         listStatements,
         {QCommandLineOption(dialectSwitch, QString(), QStringLiteral("DIALECT")),
          QCommandLineOption(QStringLiteral("json"))},
         dialectFault,
         [](const QCommandLineParser& switches) {
             return !switches.isSet(dialectSwitch);
         }},
    };
    return list;
}

const Command* findCommand(const QString& name) {
    for (const Command& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Makes the data module for one command and frees it afterwards.
class DataModuleForCommand {
public:
    explicit DataModuleForCommand(const QString& connection) {
        module_ = std::make_unique<TrdmTrPosicao>();
        module_->connectionStringOverride = connection;
        rdmTrPosicao = module_.get();
    }
    ~DataModuleForCommand() { rdmTrPosicao = nullptr; }
    DataModuleForCommand(const DataModuleForCommand&) = delete;
    DataModuleForCommand& operator=(const DataModuleForCommand&) = delete;
    TrdmTrPosicao& module() { return *module_; }

private:
    std::unique_ptr<TrdmTrPosicao> module_;
};

} // namespace

QString usage() {
    QString text =
        QStringLiteral("usage: mvt04215-cli [--db CONNECTION] COMMAND ARGUMENTS...\n\ncommands:\n");
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n").arg(c.name, c.arguments.join(u' '));
    text += QStringLiteral(
        "\n"
        "  set-transferencia reads the request data packet from FILE, or from standard input when FILE\n"
        "  is absent or -.\n"
        "  trace-item follows the moves of one item (branch, tab, item number) back to where it came\n"
        "  from and on to where it is now: one line per place, or one JSON object with --json.\n"
        "  statements prints every statement the module sends to the database (or to the --dialect\n"
        "  named), its text as that database receives it: a listing, or one JSON array with --json.\n"
        "\n"
        "--db takes a connection string: sqlite:PATH, postgresql://user:password@host:port/dbname or\n"
        "odbc:ODBC-CONNECTION-STRING. Without it the configured connection is used (MVT04215_DB,\n"
        "mvt04215.ini beside the program, else zel.db beside it).\n"
        "\n"
        "output and exit status:\n"
        "  a data packet is written to standard output as JSON       exit 0\n"
        "  a truth value prints true or false                        exit 0\n"
        "  a result code prints the integer                          exit 0\n"
        "  set-transferencia prints nothing on success               exit 0\n"
        "  trace-item prints the places the item has been            exit 0\n"
        "  statements prints the statements                          exit 0\n"
        "  a failure text goes to standard error                     exit 1\n"
        "    (also when a false or a 0 comes from a failure)\n"
        "  wrong usage prints this text to standard error            exit 2\n"
        "  set-transferencia whose connection dropped after the commit went out:\n"
        "    found committed on a new connection: a line on standard error, exit 0\n"
        "    found not committed: the failure text                   exit 1\n"
        "    not found out in time: a text on standard error         exit 3\n"
        "      (look at the destination table before repeating the transfer)\n");
    return text;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& input) {
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("CONNECTION"));

    // The tool's own options come before the command; everything from the command on is the command's.
    QCommandLineParser tool;
    tool.addOptions({help, db});
    tool.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const bool toolParsed = tool.parse(QStringList{QStringLiteral("mvt04215-cli")} + arguments);
    const QStringList commandLine = tool.positionalArguments();
    const Command* command = commandLine.isEmpty() ? nullptr : findCommand(commandLine.first());

    // The command's parser sees its name first, where a parser expects the program's.
    QCommandLineParser switches;
    switches.addOption(help);
    if (command)
        switches.addOptions(command->switches);
    const bool switchesParsed = commandLine.isEmpty() || switches.parse(commandLine);

    // --help wins wherever it stands
    if (tool.isSet(help) || (!commandLine.isEmpty() && switches.isSet(help))) {
        out << usage();
        return Ok;
    }
    if (!toolParsed) {
        // --db is the only option with a value: a failure that names no unknown option is its missing value
        if (tool.unknownOptionNames().isEmpty())
            err << "--db needs a connection string\n\n" << usage();
        else
            err << tool.errorText() << "\n\n" << usage();
        return Usage;
    }
    if (tool.values(db).size() > 1) {
        err << "--db is given more than once\n\n" << usage();
        return Usage;
    }
    const QString connection = tool.value(db);
    if (tool.isSet(db) && connection.trimmed().isEmpty()) {
        err << "--db needs a connection string\n\n" << usage();
        return Usage;
    }
    if (commandLine.isEmpty()) {
        err << usage();
        return Usage;
    }
    const QString& name = commandLine.first();
    if (!command) {
        err << "unknown command: " << name << "\n\n" << usage();
        return Usage;
    }
    if (!switchesParsed) {
        err << name << ": " << switches.errorText() << "\n\n" << usage();
        return Usage;
    }
    const QStringList args = switches.positionalArguments();
    if (args.size() < command->minArgs || args.size() > command->maxArgs) {
        err << name << " takes " << command->arguments.join(u' ') << "\n\n" << usage();
        return Usage;
    }
    if (const QString fault = command->switchFault ? command->switchFault(switches) : QString();
        !fault.isEmpty()) {
        err << name << ": " << fault << "\n\n" << usage();
        return Usage;
    }
    if (command->readsDatabase && !command->readsDatabase(switches))
        return report(command->call(args, input, switches), QString(), out, err);
    DataModuleForCommand dm(connection);
    try {
        dm.module().adcTrPosicao.open();
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return Failure;
    }
    try {
        const QVariant result = command->call(args, input, switches);
        const int code = report(result, dm.module().lastFailure, out, err);
        // a transfer whose connection dropped after its commit: a line beside the success, or an outcome
        // nothing could find out, which has a status of its own
        if (!dm.module().lastNotice.isEmpty())
            err << dm.module().lastNotice << '\n';
        return dm.module().lastOutcomeUnknown ? OutcomeUnknown : code;
    } catch (const std::exception& e) {
        // a request that cannot be read leaves the transfer as an exception
        err << QString::fromUtf8(e.what()) << '\n';
        return Failure;
    }
}

} // namespace cli
