// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a checksum file as a check does: reading, decoding, sorting,
// judging and splitting its lines into entries, for lists of many small
// files. Lines are as tools write them: MD5 and SHA-256 lines sorted by
// digest (their folders in no order), SFV lines with a comment line for
// each file.

#include "checksumreader.h"
#include "checksumtypes.h"
#include "readersink.h"
#include "runvalues.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

// Times readChecksumFile on generated MD5, SHA-256 and SFV lists. Each registered benchmark calls
// readList, which writes the text from listText into a temporary folder once, then reads it back
// in the timed loop; the parsed entries are found in the global aCSEntries. Run state is global as
// well, so RunResults and CurrentResultIndex are set up before the first read. The reader reports
// to a SilentSink, whose empty overrides keep the handling of messages out of the figures.
class SilentSink : public ReaderSink {
public:
    void AddToMemo(const QString&, const QString&, const QString&, const QString&, bool, bool, int) override {}
    void SetprCurrent(eProgressResult) override {}
    void addToWarnings(const QString&) override {}
    void checksumFileUnreadable(int) override {}
};

QByteArray listText(eChecksumType type, int files, bool nonLatin1)
{
    // The fixed seed gives the same digests in every run, so two timings compare the same text.
    std::mt19937 rng(251);
    QByteArray text;
    text.reserve(files * 80);
    for (int i = 0; i < files; ++i) {
        // A thousand files share a folder: file 12345 becomes files/t012/f0345.bin.
        const QByteArray name = QByteArray("files/t") + QByteArray::number(i / 1000).rightJustified(3, '0')
                                + (nonLatin1 ? "/\xD0\xB4" : "/f") + QByteArray::number(i % 1000).rightJustified(4, '0')
                                + ".bin";
        QByteArray digest;
        // Each random number gives 8 hexadecimal digits, so 1, 4 or 8 of them make the 8, 32 or 64
        // digits of a CRC-32, MD5 or SHA-256.
        const int words = type == ecsSFV ? 1 : (type == ecsSHA256 ? 8 : 4);
        for (int k = 0; k < words; ++k)
            digest += QByteArray::number(static_cast<qulonglong>(rng()), 16).rightJustified(8, '0').toUpper();
        if (type == ecsSFV)
            text += ";          120  00:45.44 2026-12-18 " + name + "\n" + name + ' ' + digest + '\n';
        else
            text += digest.toLower() + "  " + name + '\n';
    }
    return text;
}

void readList(benchmark::State& state, eChecksumType type, bool nonLatin1)
{
    QTemporaryDir dir;
    const QString name = type == ecsSFV ? QStringLiteral("list.sfv")
                                        : (type == ecsSHA256 ? QStringLiteral("list.sha256") : QStringLiteral("list.md5"));
    const QByteArray text = listText(type, static_cast<int>(state.range(0)), nonLatin1);
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("cannot write the list");
        return;
    }
    // Closing flushes Qt's write buffer; the reader opens the file by name and must find the whole
    // list.
    file.close();
    const QString folder = dir.path() + u'/';
    SilentSink sink;
    RunResults.Content.resize(1);
    RunResults.iaFileLen = 1;
    CurrentResultIndex = 0;
    for (auto _ : state) {
        // A fresh entry for each pass, so that nothing recorded by one read carries over into the
        // next.
        RunResults.Content[0] = tFREntry{};
        const bool read = readChecksumFile(folder, name, type, ReaderOptions{}, sink);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(aCSEntries.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    // The count left by the last read shows whether the lines really became entries.
    state.counters["entries"] = static_cast<double>(aCSEntries.size());
}

void Md5List(benchmark::State& state) { readList(state, ecsMD5, false); }
void Md5ListNonLatin1(benchmark::State& state) { readList(state, ecsMD5, true); }
void Sha256List(benchmark::State& state) { readList(state, ecsSHA256, false); }
void SfvList(benchmark::State& state) { readList(state, ecsSFV, false); }

BENCHMARK(Md5List)->Arg(1000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5ListNonLatin1)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sha256List)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SfvList)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
