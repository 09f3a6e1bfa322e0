/* The limit for start-up: the least program that writes the listing, one
   write call a line in a static binary. */
#include <unistd.h>

static const char *const lines[] = {
    "Grammar:\n", "L := E EOF\n", "E := T + E | T\n", "T := F * T | F\n", "F := ( E ) | integer\n",
};

int main(void) {
    for (unsigned long i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        const char *line = lines[i];
        unsigned long length = 0;
        while (line[length] != '\0') ++length;
        if (write(1, line, length) != (long)length) return 1;
    }
    return 0;
}
