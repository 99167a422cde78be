// The page that plays the kept recordings: the program's own entry point, but in the folder /play,
// which the test fills with recordings and which holds no data folder, as the folder the recordings
// were made in and the native playback tests play them in. The page's data stays unseen in /data.
#include <unistd.h>

#include <string>

#include "app/recording.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    if (chdir("/play") != 0) return 1;
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += AnchoredWord(i > 1 ? argv[i - 1] : nullptr, argv[i]);
    }
    return RunProgram(commandLine.c_str());
}
