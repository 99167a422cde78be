// Finding the game's files: the working directory's data folder, else the per-user folder linked to
// the installed data.
#include "platform/datafolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/os.h"

// Where an installed copy keeps its data, relative to the program's folder: the build tree's own
// data folder, then the games layout (bin/ or games/ beside share/games/), then the plain one.
static const char* const InstalledDataFolders[] = {"data", "../share/games/quorvane", "../share/quorvane"};

static int IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute, resolved form of a path, or "" when it does not exist.
static std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

static std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

// $XDG_DATA_HOME/quorvane when that is an absolute path, else ~/.local/share/quorvane; "" when
// there is no home folder either.
static std::string UserFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/quorvane";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd* user = getpwuid(getuid());
        home = user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : nullptr;
    }
    return home ? std::string(home) + "/.local/share/quorvane" : std::string();
}

// Makes a folder and the folders above it that are missing; 1 when it exists afterwards.
static int MakeFolders(const std::string& path) {
    if (IsFolder(path)) return 1;
    const std::string parent = FolderOf(path);
    if (parent != path && !MakeFolders(parent)) return 0;
    return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && IsFolder(path));
}

static int Fail(const std::string& text) {
    OsMessageBox((text + "Program will now end.").c_str(), "FATAL ERROR");
    return 0;
}

// Makes "data" in the user folder a link to the installed data. A link elsewhere (an older or
// moved installation) is replaced; a real folder of the user's own is kept.
static int LinkData(const std::string& link, const std::string& installed) {
    struct stat info;
    if (lstat(link.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return 1;
        if (!S_ISLNK(info.st_mode)) return 0;
        char target[PATH_MAX];
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length >= 0 && installed.compare(0, std::string::npos, target, static_cast<size_t>(length)) == 0) {
            return 1;
        }
        if (unlink(link.c_str()) != 0) return 0;
    }
    return symlink(installed.c_str(), link.c_str()) == 0;
}

int EnterDataFolder(const char* programPath) {
    if (IsFolder("data")) return 1;

    std::string searched = "  data (in the working directory)\n";
    std::string installed;
    const std::string program = Resolved(programPath);
    if (!program.empty()) {
        const std::string programFolder = FolderOf(program);
        for (const char* relative : InstalledDataFolders) {
            const std::string candidate = programFolder + "/" + relative;
            installed = IsFolder(candidate) ? Resolved(candidate) : std::string();
            if (!installed.empty()) break;
            searched += "  " + candidate + "\n";
        }
    }
    if (installed.empty()) return Fail("The game's data cannot be found. Folders searched:\n" + searched);

    const std::string folder = UserFolder();
    if (folder.empty() || !MakeFolders(folder + "/screenshots")) {
        return Fail("The folder for the game's files cannot be made:\n  " +
                    (folder.empty() ? std::string("(no home folder)") : folder) + "\n");
    }
    if (!LinkData(folder + "/data", installed)) {
        return Fail("The link to the game's data cannot be made:\n  " + folder + "/data -> " + installed + "\n");
    }
    if (chdir(folder.c_str()) != 0 || !IsFolder("data")) {
        return Fail("The folder for the game's files cannot be entered:\n  " + folder + "\n");
    }
    return 1;
}
