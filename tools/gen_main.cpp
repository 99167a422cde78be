// quorvane_datagen: writes the whole data folder the game reads (pictures, font, sounds, music and
// the high-score table) from our own code. Usage: quorvane_datagen <data folder>.
// The pieces are made on several threads; each writes its own files, so the output is the same on
// every run whatever the order in which they finish.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gen_font.h"
#include "gen_panels.h"
#include "gen_sound.h"
#include "gen_sprites.h"

// Every file of the data folder, relative to it.
static const char* const DataFiles[] = {
    "qt.bmp",          "ss.bmp",           "title.bmp",          "intro1.bmp",        "intro2.bmp",
    "start.bmp",       "scores.bmp",       "gameover.bmp",       "getready.bmp",      "explosion.bmp",
    "powerup_d.bmp",   "powerup_s.bmp",    "back/back1.bmp",     "back/icon0.bmp",    "back/icon_b.bmp",
    "back/icon1.bmp",  "back/icon2.bmp",   "back/icon3.bmp",     "back/icon_s.bmp",   "font.tga",
    "sound/laser.wav", "sound/roidexpl.wav", "sound/gun.wav",    "sound/die.wav",     "sound/bonus1.wav",
    "sound/lifeup.wav", "sound/warning.wav", "sound/getready.wav", "sound/kelvarn_l1.mp3", "hiscore.txt",
};

// Fifteen made-up pilots: name, score, level, accuracy, rank (1 easy, 2 medium, 3 hard).
static bool WriteHiscores(const std::string& dir)
{
    static const char* const rows[15] = {
        "ORIN_KASK 48250 10 91 3", "NYX 41870 10 88 3",      "TALLIS 36540 9 84 3",   "MIRA_VOSS 31200 9 79 2",
        "JUNO 27950 8 82 2",       "KESTREL 24410 8 75 2",   "DAX_MORROW 20880 7 71 2", "ASHBY 17630 7 68 2",
        "PELL 14900 6 66 1",       "QUILL 12350 6 62 1",     "RHEA_STARK 9870 5 58 1", "BOONE 7640 4 55 1",
        "CASSIO 5520 3 51 1",      "LUNDY 3410 2 47 1",      "ROOKIE 1250 1 40 1",
    };
    FILE* file = std::fopen((dir + "/hiscore.txt").c_str(), "w");
    if (!file) return false;
    for (const char* row : rows) std::fprintf(file, "%s\n", row);
    return std::fclose(file) == 0;
}

static void WriteFont(const std::string& dir)
{
    WriteGreyTga(MakeFontCanvas(), (dir + "/font.tga").c_str());
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    for (const char* sub : {"", "/back", "/sound"}) mkdir((dir + sub).c_str(), 0755);
    BuildFontGlyphs();
    const char* d = dir.c_str();
    // The music takes longest, so it starts first.
    const std::vector<std::function<void()>> jobs = {
        [d] { WriteMusic(d); },         [d] { WriteSlides(d); },  [d] { WriteBackground(d); },
        [d] { WriteSprites(d); },       [d] { WriteCaptions(d); }, [d] { WritePanels(d); },
        [d] { WriteTitleAndStart(d); }, [d] { WriteScoreBar(d); }, [d] { WriteSounds(d); },
        [&dir] { WriteFont(dir); },     [&dir] { WriteHiscores(dir); },
    };
    std::atomic<size_t> next{0};
    auto worker = [&jobs, &next] {
        for (size_t job = next++; job < jobs.size(); job = next++) jobs[job]();
    };
    unsigned count = std::max(1u, std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; i++) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    int missing = 0;
    for (const char* name : DataFiles) {
        struct stat info;
        if (stat((dir + "/" + name).c_str(), &info) != 0 || info.st_size == 0) {
            std::fprintf(stderr, "quorvane_datagen: could not write %s/%s\n", d, name);
            missing++;
        }
    }
    return missing ? 1 : 0;
}
