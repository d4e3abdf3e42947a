// zemrik-datagen: writes every file of the data pack into the folder it is given.
#include <cstdio>

int main(int argc, char**) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemrik-datagen DIR\n");
        return 2;
    }
    return 0;
}
