// charpic-cli when things go wrong around it, as whole processes: its standard input, its
// output, its file descriptors and its glyph cache file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "glyphcache.h"
#include "process.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::readFile;

// A run of charpic-cli: its standard input is `stdinFd` (or a pipe, fed with feed()), its
// standard output a pipe that is read as the run goes, its errors a file.
class CliRun {
public:
    struct Setup {
        std::vector<std::string> args;
        fs::path cacheHome;
        int stdinFd = -1;  // -1: a pipe
        bool nonBlockingStdout = false;
        std::optional<rlim_t> fileLimit;
        std::optional<rlim_t> memoryLimit;
        std::optional<rlim_t> fileSizeLimit;  // in bytes
        fs::path stdoutFile;                  // empty: a pipe
        std::optional<int> closedFd;          // a standard descriptor closed before the run
    };

    CliRun(const Setup& setup, const fs::path& errFile) : m_errFile(errFile) {
        int in[2] = {-1, -1}, out[2];
        if (setup.stdinFd < 0) {
            EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        }
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        if (setup.nonBlockingStdout) ::fcntl(out[1], F_SETFL, O_NONBLOCK);
        std::vector<char*> argv{const_cast<char*>(CHARPIC_CLI)};
        for (const std::string& a : setup.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(setup.stdinFd < 0 ? in[0] : setup.stdinFd, 0);
            ::dup2(setup.stdoutFile.empty()
                       ? out[1]
                       : ::open(setup.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                   1);
            ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // Only the three standard descriptors, as from a shell: whatever the test runner
            // left open would count against the file limit.
            ::close_range(3, ~0U, 0);
            ::setenv("XDG_CACHE_HOME", setup.cacheHome.c_str(), 1);
            if (setup.fileLimit) {
                const rlimit l{*setup.fileLimit, *setup.fileLimit};
                ::setrlimit(RLIMIT_NOFILE, &l);
            }
            if (setup.memoryLimit) {
                const rlimit l{*setup.memoryLimit, *setup.memoryLimit};
                ::setrlimit(RLIMIT_AS, &l);
            }
            if (setup.fileSizeLimit) {
                const rlimit l{*setup.fileSizeLimit, *setup.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &l);
            }
            if (setup.closedFd) ::close(*setup.closedFd);
            ::execv(CHARPIC_CLI, argv.data());
            ::_exit(127);
        }
        if (setup.stdinFd < 0) {
            ::close(in[0]);
            m_in = in[1];
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~CliRun() {
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0) ::close(m_in);
        ::close(m_out);
    }

    pid_t pid() const { return m_pid; }
    void feed(const std::string& text) {
        ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void endInput() {
        ::close(m_in);
        m_in = -1;
    }
    // Reads the output until it holds `bytes` more bytes, or 10 s have passed.
    void readOutput(std::size_t bytes) {
        const std::size_t goal = m_output.size() + bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_output.size() < goal && std::chrono::steady_clock::now() < deadline)
            if (!readSome(100)) break;
    }
    // Reads all of the output, slowly when asked to, and waits for the end (`limit` at most,
    // then the run is killed); gives the exit status, or 128 + the signal that ended it.
    int finish(std::chrono::milliseconds pause = {},
               std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (pause.count()) std::this_thread::sleep_for(pause);
            if (!readSome(100)) break;
        }
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ended == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            ADD_FAILURE() << "charpic-cli did not end";
        }
        m_waited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& output() const { return m_output; }
    std::string errors() const { return readFile(m_errFile); }

private:
    // Reads what is there within `ms` milliseconds; false at the end of the output.
    bool readSome(int ms) {
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buffer[1 << 16];
        const ssize_t n = ::read(m_out, buffer, std::min<std::size_t>(sizeof buffer, 4096));
        if (n <= 0) return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    fs::path m_errFile;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_waited = false;
    std::string m_output;
};

class CliFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (fs::temp_directory_path() / "charpic-cli-faults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        m_dir = dir;
        m_cache = m_dir / "cache" / "charpic" / "glyphs.bin";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CliRun::Setup setup(std::vector<std::string> args = {"-c", "#"}) const {
        return {.args = std::move(args), .cacheHome = m_dir / "cache"};
    }
    // The output of a run that nothing disturbs, with a cache of its own.
    std::string expected(const std::string& input, std::vector<std::string> args = {"-c", "#"}) {
        CliRun::Setup s = setup(std::move(args));
        s.cacheHome = m_dir / "reference";
        CliRun run(s, m_dir / "reference.err");
        run.feed(input);
        run.endInput();
        EXPECT_EQ(run.finish(), 0);
        return run.output();
    }
    // Makes the glyph cache file, by a run.
    void makeCache() {
        CliRun run(setup(), m_dir / "make.err");
        run.feed("A\n");
        run.endInput();
        ASSERT_EQ(run.finish(), 0);
        ASSERT_TRUE(fs::is_regular_file(m_cache));
    }

    fs::path m_dir;
    fs::path m_cache;
};

TEST_F(CliFaultsTest, StandardInputThatCannotBeReadOrHeldIsTold) {
    // A directory: exit 1 and the error named (it used to end as if the input were over).
    {
        CliRun::Setup s = setup();
        s.stdinFd = ::open("/", O_RDONLY | O_DIRECTORY);
        CliRun run(s, m_dir / "err");
        ::close(s.stdinFd);
        EXPECT_EQ(run.finish(), 1);
        EXPECT_THAT(run.errors(),
                    HasSubstr("cannot read the standard input after line 0: Is a directory"))
            << run.errors();
    }
    // A line with no end in bounded memory: told while it is read, the run goes on reading it
    // (it grew to 4 GB in 10 s, holding all of it, and then ended with status 0).
    {
        CliRun::Setup s = setup();
        s.stdinFd = ::open("/dev/zero", O_RDONLY);
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer reserves terabytes of address space
        s.memoryLimit = rlim_t{256} << 20;
#endif
        CliRun run(s, m_dir / "err");
        ::close(s.stdinFd);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(::waitpid(run.pid(), nullptr, WNOHANG), 0) << "it ended by itself";
        EXPECT_THAT(run.errors(), HasSubstr("line 1 has more than 291268 bytes")) << run.errors();
        ::kill(run.pid(), SIGTERM);
        EXPECT_EQ(run.finish(), 128 + SIGTERM);
    }
    // A line too long between two: left out, the others made, exit 1.
    {
        CliRun run(setup(), m_dir / "err");
        run.feed("A\n" + std::string(300000, 'x') + "\nB\n");
        run.endInput();
        EXPECT_EQ(run.finish(), 1);
        EXPECT_EQ(run.output(), expected("A\nB\n"));
        EXPECT_THAT(run.errors(), HasSubstr("line 2 has more than")) << run.errors();
    }
}

TEST_F(CliFaultsTest, AStandardDescriptorClosedAtStartIsRefusedAndNeverReused) {
    struct Row {
        const char* name;
        int fd;
        std::vector<std::string> args;
        int status;
        const char* message;  // nullptr: none, standard errors being closed
    };
    const Row rows[] = {
        // It opened the glyph cache as its input and drew it: 49 MB of pictures, status 0.
        {"input, the pictures of its lines",
         0,
         {"-c", "#"},
         1,
         "charpic-cli: standard input is closed; give the text as arguments\n"},
        {"input, not needed for a text of arguments", 0, {"-c", "#", "A"}, 0, ""},
        {"output",
         1,
         {"-c", "#", "A"},
         1,
         "charpic-cli: standard output is closed; nothing can be written\n"},
        // It made the picture, status 0, its messages going to whatever took the number 2.
        {"errors", 2, {"-c", "#", "A"}, 1, nullptr},
    };
    makeCache();
    const std::string cache = readFile(m_cache);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CliRun::Setup s = setup(row.args);
        s.closedFd = row.fd;
        CliRun run(s, m_dir / "err");
        if (row.fd != 0) run.endInput();
        EXPECT_EQ(run.finish(), row.status) << run.errors();
        EXPECT_TRUE(run.output() == (row.status == 0 ? expected("A\n") : ""))
            << run.output().size();
        if (row.message) {
            EXPECT_EQ(run.errors(), row.message);
        }
        EXPECT_TRUE(readFile(m_cache) == cache) << "the glyph cache was written over";
    }
}

TEST_F(CliFaultsTest, OverTheFileSizeLimitTheCacheIsLeftOutAndTheOutputToldOverIt) {
    // A limit below the cache's size: it was killed by SIGXFSZ while writing the cache, with no
    // picture and half a cache left, on every run.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CliRun::Setup s = setup();
        s.fileSizeLimit = 666 * 1024;
        CliRun run(s, m_dir / "err");
        run.feed("中\n");
        run.endInput();
        EXPECT_EQ(run.finish(), 0) << run.errors();
        EXPECT_TRUE(run.output() == expected("中\n"));
        EXPECT_TRUE(fs::is_empty(m_cache.parent_path())) << "a cache or its temporary was left";
    }
    // Pictures to a file that reaches the limit: told, status 1.
    makeCache();
    CliRun::Setup s = setup();
    s.fileSizeLimit = 4096;
    s.stdoutFile = m_dir / "out";
    CliRun run(s, m_dir / "err");
    std::string input;
    for (int i = 0; i < 10; ++i) input += "ABCDEFGHIJ\n";
    run.feed(input);
    run.endInput();
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.errors(), "charpic-cli: cannot write the output: File too large\n");
    EXPECT_LE(fs::file_size(m_dir / "out"), 4096u);
}

