// The program's entry point: -help and -version are answered first; then the working directory
// becomes the folder that holds the data, and the arguments become one command-line text, words
// joined by blanks.
#include <string>

#include "app/help.h"
#include "app/startup.h"
#include "platform/datafolder.h"

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv)) return 0;
    if (!EnterDataFolder("/proc/self/exe")) return 1;
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunProgram(commandLine.c_str());
}
