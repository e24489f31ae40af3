// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner: checks folders, checksum files and files as one
// request, as a drop of several items on the window would, or creates one
// checksum file for them, as the command line's creation switch does, and
// prints every progress-log event, then the summary and bad-and-missing rows.
#include "badmissingmodel.h"
#include "buildinfo.h"
#include "checkaccounting.h"
#include "checkengine.h"
#include "checkoptions.h"
#include "enginetexts.h"
#include "formatsettings.h"
#include "headlesshost.h"
#include "inivalues.h"
#include "languagetable.h"
#include "nativepath.h"
#include "progresslogmodel.h"
#include "resultmodelswriter.h"
#include "runcontrol.h"
#include "runvalues.h"
#include "summarymodel.h"
#include "systemblock.h"
#include "targetnaming.h"

#include <QCoreApplication>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

constexpr int exitUsage = 64;

// Appends one field of an output line to line: backslashes and control
// characters are escaped so that every event stays one line of
// tab-separated fields.
void appendField(std::string& line, const QString& text)
{
    // Nearly every field is ASCII with nothing to escape: one pass over the
    // text tells, and it is copied as it is.
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const auto size = static_cast<std::size_t>(text.size());
    // Kept in 16 bits, so that the vectorized loop takes eight units a step.
    char16_t wide = 0;
    char16_t special = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const char16_t u = units[k];
        wide |= u;
        special |= static_cast<char16_t>((u < 0x20) | (u == 0x7F) | (u == u'\\'));
    }
    if (wide < 0x80 && special == 0) {
        const std::size_t at = line.size();
        line.resize(at + size);
        char* bytes = line.data() + at;
        for (std::size_t k = 0; k < size; ++k)
            bytes[k] = static_cast<char>(units[k]);
        return;
    }
    const std::size_t start = line.size();
    appendNativePath(line, text);
    // A text that is not ASCII still seldom needs an escape.
    unsigned escape = 0;
    for (std::size_t i = start; i < line.size(); ++i) {
        const auto u = static_cast<unsigned char>(line[i]);
        escape |= (u < 0x20) | (u == 0x7F) | (u == '\\');
    }
    if (escape == 0)
        return;
    const std::string bytes = line.substr(start);
    line.resize(start);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            line += buffer;
        } else {
            line += c;
        }
    }
}

// The run's output, gathered and written in large pieces: a check of many
// small files prints three lines for every file, and a write, even through
// stdio's own buffer and its lock, per line cost a good part of such a check.
// Everything written to stderr flushes it first, so that the two streams
// keep their order.
class Output {
public:
    static constexpr std::size_t kChunk = 64 * 1024;

    Output() { m_buffer.reserve(kChunk + 4096); }
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // line is appended as it is; it ends with its own newline.
    void append(const std::string& line)
    {
        m_buffer += line;
        written();
    }

    // Where a line is put together in place; written() once it is whole.
    std::string& buffer() { return m_buffer; }
    void written()
    {
        if (m_buffer.size() >= kChunk)
            flush();
    }

    void flush()
    {
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
        std::fflush(stdout);
    }

private:
    std::string m_buffer;
};

Output& output()
{
    static Output out;
    return out;
}

// Writes to stderr after what was printed before it.
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printError(const char* format, ...)
{
    output().flush();
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// Qt's own messages go to stderr as well, after what was printed before them.
QtMessageHandler qtHandler = nullptr;

void flushingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    output().flush();
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Prints "LOG", op, image, text and path as one line, put together in the
// output itself: a check prints three lines for every file.
void printLogLine(const char* op, int image, const QString& text, const QString& path)
{
    Output& out = output();
    std::string& line = out.buffer();
    line += "LOG\t";
    line += op;
    line += '\t';
    char number[16];
    const auto [end, error] = std::to_chars(number, number + sizeof number, image);
    line.append(number, static_cast<std::size_t>(end - number));
    line += '\t';
    appendField(line, text);
    line += '\t';
    appendField(line, path);
    line += '\n';
    out.written();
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
        printLogLine(op, iErr, sComment, sPath);
        ResultModelsWriter::AddToMemo(sComment, sPath, sCRCCalc, sCRCExpt, bAddLine, bClearLine, iErr);
    }

    void removeLastLogRow() override
    {
        if (m_log.rowCount() > 0) {
            const ProgressLogModel::Row& row = m_log.row(m_log.rowCount() - 1);
            printLogLine("remove", row.image, row.text, row.path);
        }
        ResultModelsWriter::removeLastLogRow();
    }

private:
    ProgressLogModel& m_log;
};

