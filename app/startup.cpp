// Start-up: settings from the command line, the order of the start-up calls, and the clean-up.
#include "app/startup.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/input.h"
#include "app/mainloop.h"
#include "app/mainwindow.h"
#include "app/recording.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/hiscores.h"
#include "game/world.h"
#include "platform/display.h"
#include "platform/window.h"

// Splits the command line into words, reads the settings from them and runs the program from the
// display mode to the exit code. The words stay in CommandTokens, which the option readers search
// afresh for each name, so they must be split before any option is read. RunProgram goes through
// the start-up in order, and each of its exits releases the words and the display mode table.
CommandTokenList CommandTokens = {0, nullptr};

static const int DefaultBpp = 16;

static int SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return 0;
    }
    // Equal only when both texts end together: -w does not match -window.
    return *a == *b;
}

// Appends one word of the given length; a word that cannot be stored is dropped.
static void AddToken(const char* start, size_t length) {
    char** words = static_cast<char**>(std::realloc(CommandTokens.words,
                                                    sizeof(char*) * static_cast<size_t>(CommandTokens.count + 1)));
    // A failed realloc leaves the old array valid and still owned by CommandTokens. The count
    // grows only once a word is stored, so the release loop never meets an unfilled slot.
    if (!words) return;
    CommandTokens.words = words;
    char* word = static_cast<char*>(std::malloc(length + 1));
    if (!word) return;
    std::memcpy(word, start, length);
    word[length] = '\0';
    CommandTokens.words[CommandTokens.count++] = word;
}

void TokeniseCommandLine(const char* text) {
    const char* p = text;
    while (*p) {
        while (*p == ' ') p++;
        const char* start = p;
        while (*p && *p != ' ') p++;
        // Trailing blanks leave p at start, so no empty word is stored.
        if (p > start) AddToken(start, static_cast<size_t>(p - start));
    }
}

int IsAllDigits(const char* text) {
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return 0;
    }
    return 1;
}

// The decimal value of an all-digit word, or -1 when it does not fit a 32-bit integer.
static int DigitsValue(const char* digits) {
    long long value = 0;
    for (const char* p = digits; *p; p++) {
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value cannot overflow long long: 2147483647 is returned,
        // 2147483648 gives -1.
        if (value > INT_MAX) return -1;
    }
    return static_cast<int>(value);
}

int GetIntOption(const char* name) {
    // Stops one short of the end, as the last word has no value after it. The first match decides:
    // in -width -height 600 the width gets -1, while the height is still read as 600.
    for (int i = 0; i + 1 < CommandTokens.count; i++) {
        if (!SameIgnoringCase(CommandTokens.words[i], name)) continue;
        const char* value = CommandTokens.words[i + 1];
        return IsAllDigits(value) ? DigitsValue(value) : -1;
    }
    return -1;
}

int HasOption(const char* name) {
    for (int i = 0; i < CommandTokens.count; i++) {
        if (SameIgnoringCase(CommandTokens.words[i], name)) return 1;
    }
    return 0;
}

void ReleaseStartupData() {
    for (int i = CommandTokens.count - 1; i >= 0; i--) std::free(CommandTokens.words[i]);
    std::free(CommandTokens.words);
    CommandTokens = CommandTokenList{0, nullptr};
    ReleaseDisplayModeTable();
}

static int OptionOr(const char* name, int fallback) {
    int value = GetIntOption(name);
    // A typed -1 is no exception: its minus sign fails the digit test, so it takes the fallback as
    // well.
    return value == -1 ? fallback : value;
}

static void ReadCommandLine(const char* commandLine) {
    if (commandLine && *commandLine) TokeniseCommandLine(commandLine);
    RequestedWidth = OptionOr("-width", DefaultWidth);
    RequestedHeight = OptionOr("-height", DefaultHeight);
    RequestedBpp = OptionOr("-bpp", DefaultBpp);
    if (HasOption("-window")) FullScreen = 0;
}

int RunProgram(const char* commandLine) {
    // Set before the command line is read, because -window only clears it.
    FullScreen = 1;
    OsGetDesktopMetrics(&DesktopWidth, &DesktopHeight, &DesktopBpp);
    ReadCommandLine(commandLine);
    if (!ReadRecordingOptions()) {
        ReleaseStartupData();
        return 1;
    }

    EnumerateDisplayModes();
    if (!SetVideoMode()) {
        ReleaseStartupData();
        return 0;
    }
    if (!CreateMainWindow(RequestedWidth, RequestedHeight, FullScreen)) {
        OsRestoreDisplaySettings();
        OsMessageBox("Unable to create main window.\nProgram will now end.", "FATAL ERROR");
        ReleaseStartupData();
        return 0;
    }
    // Needs the window first: creating it fixes the view size that a recording stores or is
    // checked against.
    if (!StartRecordingOrPlayback(commandLine)) {
        OsSendMessage(MainWindow, WM_CLOSE, 0, 0);
        ReleaseStartupData();
        return 1;
    }
    OsShowCursor(0);
    OsSetCursorPos(ViewWidth / 2, ViewHeight / 2);
    LoadHiscores();

    Running = 1;
    PauseStamp = OsGetTickCount();
    GameOverStamp = OsGetTickCount();
    RunMainLoop();

    OsShowCursor(1);
    ReleaseStartupData();
    // The words are already freed here; the recording's file names were copied into their own
    // buffers.
    return FinishRecording(OsQuitCode());
}
