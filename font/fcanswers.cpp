// fontconfig's answers in the cache folder: their key, the state they hold for, their files.

#include "fcanswers.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "cachefiles.h"
#include "checksum.h"
#include "font/files.h"
#include "font/fontfiles.h"

namespace font {
namespace {

constexpr char kMagic[8] = {'c', 'h', 'a', 'r', 'p', 'i', 'c', 'F'};
// The most bytes an answer file may have: the fallbacks' coverage of a few hundred faces.
constexpr std::size_t kMostBytes = std::size_t{64} << 20;
// Changed in the last seconds, a folder or file is too new to be trusted unchanged by its state.
constexpr std::time_t kSettledSeconds = 2;
// The most answers kept: each pattern asked for is one, so a run over many patterns (a script,
// --preview) would otherwise fill the cache folder without end.
constexpr std::size_t kMostAnswers = 64;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A path's state as stat sees it (following links): its device, inode, type, size and times;
// "missing" when it is not there (or cannot be looked at).
std::string stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    const std::uint64_t words[] = {static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino),
                                   static_cast<std::uint64_t>(st.st_mode),
                                   static_cast<std::uint64_t>(st.st_size),
                                   static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                   static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_sec),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_nsec)};
    return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

// Whether `path` was last changed long enough ago that a change made after its state was taken
// shows in its modification time: the kernel stamps files with a coarse clock, and a change in
// the same tick as the one before leaves the time as it was.
bool settled(const std::string& path, std::time_t now) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec + kSettledSeconds < now;
}

// Where this key's answer is kept: beside the glyph cache, named by the key's checksum.
std::string answerFile(const std::string& key) {
    const std::string glyphs = defaultCacheFile();
    if (glyphs.empty()) return {};
    char name[40];
    std::snprintf(name, sizeof name, "fontconfig-%016llx.bin",
                  static_cast<unsigned long long>(cacheChecksum(key)));
    return joined(splitPath(glyphs).folder, name);
}

// Removes the answers of `folder` written longest ago, but for the newest `keep`.
void pruneAnswers(const std::string& folder, std::size_t keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> answers;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("fontconfig-", 0) != 0 || !name.ends_with(".bin")) continue;
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(it->path(), timeError);
        if (!timeError) answers.emplace_back(written, it->path());
    }
    if (answers.size() <= keep) return;
    std::sort(answers.begin(), answers.end());
    for (std::size_t i = 0; i + keep < answers.size(); ++i) fs::remove(answers[i].second, error);
}

// The places fontconfig reads a configuration or fonts from by default, there or not: a file
// or folder made there later changes the answers.
std::vector<std::string> usualPlaces() {
    std::vector<std::string> places;
    const std::string file = env("FONTCONFIG_FILE");
    places.push_back(!file.empty() && file[0] == '/' ? file : "/etc/fonts/fonts.conf");
    places.insert(places.end(), {"/etc/fonts", "/etc/fonts/conf.d"});
    const std::string home = env("HOME");
    const std::string config = !env("XDG_CONFIG_HOME").empty() ? env("XDG_CONFIG_HOME")
                               : !home.empty()                 ? home + "/.config"
                                                               : "";
    const std::string data = !env("XDG_DATA_HOME").empty() ? env("XDG_DATA_HOME")
                             : !home.empty()               ? home + "/.local/share"
                                                           : "";
    if (!config.empty())
        places.insert(places.end(), {config + "/fontconfig", config + "/fontconfig/fonts.conf",
                                     config + "/fontconfig/conf.d"});
    if (!data.empty()) places.push_back(data + "/fonts");
    if (!home.empty())
        places.insert(places.end(),
                      {home + "/.fonts.conf", home + "/.fonts.conf.d", home + "/.fonts"});
    return places;
}

