// The program's entry point: the arguments become one command-line text, words joined by blanks.
#include <string>

#include "app/startup.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunProgram(commandLine.c_str());
}
