// duet-resgen OUTDIR: writes the resources the project draws itself into OUTDIR. The build
// runs it; it prints nothing on success and one line on failure.
#include "resources/generator/ResourceGenerator.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: duet-resgen OUTDIR\n");
        return 1;
    }
    duet::Status status = duet::resgen::ResourceGenerator(argv[1]).generate();
    if (!status) {
        std::fprintf(stderr, "duet-resgen: %s\n", status.error().description.c_str());
        return 1;
    }
    return 0;
}
