// Fuzzes the command line: the input, up to its first zero byte, is the command-line text.
//
// Properties, against a plain model of the rules: the words are the runs of characters other than
// the blank, in order; each option value is the all-digit word after the first occurrence of the
// option (ignoring case) before the last word, or -1; HasOption finds a word equal to the name,
// ignoring case; after the release the list is empty (and LeakSanitizer sees every word freed).
#include <climits>
#include <string>
#include <vector>

#include "fuzz_support.h"

#include "app/startup.h"

static std::vector<std::string> ModelWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

static bool EqualIgnoringCase(const std::string& a, const char* b) {
    std::string lower;
    for (char c : a) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == b;
}

static int ModelOption(const std::vector<std::string>& words, const char* name) {
    for (size_t i = 0; i + 1 < words.size(); i++) {
        if (!EqualIgnoringCase(words[i], name)) continue;
        long long value = 0;
        for (char c : words[i + 1]) {
            if (c < '0' || c > '9') return -1;
            value = value * 10 + (c - '0');
            if (value > INT_MAX) return -1;  // too big for the 32-bit setting: as if not given
        }
        return static_cast<int>(value);
    }
    return -1;
}

static bool ModelHas(const std::vector<std::string>& words, const char* name) {
    for (const std::string& word : words) {
        if (EqualIgnoringCase(word, name)) return true;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = std::string(reinterpret_cast<const char*>(data), size).c_str();
    const std::vector<std::string> words = ModelWords(text);
    if (!text.empty()) TokeniseCommandLine(text.c_str());
    Require(CommandTokens.count == static_cast<int>(words.size()), "word count");
    for (int i = 0; i < CommandTokens.count; i++) Require(words[i] == CommandTokens.words[i], "word text");
    for (const char* option : {"-width", "-height", "-bpp"}) {
        Require(GetIntOption(option) == ModelOption(words, option), "option value");
    }
    Require(HasOption("-window") == ModelHas(words, "-window"), "-window found");
    ReleaseStartupData();
    Require(CommandTokens.count == 0 && CommandTokens.words == nullptr, "list released");
    return 0;
}
