// Fuzzes the high-score reader with the input as "data/hiscore.txt". The reader names its file
// relative to the working directory, so each run goes into the scratch folder (which holds data/)
// and comes back, leaving crash files where the fuzzer was started.
//
// Properties: the file opens, so the result is 1; every name is terminated inside its 12 bytes and
// holds no white space; reading the same file again gives the same table.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "fuzz_support.h"
#include "game/hiscores.h"

static void CheckNames() {
    for (const HiscoreEntry& entry : Hiscores) {
        const size_t length = strnlen(entry.name, sizeof entry.name);
        Require(length < sizeof entry.name, "name terminated");
        for (size_t i = 0; i < length; i++) {
            Require(!std::isspace(static_cast<unsigned char>(entry.name[i])), "name without white space");
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string home;
    if (home.empty()) {
        home = std::filesystem::current_path().string();
        std::filesystem::create_directory(ScratchFolder() + "/data");
    }
    WriteScratchFile(ScratchFolder() + "/data/hiscore.txt", data, size);
    Require(chdir(ScratchFolder().c_str()) == 0, "into the scratch folder");
    const int result = LoadHiscores();
    HiscoreEntry first[HISCORE_ROWS];
    std::memcpy(first, Hiscores, sizeof first);
    const int again = LoadHiscores();
    Require(chdir(home.c_str()) == 0, "back from the scratch folder");
    Require(result == 1 && again == 1, "an existing file reads with result 1");
    Require(std::memcmp(first, Hiscores, sizeof first) == 0, "the same file gives the same table");
    CheckNames();
    return 0;
}
