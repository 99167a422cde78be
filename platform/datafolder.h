// Where the game's files are. The game reads "data/..." and writes "screenshots/" relative to the
// working directory. When the working directory holds no data folder (an installed copy started from
// a menu or from a shell anywhere), the game works in a per-user folder under the XDG data home
// instead: the folder and its screenshots/ subfolder are made, "data" there links to the installed
// data, found relative to the program's own location, and the working directory moves there.
#pragma once

// Looks for "data" in the working directory, then enters the per-user folder; programPath is the
// program's own file ("/proc/self/exe"). Returns 1 when the working directory now holds the data;
// 0 after a "FATAL ERROR" box that names the folders searched or the folder that could not be made.
int EnterDataFolder(const char* programPath);
