// Finding the game's files: the working directory's data folder when it is there, else the per-user
// folder under the XDG data home with its screenshots/ subfolder and a data link to the installed
// data found beside the program, and a fatal box naming the folders searched when there is none.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/datafolder.h"
#include "platform/os_virtual.h"

namespace {

// Runs EnterDataFolder against real folders under a temporary root and checks its result, the
// working directory it leaves, the folders and link it makes and the message boxes it raises. The
// fixture points HOME and XDG_DATA_HOME into that root and starts in an empty work folder, while
// Install builds a small installation and returns the program path to pass in. The working
// directory is shared by the whole process, so tests that call EnterDataFolder again first go back
// to work. Here gives an empty string if the directory cannot be read.
std::string Here() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

// stat follows links, so a link to a folder counts as a folder and a dangling link does not.
bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// readlink adds no terminator, so the string is built from the returned length. A path that is
// missing or is not a link gives an empty string.
std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, static_cast<size_t>(length));
}

void MakeFolder(const std::string& path) { ASSERT_EQ(std::system(("mkdir -p '" + path + "'").c_str()), 0); }
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualReset();
        start = Here();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quorvane-datafolder-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        MakeFolder(root + "/work");
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        // Both variables point inside the root, so the code under test does not touch the real
        // home of whoever runs the tests.
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    }
    void TearDown() override {
        // The process leaves the root before it is deleted; otherwise later tests would start in a
        // folder that no longer exists.
        ASSERT_EQ(chdir(start.c_str()), 0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // An installed copy under root/prefix: the program in bin/, the data where the layout puts it.
    std::string Install(const std::string& prefix, const std::string& dataFolder) {
        // mkdir -p accepts folders that already exist, so a test may install the same prefix
        // several times.
        MakeFolder(root + "/" + prefix + "/bin");
        MakeFolder(root + "/" + prefix + "/" + dataFolder);
        Touch(root + "/" + prefix + "/" + dataFolder + "/hiscore.txt");
        Touch(root + "/" + prefix + "/bin/quorvane");
        return root + "/" + prefix + "/bin/quorvane";
    }
    std::string start, root;
};

TEST_F(DataFolder, WorkingDirectoryWithDataStaysAndMakesNothing) {
    MakeFolder(root + "/work/data");
    // An installation is available here too, which shows that the working directory's data comes
    // first.
    EXPECT_EQ(EnterDataFolder(Install("usr", "share/games/quorvane").c_str()), 1);
    EXPECT_EQ(Here(), root + "/work");
    EXPECT_FALSE(IsFolder(root + "/xdg/quorvane"));
    EXPECT_TRUE(VirtualMessageBoxes().empty());
}

// Each layout the program looks in, relative to its own folder.
TEST_F(DataFolder, EntersUserFolderLinkedToInstalledData) {
    for (const char* layout : {"share/games/quorvane", "share/quorvane", "bin/data"}) {
        SCOPED_TRACE(layout);
        // The pass before ended in the user folder, whose data link would satisfy the working
        // directory check and hide the search.
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        // In one shared prefix, the layouts of earlier passes would still be there to be found.
        const std::string prefix = std::string("p-") + std::to_string(std::hash<std::string>()(layout) % 1000);
        EXPECT_EQ(EnterDataFolder(Install(prefix, layout).c_str()), 1);
        EXPECT_EQ(Here(), root + "/xdg/quorvane");
        EXPECT_TRUE(IsFolder(root + "/xdg/quorvane/screenshots"));
        // The user folder is the same in all three passes, so the later ones also re-point an
        // existing link.
        EXPECT_EQ(LinkTarget(root + "/xdg/quorvane/data"), root + "/" + prefix + "/" + layout);
        EXPECT_TRUE(std::ifstream("data/hiscore.txt").good());
    }
    EXPECT_TRUE(VirtualMessageBoxes().empty());
}

TEST_F(DataFolder, DataHomeDefaultsToLocalShareAndIgnoresARelativeOne) {
    // The cast gives the three entries one type, as the braced list needs. They stand for a
    // variable that is unset, relative and empty, and each must lead to the folder under HOME.
    for (const char* dataHome : {static_cast<const char*>(nullptr), "relative/xdg", ""}) {
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        if (dataHome) setenv("XDG_DATA_HOME", dataHome, 1); else unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(EnterDataFolder(Install("usr", "share/games/quorvane").c_str()), 1);
        EXPECT_EQ(Here(), root + "/home/.local/share/quorvane");
        EXPECT_TRUE(IsFolder(root + "/home/.local/share/quorvane/screenshots"));
        EXPECT_FALSE(IsFolder(root + "/work/relative"));
    }
}

// A moved installation: the old link is re-pointed at the data beside the program now.
TEST_F(DataFolder, LinkToAnotherInstallationIsReplaced) {
    ASSERT_EQ(EnterDataFolder(Install("old", "share/games/quorvane").c_str()), 1);
    ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    // The user folder's link now points at nothing, as after an installation has been moved.
    ASSERT_EQ(std::system(("rm -rf '" + root + "/old'").c_str()), 0);
    EXPECT_EQ(EnterDataFolder(Install("new", "share/games/quorvane").c_str()), 1);
    EXPECT_EQ(LinkTarget(root + "/xdg/quorvane/data"), root + "/new/share/games/quorvane");
}

TEST_F(DataFolder, UsersOwnDataFolderIsKept) {
    MakeFolder(root + "/xdg/quorvane/data");
    EXPECT_EQ(EnterDataFolder(Install("usr", "share/games/quorvane").c_str()), 1);
    // An empty target together with an existing folder shows that data is still a real folder and
    // was not turned into a link.
    EXPECT_EQ(LinkTarget(root + "/xdg/quorvane/data"), "");
    EXPECT_TRUE(IsFolder(root + "/xdg/quorvane/data"));
    EXPECT_EQ(Here(), root + "/xdg/quorvane");
}

TEST_F(DataFolder, NoInstallationNamesEveryFolderSearched) {
    MakeFolder(root + "/bare/bin");
    Touch(root + "/bare/bin/quorvane");
    EXPECT_EQ(EnterDataFolder((root + "/bare/bin/quorvane").c_str()), 0);
    // On failure the working directory stays as it was, and no user folder is made: the search
    // comes before anything is created.
    EXPECT_EQ(Here(), root + "/work");
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].title, "FATAL ERROR");
    EXPECT_EQ(VirtualMessageBoxes()[0].text,
              "The game's data cannot be found. Folders searched:\n"
              "  data (in the working directory)\n"
              "  " + root + "/bare/bin/data\n"
              "  " + root + "/bare/bin/../share/games/quorvane\n"
              "  " + root + "/bare/bin/../share/quorvane\n"
              "Program will now end.");
    EXPECT_FALSE(IsFolder(root + "/xdg/quorvane"));
}

TEST_F(DataFolder, UserFolderThatCannotBeMadeIsFatal) {
    // No folder can be made below a plain file, whatever rights the user running the test has.
    Touch(root + "/xdg");  // a file where the data home should be
    EXPECT_EQ(EnterDataFolder(Install("usr", "share/games/quorvane").c_str()), 0);
    ASSERT_EQ(VirtualMessageBoxes().size(), 1u);
    EXPECT_EQ(VirtualMessageBoxes()[0].text,
              "The folder for the game's files cannot be made:\n  " + root + "/xdg/quorvane\nProgram will now end.");
    EXPECT_EQ(Here(), root + "/work");
}

}  // namespace
