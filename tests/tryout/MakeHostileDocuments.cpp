// "make_hostile_documents DIR" writes the hostile documents of the smoke run into DIR, and
// "list.txt" naming each with "read" or "refused": what vdconvert must do with it.
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "vizivodu/VDStartup.h"

#include "platform/ui/Application.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile_documents DIR\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    const std::string dir = argv[1];
    std::ofstream list(dir + "/list.txt");
    for (const vizivodu::test::THostileFile &file : vizivodu::test::SmokeHostileFiles()) {
        std::ofstream out(dir + "/" + file.Name, std::ios::binary);
        out.write(file.Bytes.data(), std::streamsize(file.Bytes.size()));
        list << file.Name << ' ' << (file.Refused ? "refused" : "read") << '\n';
        if (!out || !list) {
            std::fprintf(stderr, "make_hostile_documents: cannot write %s\n", file.Name.c_str());
            return 1;
        }
    }
    return 0;
}
