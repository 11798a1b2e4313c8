#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("kor-cli: KOR - Software without windows");
        return 0;
    }
    std::fputs("usage: kor-cli COMMAND [ARGS]... (see kor-cli --help)\n", stderr);
    return 1;
}
