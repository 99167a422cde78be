// The program's entry point: -help and -version are answered first; the arguments become one
// command-line text, words joined by blanks (a recording's name anchored where the program started);
// then the working directory becomes the folder that holds the data.
#include <string>

#include "app/help.h"
#include "app/recording.h"
#include "app/startup.h"
#include "platform/datafolder.h"

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv)) return 0;
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += AnchoredWord(i > 1 ? argv[i - 1] : nullptr, argv[i]);
    }
    if (!EnterDataFolder("/proc/self/exe")) return 1;
    return RunProgram(commandLine.c_str());
}
