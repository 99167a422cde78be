// Answers to -help, --help and -version.
#include "app/help.h"

#include <cstdio>
#include <strings.h>

// Answers requests for help or the version on standard output. A plain scan of the arguments finds
// the request, and the return value lets main exit with 0 before it looks for the data folder or
// opens a window.
static const char* const HelpText =
    "Usage: quorvane [-width N] [-height N] [-bpp N] [-window]\n"
    "A single-player arcade shooter: steer the ship with the mouse and shoot down the marching aliens.\n"
    "\n"
    "Options (matched without regard to case):\n"
    "  -width N, -height N  the picture size in pixels (default 640 x 480)\n"
    "  -bpp N               colour depth: 16, 24 or 32 (default 16)\n"
    "  -window              play in a window instead of full screen\n"
    "  -help, --help        show this text and exit\n"
    "  -version             show the version and exit\n"
    "\n"
    "Controls:\n"
    "  mouse                steer the ship\n"
    "  left button          start a game on the attract screen; fire (hold to keep firing)\n"
    "  Pause or F10         pause and resume\n"
    "  F11 (held)           save screenshots to screenshots/shot0.bmp, shot1.bmp, ...\n"
    "  Escape               quit\n"
    "\n"
    "Files: data/ and screenshots/ in the working directory when it holds data/; otherwise\n"
    "$XDG_DATA_HOME/quorvane (default ~/.local/share/quorvane), whose data links to the installed data.\n";

int AnswerHelpOrVersion(int argc, char** argv) {
    // Starts at 1 because argv[0] is the program's name. The first matching word decides, so
    // -version -help prints only the version. Words are not paired with options, so -record -help
    // prints the help too.
    for (int i = 1; i < argc; i++) {
        if (strcasecmp(argv[i], "-help") == 0 || strcasecmp(argv[i], "--help") == 0) {
            std::fputs(HelpText, stdout);
            return 1;
        }
        if (strcasecmp(argv[i], "-version") == 0) {
            std::printf("quorvane %s\n", QUORVANE_VERSION);
            return 1;
        }
    }
    return 0;
}
