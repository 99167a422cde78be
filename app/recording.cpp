// Recorded games in the program. A recording starts once the main window stands, so its first pass
// (pass 0) holds the reads of the start-up that follow; each pass of the main loop ends the one before
// it with the hash of the state it left. A playback ends with the recording (exit code 0), at the
// first pass that differs from it (a message box, exit code 1), or when the player presses Escape or
// closes the window.
#include "app/recording.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "app/input.h"
#include "app/intro.h"
#include "app/startup.h"
#include "base/demo.h"
#include "base/keys.h"
#include "base/os.h"
#include "base/settings.h"
#include "base/view.h"
#include "game/state_hash.h"
#include "platform/window.h"
#include "render/render.h"

#ifndef QUORVANE_VERSION
#define QUORVANE_VERSION "unknown"
#endif

static char RecordPath[DEMO_MAX_COMMAND_LINE + 1];  // -record: the file written; "" when not recording
static char PlayPath[DEMO_MAX_COMMAND_LINE + 1];    // -playdemo or -timedemo: the file played; "" when not
static int PlayTimed;                               // 1 with -timedemo

uint32_t PassStateHash() {
    uint32_t h = WorldStateHash(StateHashStart);
    h = HashIntro(HashWord(h, AppMode));
    for (int32_t value : {static_cast<int32_t>(Paused), static_cast<int32_t>(PauseStamp), LastCursorX, LastCursorY,
                          static_cast<int32_t>(StartFading), FlashFrame}) {
        h = HashWord(h, static_cast<uint32_t>(value));
    }
    for (float value : {PauseSavedX, ShipHalfX, ExplosionDepth, PowerUpDepth, StartAlpha}) h = HashFloat(h, value);
    return HashTimer(HashTimer(h, StartPulseStamp), FlashStamp);
}

static int IsRecordingOption(const char* word) {
    return strcasecmp(word, "-record") == 0 || strcasecmp(word, "-playdemo") == 0 || strcasecmp(word, "-timedemo") == 0;
}

std::string AnchoredWord(const char* previous, const char* word) {
    if (!previous || !IsRecordingOption(previous) || word[0] == '/' || word[0] == '\0') return word;
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return word;
    return std::string(folder) + "/" + word;
}

// Refusals and differences are told on standard error and in a box, as fatal errors are.
static void Tell(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    OsRestoreDisplaySettings();
    OsMessageBox(text, "FATAL ERROR");
}

// The word after the option's first occurrence (matched ignoring case); null when absent, "" when the
// option is the last word.
static const char* WordAfter(const char* name) {
    for (int i = 0; i < CommandTokens.count; i++) {
        if (strcasecmp(CommandTokens.words[i], name) == 0) return i + 1 < CommandTokens.count ? CommandTokens.words[i + 1] : "";
    }
    return nullptr;
}

// The words are released before the program ends: the names are kept here.
int ReadRecordingOptions() {
    const char* record = WordAfter("-record");
    const char* play = WordAfter("-playdemo");
    const char* timed = WordAfter("-timedemo");
    std::snprintf(RecordPath, sizeof RecordPath, "%s", record ? record : "");
    std::snprintf(PlayPath, sizeof PlayPath, "%s", play ? play : timed ? timed : "");
    PlayTimed = timed != nullptr;
    char text[DEMO_ERROR_SIZE + 512];
    if ((record != nullptr) + (play != nullptr) + (timed != nullptr) > 1) {
        Tell("Only one of -record, -playdemo and -timedemo can be given.");
        return 0;
    }
    const char* option = record ? "-record" : play ? "-playdemo" : "-timedemo";
    if ((record || play || timed) && !*RecordPath && !*PlayPath) {
        std::snprintf(text, sizeof text, "The option %s needs the name of a recording.", option);
        Tell(text);
        return 0;
    }
    if (!*PlayPath) return 1;
    char error[DEMO_ERROR_SIZE];
    if (DemoOpenPlayback(PlayPath, error)) return 1;
    std::snprintf(text, sizeof text, "Recording %.200s cannot be played: %s.", PlayPath, error);
    Tell(text);
    return 0;
}

int StartRecordingOrPlayback(const char* commandLine) {
    char error[DEMO_ERROR_SIZE];
    char text[DEMO_ERROR_SIZE + 512];
    if (*RecordPath && !DemoStartRecording(RecordPath, QUORVANE_VERSION, commandLine, ViewWidth, ViewHeight, error)) {
        std::snprintf(text, sizeof text, "Recording %.200s cannot be made: %s.", RecordPath, error);
        Tell(text);
        return 0;
    }
    if (!*PlayPath) return 1;
    if (!DemoCheckView(ViewWidth, ViewHeight, error)) {
        std::snprintf(text, sizeof text, "Recording %.200s cannot be played: %s (it was recorded with \"%.200s\").",
                      PlayPath, error, DemoRecordedHeader.commandLine);
        Tell(text);
        return 0;
    }
    DemoStartPlayback(PlayTimed);
    return 1;
}

static void TellDifference() {
    static int told;  // the difference is told once, in the pass that finds it or at the end
    if (told++) return;
    char text[120];
    std::snprintf(text, sizeof text, "Recording differs from this game at pass %u (tick %u)", DemoDifferentPass,
                  DemoDifferentTick);
    Tell(text);
}

int EndRecordedPass() {
    DemoEndPass(PassStateHash());
    if (DemoMode != DEMO_PLAYING || DemoPlayback == DEMO_PLAYING_ON || DemoPlayback == DEMO_STOPPED) return 1;
    if (DemoPlayback == DEMO_DIFFERS) TellDifference();
    OsSendMessage(MainWindow, WM_CLOSE, 0, 0);
    return 0;
}

int FinishRecording(int exitCode) {
    if (DemoMode == DEMO_OFF) return exitCode;
    DemoFinish(PassStateHash());
    if (DemoMode == DEMO_RECORDING) {
        if (!DemoWriteFailed()) return exitCode;
        std::fprintf(stderr, "Recording %s could not be written to the end: it holds the passes written before.\n",
                     RecordPath);
        return 1;
    }
    if (DemoTimed) {
        char line[200];
        DemoTimingLine(line, sizeof line);
        std::printf("%s\n", line);
    }
    switch (DemoPlayback) {
    case DEMO_DIFFERS:
        TellDifference();
        return 1;
    case DEMO_STOPPED:
        std::fprintf(stderr, "Playback of %s stopped by the player at pass %u.\n", PlayPath, DemoPassNumber);
        return exitCode;
    default:
        if (DemoRecordedSummary.complete) return exitCode;
        std::fprintf(stderr, "Recording %s ends after pass %u: it was cut short.\n", PlayPath,
                     DemoRecordedSummary.wholePasses - 1);
        return 1;
    }
}
