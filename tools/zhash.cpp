// SPDX-License-Identifier: GPL-3.0-or-later
// zhash TYPE FILE...: the digest of each file through the program's own
// whole-file routines, one line "<DIGEST> <FILE>" per file. For benchmarks
// and comparisons with other tools. "zhash --variants" prints which
// instruction-set variant each digest with more than one would run.

#include "cpufeatures.h"
#include "filehash.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Routine = void (*)(bool&, const std::string&, std::string&, const TFileHashProgress&);

void crc32Text(bool& ok, const std::string& path, std::string& digest, const TFileHashProgress& progress)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", FileCrc32(ok, path, progress));
    digest = text;
}

struct Type {
    const char* name;
    Routine routine;
};

constexpr Type kTypes[] = {
    {"sfv", crc32Text},           {"md4", FileMD4},
    {"md5", FileMD5},             {"sha1", FileSHA1},
    {"sha256", FileSHA256},       {"sha512", FileSHA512},
    {"tiger192", FileTiger},      {"ripemd128", FileRipeMD128},
    {"ripemd160", FileRipeMD160}, {"haval256", FileHaval},
};

int usage()
{
    std::fputs("usage: zhash TYPE FILE...\n       zhash --variants\nTYPE: sfv md4 md5 sha1 sha256 sha512 tiger192 ripemd128 ripemd160 haval256\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--variants") == 0) {
        std::printf("%s\n", chosenVariants().c_str());
        return 0;
    }
    if (argc < 3)
        return usage();
    const Type* type = nullptr;
    for (const Type& t : kTypes)
        if (std::strcmp(argv[1], t.name) == 0)
            type = &t;
    if (!type)
        return usage();
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        std::string digest;
        type->routine(ok, argv[i], digest, {});
        if (ok) {
            std::printf("%s %s\n", digest.c_str(), argv[i]);
        } else {
            std::fprintf(stderr, "zhash: %s: cannot be hashed\n", argv[i]);
            status = 1;
        }
    }
    return status;
}