TEST_F(CliFaultsTest, ALineCutToAWidthIsReadInBoundedMemory) {
    // 20 MB of one line, whose pieces are mostly the spaces left out at the cuts, in 16 MiB of
    // address space (it was refused as too long; held whole it takes more than 32 MiB).
    {
        std::ofstream file(m_dir / "line", std::ios::binary);
        for (int i = 0; i < 20000; ++i) file << 'a' << std::string(999, ' ');
        file << '\n';
    }
    CliRun::Setup s = setup({"-w", "80", "-c", "#"});
    s.stdinFd = ::open((m_dir / "line").c_str(), O_RDONLY);
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer reserves terabytes of address space
    s.memoryLimit = rlim_t{16} << 20;
#endif
    CliRun run(s, m_dir / "err");
    ::close(s.stdinFd);
    // 20 MB take a second or two, and several times that under the sanitizers on a busy machine.
    EXPECT_EQ(run.finish({}, std::chrono::seconds(120)), 0) << run.errors();
    const std::string a = expected("a\n");
    std::string pictures = a;
    for (int i = 1; i < 20000; ++i) pictures += "\n" + a;
    EXPECT_TRUE(run.output() == pictures) << run.output().size();
}

TEST_F(CliFaultsTest, ANonBlockingOutputIsWaitedOn) {
    std::string input;
    for (int i = 0; i < 1000; ++i) input += "line " + std::to_string(i) + " 字符图\n";
    CliRun::Setup s = setup();
    s.nonBlockingStdout = true;
    CliRun run(s, m_dir / "err");
    run.feed(input);
    run.endInput();
    // A slow reader: the pipe is full most of the time (it stopped after 64 KiB with EAGAIN).
    EXPECT_EQ(run.finish(std::chrono::milliseconds(1)), 0) << run.errors();
    EXPECT_GT(run.output().size(), std::size_t{1} << 20);
    EXPECT_TRUE(run.output() == expected(input));
}

