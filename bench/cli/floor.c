/* The floor of a large run: a sample of a picture's bytes copied, again and again, into a
   64 KiB buffer that is written to standard output whenever it is full, until as many bytes
   as charpic-cli's output have gone out. throughput.sh times it beside charpic-cli.
   Usage: floor SAMPLE BYTES */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int writeAll(const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, p, n);
        if (w < 0) return -1;
        p += w;
        n -= (size_t)w;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor SAMPLE BYTES\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    const long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* sample = length > 0 ? malloc((size_t)length) : NULL;
    if (!sample || fread(sample, 1, (size_t)length, f) != (size_t)length) {
        fprintf(stderr, "floor: cannot read %s\n", argv[1]);
        return 1;
    }
    fclose(f);
    unsigned long long left = strtoull(argv[2], NULL, 10);
    static char buffer[64 << 10];
    size_t used = 0, at = 0;
    while (left > 0) {
        size_t n = sizeof buffer - used;
        if (n > (size_t)length - at) n = (size_t)length - at;
        if (n > left) n = (size_t)left;
        memcpy(buffer + used, sample + at, n);
        used += n;
        at = (at + n) % (size_t)length;
        left -= n;
        if (used == sizeof buffer) {
            if (writeAll(buffer, used)) return 1;
            used = 0;
        }
    }
    return writeAll(buffer, used) ? 1 : 0;
}
