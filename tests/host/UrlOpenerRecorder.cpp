// Writes the number of arguments and each argument on its own line to the file named by
// WINTROVALE_URL_RECORD, so a test can see exactly how the URL opener was started.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* record = std::getenv("WINTROVALE_URL_RECORD");
    if (!record) return 2;
    std::FILE* file = std::fopen(record, "w");
    if (!file) return 3;
    std::fprintf(file, "%d\n", argc);
    for (int i = 1; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 0;
}