TEST_F(CliFaultsTest, TooFewFileDescriptorsAreAMessageNotAnAbort) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own to check and report";
#endif
    const std::string input = "A 你好\n";
    // ulimit -n 4 from the start, with and without a cache (it aborted on an exception).
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "with a cache" : "without a cache");
        fs::remove_all(m_dir / "cache");
        if (cached) makeCache();
        CliRun::Setup s = setup();
        s.fileLimit = 4;
        CliRun run(s, m_dir / "err");
        run.feed(input);
        run.endInput();
        const int status = run.finish();
        if (status == 0)
            EXPECT_TRUE(run.output() == expected(input));
        else
            EXPECT_EQ(run.errors().rfind("charpic-cli: ", 0), 0u) << run.errors();
        EXPECT_LT(status, 128) << run.errors();
    }
    // None left while running, before the first double-byte line: the code page needs no
    // file, so the run either makes the picture from its glyph cache or says why it cannot.
    CliRun run(setup(), m_dir / "err");
    run.feed("A\n");
    run.readOutput(expected("A\n").size());
    const rlimit none{3, 3};
    ASSERT_EQ(::prlimit(run.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
    run.feed("你好\n");
    run.endInput();
    const int status = run.finish();
    if (status == 0)
        EXPECT_TRUE(run.output() == expected("A\n你好\n")) << run.errors();
    else
        EXPECT_EQ(run.errors().rfind("charpic-cli: ", 0), 0u) << run.errors();
    EXPECT_LT(status, 128) << run.errors();
}

TEST_F(CliFaultsTest, AFontFileThatCannotBeOpenedWhenNeededIsToldNotDrawnBlank) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own to check and report";
#endif
    // No glyph cache, so the glyphs come from the faces; the single-byte face is open once
    // "A" is drawn, and then no descriptor is left for the double-byte one.
    CliRun::Setup s = setup();
    s.cacheHome = "/dev/null";
    CliRun run(s, m_dir / "err");
    run.feed("A\n");
    run.readOutput(expected("A\n").size());
    const rlimit none{3, 3};
    ASSERT_EQ(::prlimit(run.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
    // A picture larger than the output's buffer, which is written as it is made: none of it
    // may go out before the face is known to have drawn it.
    std::string longLine;
    for (int i = 0; i < 400; ++i) longLine += "你好";
    run.feed(longLine + "\nB\n");
    run.endInput();
    EXPECT_EQ(run.finish(), 1);
    EXPECT_THAT(run.errors(), HasSubstr("charpic-cli: line 2: cannot open the font file"))
        << run.errors();
    EXPECT_TRUE(run.output() == expected("A\n")) << "a picture of blank glyphs was written";
}

TEST_F(CliFaultsTest, TheGlyphCacheChangedOrDamagedGivesTheSamePictures) {
    const std::string input = "A\n中文\n";
    const std::string reference = expected(input);
    struct Row {
        const char* name;
        std::function<void()> spoil;  // before the run
    };
    const auto patch = [this](std::uintmax_t fromEnd) {
        std::fstream f(m_cache, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(m_cache) - fromEnd));
        f.write("\xFF\xFF\xFF\xFF", 4);
    };
    const Row rows[] = {
        // Records of the right size and header: they gave wrong glyphs on every later run.
        {"a damaged double-byte record", [&] { patch(28 * 100); }},
        {"a damaged single-byte record ('A')", [&] { patch(28 * (24322 - 65)); }},
        {"a FIFO at the cache's path (it hung for good)",
         [this] {
             fs::remove(m_cache);
             ASSERT_EQ(::mkfifo(m_cache.c_str(), 0600), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_dir / "cache");
        makeCache();
        row.spoil();
        CliRun run(setup(), m_dir / "err");
        run.feed(input);
        run.endInput();
        EXPECT_EQ(run.finish(), 0) << run.errors();
        EXPECT_TRUE(run.output() == reference);
        // Made anew: a run after it takes the file, and draws the same.
        EXPECT_TRUE(fs::is_regular_file(m_cache));
        EXPECT_TRUE(expected(input) == reference);
    }

    // Cut short by another process between two lines (it died of SIGBUS).
    fs::remove_all(m_dir / "cache");
    makeCache();
    CliRun run(setup(), m_dir / "err");
    run.feed("A\n");
    run.readOutput(expected("A\n").size());
    fs::resize_file(m_cache, 100);
    run.feed("中文\n");
    run.endInput();
    EXPECT_EQ(run.finish(), 0) << run.errors();
    EXPECT_TRUE(run.output() == reference);
}

// The glyph cache of a run with "A" made a block of ink and every checksum made anew, as
// someone who could write the file could make it.
void plantBlockA(const fs::path& cache) {
    const std::string file = readFile(cache);
    // The key is the text from "format ", its length the four bytes before it.
    const std::size_t at = file.find("format ");
    ASSERT_NE(at, std::string::npos);
    std::uint32_t length = 0;
    std::memcpy(&length, file.data() + at - sizeof length, sizeof length);
    const std::string key = file.substr(at, length);
    const auto cells = font::GlyphCache::parse(file, key);
    ASSERT_TRUE(cells);
    const std::string planted = font::GlyphCache::contents(key, [&](std::size_t i) {
        font::PanelGlyph cell = *cells->glyph(i);
        if (i == 'A') cell.rows.fill(0x3F);
        return cell;
    });
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << planted;
}

TEST_F(CliFaultsTest, AGlyphCacheThatOthersMayHaveWrittenIsNotUsed) {
    const std::string reference = expected("A\n");
    const fs::path folder = m_cache.parent_path();
    struct Row {
        const char* name;
        std::function<void()> spoil;
        bool needsRoot;
        std::string warning;  // empty: the planted cache is taken
        bool fileKept;        // else made anew, for this user alone
    };
    const std::string ofFolder = "the glyph cache folder " + folder.string() + " ";
    const std::string ofFile = "the glyph cache file " + m_cache.string() + " ";
    const Row rows[] = {
        // What makes the rows below mean something: a planted cell is drawn, checksums holding.
        {"this user's own folder and file", [] {}, false, "", true},
        // They were read (and written) all the same, and "A" came out a block.
        {"a folder of another user",
         [&] {
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chown(m_cache.c_str(), 65534, 65534), 0);
         },
         true, ofFolder + "belongs to another user (uid 65534)", true},
        {"a folder that everyone may write", [&] { fs::permissions(folder, fs::perms::all); },
         false, ofFolder + "may be written by other users (mode 0777)", true},
        {"a folder that its group may write",
         [&] { fs::permissions(folder, fs::perms::group_write, fs::perm_options::add); }, false,
         ofFolder + "may be written by other users (mode 0720)", true},
        {"a file of another user", [&] { ASSERT_EQ(::chown(m_cache.c_str(), 65534, 0), 0); }, true,
         ofFile + "belongs to another user (uid 65534)", false},
        {"a file that others may write",
         [&] { fs::permissions(m_cache, fs::perms::others_write, fs::perm_options::add); }, false,
         ofFile + "may be written by other users (mode 0602)", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Another user can be made only by root; the rest holds for any user.
        if (row.needsRoot && ::geteuid() != 0) continue;
        fs::remove_all(m_dir / "cache");
        makeCache();
        plantBlockA(m_cache);
        row.spoil();
        const std::string planted = readFile(m_cache);
        CliRun run(setup(), m_dir / "err");
        run.feed("A\n");
        run.endInput();
        EXPECT_EQ(run.finish(), 0) << run.errors();
        if (row.warning.empty()) {
            EXPECT_FALSE(run.output() == reference) << "the planted cell was not taken";
            EXPECT_EQ(run.errors(), "");
            continue;
        }
        EXPECT_TRUE(run.output() == reference) << "a planted cell was drawn";
        const std::string errors = run.errors();
        EXPECT_EQ(errors.rfind("charpic-cli: warning: " + row.warning, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "said once";
        if (row.fileKept) {
            EXPECT_TRUE(readFile(m_cache) == planted) << "written into a folder not its own";
        } else {
            struct stat st {};
            ASSERT_EQ(::stat(m_cache.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            CliRun again(setup(), m_dir / "err");
            again.feed("A\n");
            again.endInput();
            EXPECT_EQ(again.finish(), 0);
            EXPECT_TRUE(again.output() == reference);
            EXPECT_EQ(again.errors(), "") << "the new file is this user's own";
        }
    }
}

TEST_F(CliFaultsTest, TheCacheFoldersAreMadeForThisUserAlone) {
    // Under a umask that lets everyone write, a new folder was made writable by everyone.
    const mode_t saved = ::umask(0);
    makeCache();
    ::umask(saved);
    for (const fs::path& p : {m_dir / "cache", m_cache.parent_path()}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(m_cache).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CliFaultsTest, TemporaryFilesOfKilledRunsAreRemovedByTheNextWrite) {
    fs::create_directories(m_cache.parent_path());
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path dead = m_cache.string() + ".tmp." + std::to_string(gone);
    const fs::path old = m_cache.string() + ".Ab12Cd";  // an earlier version's random name
    const fs::path live = m_cache.string() + ".tmp." + std::to_string(::getpid());
    for (const fs::path& p : {dead, old, live}) std::ofstream(p) << "half a cache";
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    // Killed while writing, again and again: each next run cleans up after the last.
    for (int i = 0; i < 5; ++i) {
        CliRun run(setup(), m_dir / "err");
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * i));
        ::kill(run.pid(), SIGKILL);
        run.finish();
    }
    makeCache();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_cache.parent_path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"glyphs.bin", live.filename().string()}))
        << "a file of a running writer stays";
}

}  // namespace