// Answers the questions of a creation from the --answer list, in order, and
// with "cancel" once the list is used up. A save dialog takes a path as the
// chosen name and "yes" for the proposed one; the overwrite question takes
// yes, no, yes-to-all, no-to-all, retry or cancel. An answer that does not
// fit the question cancels.
class AnsweringHost : public HeadlessHost {
public:
    explicit AnsweringHost(const QStringList& answers)
        : m_answers(answers.begin(), answers.end())
    {
    }

    int askQuestion(const QString& Msg, TMsgDlgType, TMsgDlgButtons, bool) override
    {
        const QString answer = next();
        static const std::pair<const char*, int> kWords[] = {
            {"yes", mrYes},           {"no", mrNo},       {"yes-to-all", mrYesToAll},
            {"no-to-all", mrNoToAll}, {"retry", mrRetry}, {"cancel", mrCancel},
        };
        for (const auto& [word, result] : kWords) {
            if (answer == QLatin1String(word))
                return result;
        }
        printError("zandel-check: answer \"%s\" does not fit the question \"%s\"; cancelled\n",
                     nativePath(answer).c_str(), nativePath(Msg).c_str());
        return mrCancel;
    }

    std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) override
    {
        const QString answer = next();
        if (answer == QLatin1String("yes")) {
            FilterIndex = request.FilterIndex;
            return request.FileName;
        }
        for (const char* word : {"cancel", "no", "no-to-all", "yes-to-all", "retry"}) {
            if (answer != QLatin1String(word))
                continue;
            if (answer != QLatin1String("cancel"))
                printError("zandel-check: answer \"%s\" does not fit the save dialog; cancelled\n", word);
            return std::nullopt;
        }
        FilterIndex = request.FilterIndex;
        return absolutePath(answer);
    }

private:
    QString next()
    {
        if (m_answers.empty())
            return QStringLiteral("cancel");
        QString answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<QString> m_answers;
};

std::optional<eChecksumType> typeOfExtension(const std::string& text)
{
    const QString extension = u'.' + QString::fromStdString(text).toLower();
    for (const tCHType& row : aCHTypes) {
        if (row.sExtension == extension)
            return row.eChT;
    }
    return std::nullopt;
}

