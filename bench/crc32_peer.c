// SPDX-License-Identifier: GPL-3.0-or-later
/* crc32_peer LIBRARY FILE: the CRC-32 of FILE through ISA-L ("isal": the
 * variant it picks for this CPU; "isal-avx": its AVX variant, the one it picks
 * on a CPU without AVX-512) or zlib ("zlib"), read in 1 MiB pieces, printed as
 * 8 hexadecimal digits. A peer for bench/peers.sh, so both sides read the same
 * cached file the same way. */
#include <isa-l/crc.h>
#include <zlib.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Exported by ISA-L but not declared in its headers. */
uint32_t crc32_gzip_refl_by8_02(uint32_t crc, const unsigned char* buffer, uint64_t length);

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int isal = strcmp(argv[1], "isal") == 0;
    const int isalAvx = strcmp(argv[1], "isal-avx") == 0;
    const int fd = open(argv[2], O_RDONLY);
    if (fd < 0)
        return 1;
    static unsigned char buffer[1 << 20];
    unsigned long crc = 0;
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        crc = isal      ? crc32_gzip_refl((uint32_t)crc, buffer, (uint64_t)got)
            : isalAvx ? crc32_gzip_refl_by8_02((uint32_t)crc, buffer, (uint64_t)got)
                      : crc32(crc, buffer, (uInt)got);
    close(fd);
    if (got < 0)
        return 1;
    printf("%08lX %s\n", crc, argv[2]);
    return 0;
}
