// Recording implementation of the sound-library interface: keeps a log of calls and a table of
// channels so that tests can check what would be heard.
#include "audio/fsound_record.h"

// Each library call appends one entry to Calls, in the order made; arguments without a field of
// their own are packed into the file name, channel or mode. Loads hand out the entries of Samples
// in turn. A repeating sample holds an entry of ChannelBusy until it is stopped, the layer is
// closed or the state is reset. All of this is static, so it carries over between tests until
// FsoundRecordReset.
struct FsoundSample {
    std::string fileName;
    unsigned mode;
};

struct FsoundStream {
    int length;
};

enum { RECORD_MAX_SAMPLES = 64, RECORD_MAX_CHANNELS = 64 };

static std::vector<FsoundCall> Calls;
static FsoundSample Samples[RECORD_MAX_SAMPLES];
// Only a reset lowers this, so the 65th load since the last one gives null even if samples were
// freed.
static int SampleCount;
static FsoundStream Stream;
static bool ChannelBusy[RECORD_MAX_CHANNELS];
static std::function<void()> CloseScript;

static void Record(const char* name, FSOUND_SAMPLE* sample, int channel, const std::string& file,
                   unsigned mode) {
    Calls.push_back(FsoundCall{name, sample, channel, file, mode});
}

// This is the log itself, so a later call may move its entries: do not keep references to them.
std::vector<FsoundCall>& FsoundCalls() { return Calls; }
void FsoundClearCalls() { Calls.clear(); }

void FsoundRecordReset() {
    Calls.clear();
    // Slots are handed out again from the first, so sample pointers from before the reset would
    // alias later loads.
    SampleCount = 0;
    CloseScript = nullptr;
    for (bool& busy : ChannelBusy) busy = false;
}

int FsoundChannelPlaying(int channel) {
    return channel >= 0 && channel < RECORD_MAX_CHANNELS && ChannelBusy[channel];
}

int FSOUND_SetOutput(int outputType) {
    Record("FSOUND_SetOutput", nullptr, outputType, "", 0);
    return 1;
}

int FSOUND_SetDriver(int driver) {
    Record("FSOUND_SetDriver", nullptr, driver, "", 0);
    return 1;
}

int FSOUND_SetMixer(int mixerType) {
    Record("FSOUND_SetMixer", nullptr, mixerType, "", 0);
    return 1;
}

int FSOUND_Init(int mixRate, int maxChannels, unsigned flags) {
    // Init(44100, 64, 0) is logged as channel 64, file name "44100" and mode 0.
    Record("FSOUND_Init", nullptr, maxChannels, std::to_string(mixRate), flags);
    return 1;
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* data, unsigned mode, int length) {
    // The length goes into the channel field, and a refused open is logged too.
    Record("FSOUND_Stream_OpenFile", nullptr, length, "", mode);
    if (!data || length <= 0) return nullptr;
    Stream.length = length;
    return &Stream;
}

int FSOUND_Stream_Play3DAttrib(int channel, FSOUND_STREAM* stream, int frequency, int volume, int pan,
                               const float*, const float*) {
    // Frequency -1, volume 240 and pan -1 become "-1 240 -1"; mode 0 shows that the stream was
    // null.
    Record("FSOUND_Stream_Play3DAttrib", nullptr, channel,
           std::to_string(frequency) + " " + std::to_string(volume) + " " + std::to_string(pan),
           stream ? 1u : 0u);
    return stream ? 1 : 0;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int) {
    FSOUND_SAMPLE* sample = nullptr;
    if (SampleCount < RECORD_MAX_SAMPLES) {
        sample = &Samples[SampleCount++];
        sample->fileName = fileName;
        sample->mode = mode;
    }
    Record("FSOUND_Sample_Load", sample, index, fileName, mode);
    return sample;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    int played = -1;
    // A specific channel number is not served: only FSOUND_FREE can start a sample.
    if (sample && channel == FSOUND_FREE) {
        for (int c = 0; c < RECORD_MAX_CHANNELS && played < 0; c++) {
            if (!ChannelBusy[c]) played = c;
        }
        // One-shot samples end at once in this layer; repeating ones hold their channel.
        if (played >= 0 && (sample->mode & FSOUND_MODE_REPEAT)) ChannelBusy[played] = true;
    }
    Record("FSOUND_PlaySound", sample, played, sample ? sample->fileName : "", 0);
    return played;
}

int FSOUND_StopSound(int channel) {
    Record("FSOUND_StopSound", nullptr, channel, "", 0);
    // The -1 of a sound that never played ends here, after it was logged.
    if (channel < 0 || channel >= RECORD_MAX_CHANNELS) return 0;
    ChannelBusy[channel] = false;
    return 1;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    Record("FSOUND_Sample_Free", sample, -1, sample ? sample->fileName : "", 0);
}

void FsoundOnClose(std::function<void()> script) { CloseScript = std::move(script); }

void FSOUND_Close() {
    // Runs before the channels are cleared, so the script can still see what was playing at the
    // close.
    if (CloseScript) CloseScript();
    Record("FSOUND_Close", nullptr, -1, "", 0);
    for (bool& busy : ChannelBusy) busy = false;
}
