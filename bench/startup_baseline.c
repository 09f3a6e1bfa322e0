/* The limit for start-up: the least program that writes the listing, one
   write call a line in a static binary. The lines are those of
   tests/support/listing.hpp, which bench/startup writes into
   startup_listing.h (bench/startup_listing.cmake) before it builds this. */
#include <unistd.h>

#include "startup_listing.h"

int main(void) {
    for (unsigned long i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        const char *line = lines[i];
        unsigned long length = 0;
        while (line[length] != '\0') ++length;
        if (write(1, line, length) != (long)length) return 1;
    }
    return 0;
}
