// The headless runner: checks folders, checksum files and files as one
// request, as a drop of several items on the window would, and prints every
// progress-log event, then the summary and bad-and-missing rows.
#include "badmissingmodel.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "formatsettings.h"
#include "headlesshost.h"
#include "inivalues.h"
#include "nativepath.h"
#include "progresslogmodel.h"
#include "resultmodelswriter.h"
#include "runvalues.h"
#include "summarymodel.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

constexpr int exitUsage = 64;

// One field of an output line: backslashes and control characters are
// escaped so that every event stays one line of tab-separated fields.
std::string field(const QString& text)
{
    const std::string bytes = nativePath(text);
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

void printLine(std::initializer_list<std::string> fields)
{
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            std::fputc('\t', stdout);
        std::fwrite(f.data(), 1, f.size(), stdout);
        first = false;
    }
    std::fputc('\n', stdout);
}

// Forwards to the models and prints each progress-log event the engine writes.
class PrintingWriter : public ResultModelsWriter {
public:
    PrintingWriter(ProgressLogModel& log, SummaryModel& summary, BadMissingModel& badMissing)
        : ResultModelsWriter(log, summary, badMissing)
        , m_log(log)
    {
    }

    void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc, const QString& sCRCExpt,
                   bool bAddLine, bool bClearLine, int iErr) override
    {
        const bool add = bAddLine || m_log.rowCount() == 0;
        const char* op = add ? "add" : (bClearLine ? "replace" : "append");
        printLine({"LOG", op, std::to_string(iErr), field(sComment), field(sPath)});
        ResultModelsWriter::AddToMemo(sComment, sPath, sCRCCalc, sCRCExpt, bAddLine, bClearLine, iErr);
    }

    void removeLastLogRow() override
    {
        if (m_log.rowCount() > 0) {
            const ProgressLogModel::Row& row = m_log.row(m_log.rowCount() - 1);
            printLine({"LOG", "remove", std::to_string(row.image), field(row.text), field(row.path)});
        }
        ResultModelsWriter::removeLastLogRow();
    }

private:
    ProgressLogModel& m_log;
};

void usage()
{
    std::fputs("usage: zandel-check [--ini FILE] [--set Section/Key=Value]... PATH...\n"
               "Checks the folders, checksum files and files as one request and prints\n"
               "LOG, SUM and BMF lines (fields separated by TAB; backslash, TAB and other\n"
               "control characters escaped as \\\\, \\t, \\n, \\r, \\xHH).\n"
               "Exit status: 0 OK or nothing, 1 warning, 2 error, 3 warning and error,\n"
               "64 wrong usage.\n",
               stderr);
}

int exitStatusOf(eProgressResult outcome)
{
    switch (outcome) {
    case eprWarning: return 1;
    case eprError: return 2;
    case eprWarningPlusError: return 3;
    case eprOK:
    case eprNone: break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Every log row carries a time stamp; without TZ the C library looks at
    // /etc/localtime again for each one, which costs more than hashing a
    // small file.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);

    IniValues ini;
    QStringList overrides;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ini" && i + 1 < argc) {
            QString error;
            const QString file = pathFromNative(argv[++i]);
            std::optional<IniValues> read = IniValues::fromFile(file, &error);
            if (!read) {
                std::fprintf(stderr, "zandel-check: %s: %s\n", argv[i], error.toLocal8Bit().constData());
                return exitUsage;
            }
            ini = *read;
        } else if (arg == "--set" && i + 1 < argc) {
            overrides.append(pathFromNative(argv[++i]));
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                paths.append(pathFromNative(argv[i]));
        } else if (arg.rfind("--", 0) == 0) {
            usage();
            return exitUsage;
        } else {
            paths.append(pathFromNative(arg));
        }
    }
    for (const QString& assignment : overrides) {
        if (!ini.applyOverride(assignment)) {
            std::fprintf(stderr, "zandel-check: not Section/Key=Value: %s\n", nativePath(assignment).c_str());
            return exitUsage;
        }
    }
    if (paths.isEmpty()) {
        usage();
        return exitUsage;
    }

    applyChecksumTypeSettings(ini);
    const CheckOptions options = CheckOptions::fromIni(ini);

    FormatSettings formats;
    ProgressLogModel log(formats);
    SummaryModel summary(formats);
    summary.setSizeUnit(options.cbSizeColumnUnit);
    summary.setSpeedUnit(options.cbSpeedColumnUnit);
    BadMissingModel badMissing;
    PrintingWriter writer(log, summary, badMissing);
    HeadlessHost host;
    CheckEngine engine(host, writer, formats);
    writer.setAbortRequested([&engine] { return engine.bAbort; });

    engine.setOptions(options);
    engine.checkItems(paths);

    for (int row = 0; row < summary.rowCount(); ++row) {
        std::string line = "SUM";
        for (int id = 0; id < SummaryModel::columnCountValue; ++id)
            line += '\t' + field(summary.cellText(row, id));
        std::puts(line.c_str());
    }
    for (int row = 0; row < badMissing.rowCount(); ++row) {
        std::string line = "BMF";
        for (int id = 0; id < BadMissingModel::columnCountValue; ++id)
            line += '\t' + field(badMissing.cellText(row, id));
        std::puts(line.c_str());
    }
    std::fflush(stdout);
    return exitStatusOf(prCurrent);
}