void addAll(FcStrList* list, std::set<std::string>& to, bool withFolder) {
    if (!list) return;
    while (FcChar8* s = FcStrListNext(list)) {
        const std::string path = reinterpret_cast<const char*>(s);
        to.insert(path);
        if (withFolder && path.find('/') != std::string::npos) to.insert(splitPath(path).folder);
    }
    FcStrListDone(list);
}

}  // namespace

void AnswerWriter::put(std::uint64_t value) {
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AnswerWriter::put(std::string_view bytes) {
    put(static_cast<std::uint64_t>(bytes.size()));
    m_bytes.append(bytes);
}

bool AnswerReader::get(std::uint64_t& value) {
    if (m_rest.size() < sizeof value) return false;
    std::memcpy(&value, m_rest.data(), sizeof value);
    m_rest.remove_prefix(sizeof value);
    return true;
}

bool AnswerReader::get(std::string& bytes) {
    std::uint64_t size = 0;
    if (!get(size) || size > m_rest.size()) return false;
    bytes.assign(m_rest.data(), static_cast<std::size_t>(size));
    m_rest.remove_prefix(static_cast<std::size_t>(size));
    return true;
}

std::string answerKey(std::string_view request) {
    AnswerWriter key;
    key.put(std::string_view("fontconfig answers 1, fontconfig " + std::to_string(FC_VERSION)));
    key.put(request);
    // What fontconfig reads from the environment: where its configuration is, the user's
    // folders, and the languages that order the fallbacks.
    for (const char* name :
         {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
          "XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        key.put(std::string_view(v ? "set" : "unset"));
        key.put(std::string_view(v ? v : ""));
    }
    return key.bytes();
}

std::optional<std::string> loadAnswer(const std::string& key) {
    const std::string path = answerFile(key);
    if (path.empty()) return std::nullopt;
    const std::optional<std::string> contents = readOwnFile(path, kMostBytes, nullptr);
    if (!contents || contents->size() < sizeof kMagic + 8 ||
        std::memcmp(contents->data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    std::uint64_t sum = 0;
    std::memcpy(&sum, contents->data() + sizeof kMagic, sizeof sum);
    const std::string_view checked = std::string_view(*contents).substr(sizeof kMagic + 8);
    if (sum != cacheChecksum(checked)) return std::nullopt;
    AnswerReader in(checked);
    std::string storedKey, answer, place, state;
    std::uint64_t places = 0;
    if (!in.get(storedKey) || storedKey != key || !in.get(places)) return std::nullopt;
    for (std::uint64_t i = 0; i < places; ++i)
        if (!in.get(place) || !in.get(state) || stateOf(place) != state) return std::nullopt;
    if (!in.get(answer) || !in.atEnd()) return std::nullopt;
    return answer;
}

void storeAnswer(const std::string& key, const std::string& answer,
                 const std::vector<std::string>& files) {
    const std::string path = answerFile(key);
    if (path.empty()) return;
    std::set<std::string> places(files.begin(), files.end());
    for (std::string& p : usualPlaces()) places.insert(std::move(p));
    addAll(FcConfigGetConfigFiles(nullptr), places, true);
    addAll(FcConfigGetConfigDirs(nullptr), places, false);
    addAll(FcConfigGetFontDirs(nullptr), places, false);
    const std::time_t now = std::time(nullptr);
    for (const std::string& p : places)
        if (!settled(p, now)) return;
    AnswerWriter out;
    out.put(key);
    out.put(static_cast<std::uint64_t>(places.size()));
    for (const std::string& p : places) {
        out.put(p);
        out.put(stateOf(p));
    }
    out.put(answer);
    std::string contents(kMagic, sizeof kMagic);
    const std::uint64_t sum = cacheChecksum(out.bytes());
    contents.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    contents += out.bytes();
    // Only a folder that was found to be this user's own is pruned.
    if (replaceOwnFile(
            path, [] { return true; }, [&] { return contents; }, nullptr))
        pruneAnswers(splitPath(path).folder, kMostAnswers);
}

}  // namespace font
