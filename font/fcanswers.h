#pragma once

// fontconfig's answers kept in the cache folder, so that a short run finds its faces without
// starting fontconfig (which reads its configuration and checks the caches of every font
// folder, milliseconds): each answer with the state of what it was given from (fontconfig's
// configuration files and folders, its font folders, the places where a user's configuration
// and fonts would be, the files answered), and given again only while all of it is unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace font {

/// The fields of an answer, written in order.
class AnswerWriter {
public:
    void put(std::uint64_t value);
    void put(std::string_view bytes);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

/// The same fields read back; false once one is missing or malformed.
class AnswerReader {
public:
    explicit AnswerReader(std::string_view bytes) : m_rest(bytes) {}
    bool get(std::uint64_t& value);
    bool get(std::string& bytes);
    /// Whether every field was read.
    bool atEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

/// The key of the answer to `request`: it with the environment that fontconfig reads.
std::string answerKey(std::string_view request);
/// The answer kept under `key`, when its file is this user's own, whole, of this key, and all
/// it was given from is as it was then; nullopt otherwise.
std::optional<std::string> loadAnswer(const std::string& key);
/// Keeps `answer` under `key` with the state of fontconfig's configuration and font folders
/// (fontconfig must be started) and of `files`. Nothing is kept without a cache folder of this
/// user's own, nor while one of them was changed in the last two seconds (a change in the same
/// tick of the kernel's file clock would leave its times as they were).
void storeAnswer(const std::string& key, const std::string& answer,
                 const std::vector<std::string>& files);

}  // namespace font