// Written to stdout for --help, to stderr after wrong usage.
void usage(std::FILE* stream)
{
    std::fputs("usage: zandel-check [--ini FILE] [--set Section/Key=Value]... PATH...\n"
               "       zandel-check [--ini FILE] [--set Section/Key=Value]... --create TYPE\n"
               "                    [--answer ANSWER]... ITEM...\n"
               "       zandel-check --help | --version\n"
               "Checks the folders, checksum files and files as one request, or creates one\n"
               "checksum file of TYPE (sfv md4 md5 sha1 sha256 sha512 tiger192 ripemd128\n"
               "ripemd160 haval256) for the ITEMs, the first item being the creation root,\n"
               "and prints LOG, SUM and BMF lines (fields separated by TAB; backslash, TAB\n"
               "and other control characters escaped as \\\\, \\t, \\n, \\r, \\xHH).\n"
               "Each question of a creation takes the next ANSWER, \"cancel\" when none is\n"
               "left: yes, no, yes-to-all, no-to-all, retry or cancel for the overwrite\n"
               "question; a path, yes (the proposed name) or cancel for the save\n"
               "dialog, which shows unless Options/AlwaysPromptForFilename=0 and the\n"
               "proposed file does not exist.\n"
               "A PATH that does not exist is named on stderr; the others are checked.\n"
               "Exit status:\n"
               "  0  every listed file checked was good, and nothing was warned about\n"
               "  1  warning: nothing found to check, a line or folder that could not be\n"
               "     read, or a stop by a setting; some files may not have been checked\n"
               "  2  error: a bad, missing or unreadable file, a file that changed while\n"
               "     it was checked, a checksum file that could not be read or held\n"
               "     nothing to check, a PATH that does not exist, or a creation that\n"
               "     left a file out\n"
               "  3  warning and error\n"
               "  64 wrong usage\n",
               stream);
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

// The log speaks the language the window would start with: the stored
// index, else the user's locale. A file that cannot be used leaves English.
static void applyLogLanguage(const IniValues& ini)
{
    std::optional<qint64> stored;
    if (const std::optional<QString> value = ini.value(QStringLiteral("Options"), QStringLiteral("Language"))) {
        bool isNumber = false;
        const qint64 index = value->trimmed().toLongLong(&isNumber);
        if (isNumber)
            stored = index;
    }
    const int language = startLanguageIndex(stored, QLocale::system());
    const LanguageFileState state =
        examineLanguageFile(languageFolder(), language, programFileVersion().PreRelease, enginetexts::english);
    if (!state.compatible)
        return;
    for (auto it = state.contents.texts.cbegin(); it != state.contents.texts.cend(); ++it)
        enginetexts::set(it.key(), it.value());
}

int main(int argc, char** argv)
{
    returnLargeAllocationsToSystem();
    // Every log row carries a time stamp; without TZ the C library looks at
    // /etc/localtime again for each one, which costs more than hashing a
    // small file.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    qtHandler = qInstallMessageHandler(flushingMessageHandler);

    IniValues ini;
    QStringList overrides;
    QStringList paths;
    QStringList answers;
    std::optional<eChecksumType> createType;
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
        } else if (arg == "--create" && i + 1 < argc) {
            createType = typeOfExtension(argv[++i]);
            if (!createType) {
                std::fprintf(stderr, "zandel-check: unknown checksum type: %s\n", argv[i]);
                return exitUsage;
            }
        } else if (arg == "--answer" && i + 1 < argc) {
            answers.append(pathFromNative(argv[++i]));
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            QString version;
            bool preRelease = false;
            qint64 number = 0;
            GetFileVersionText(QStringLiteral("%d.%d.%d"), 3, version, preRelease, number);
            std::printf("zandel-check %s\n", qPrintable(version));
            return 0;
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                paths.append(pathFromNative(argv[i]));
        } else if (arg.rfind("--", 0) == 0) {
            usage(stderr);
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
    if (paths.isEmpty() || (!answers.isEmpty() && !createType)) {
        usage(stderr);
        return exitUsage;
    }
    // A path that names nothing is reported, never passed over in silence:
    // "zandel-check /mnt/backup && echo verified" must not say verified
    // when nothing is mounted there.
    bool missingPath = false;
    if (!createType) {
        for (const QString& path : std::as_const(paths)) {
            struct stat st {};
            const std::string native = nativePath(path);
            if (::stat(native.c_str(), &st) != 0) {
                const int error = errno;
                printError("zandel-check: %s: %s\n", native.c_str(), systemErrorText(error).c_str());
                missingPath = true;
            }
        }
    }

    applyChecksumTypeSettings(ini);
    const CheckOptions options = CheckOptions::fromIni(ini);
    applyLogLanguage(ini);

    FormatSettings formats;
    ProgressLogModel log(formats);
    SummaryModel summary(formats);
    summary.setSizeUnit(options.cbSizeColumnUnit);
    summary.setSpeedUnit(options.cbSpeedColumnUnit);
    BadMissingModel badMissing;
    PrintingWriter writer(log, summary, badMissing);
    AnsweringHost host(answers);
    CheckEngine engine(host, writer, formats);
    writer.setAbortRequested([&engine] { return engine.bAbort; });

    engine.setOptions(options);
    if (createType)
        engine.createChecksumFileForItems(*createType, paths);
    else
        engine.checkItems(paths);

    for (int row = 0; row < summary.rowCount(); ++row) {
        std::string line = "SUM";
        for (int id = 0; id < SummaryModel::columnCountValue; ++id) {
            line += '\t';
            appendField(line, summary.cellText(row, id));
        }
        line += '\n';
        output().append(line);
    }
    for (int row = 0; row < badMissing.rowCount(); ++row) {
        std::string line = "BMF";
        for (int id = 0; id < BadMissingModel::columnCountValue; ++id) {
            line += '\t';
            appendField(line, badMissing.cellText(row, id));
        }
        line += '\n';
        output().append(line);
    }
    output().flush();
    // The window only lists a file it could not add; a script must not take
    // a checksum file without it for a complete one.
    eProgressResult outcome = prCurrent;
    if ((createType && engine.creationFailures() > 0) || missingPath)
        SetprCurrent(outcome, eprError);
    return exitStatusOf(outcome);
}
