/*
 * Forks a child that runs the given work and sends the result back through a pipe as a three-word
 * header, the message text and the result words. The parent reads until the pipe closes or the
 * deadline passes, then reaps the child and checks the reply's sizes before it unpacks anything. A
 * crash, a timeout or a malformed reply thus all end as false with a message.
 */
#include "Platform/D3D9/IsolatedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace d3d9gl {

namespace {

// Results larger than this are no shader; the bound keeps a confused child
// from making the parent allocate without end.
constexpr std::uint32_t kMaxWords = 16u << 20;
// The child cuts its text to this size and the parent refuses more, so both sides must use the
// same bound.
constexpr std::uint32_t kMaxMessage = 1u << 20;

// A write to a pipe may take only part of the data or be interrupted by a signal, hence the loop.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads everything the child writes until it closes the pipe, or the deadline passes.
bool ReadAll(int fd, std::string* out, std::chrono::steady_clock::time_point deadline) {
    char buffer[65536];
    while (true) {
        // The time left is worked out anew on each pass, so a child that trickles out data cannot
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Zero bytes means that the write end is closed, which is why the parent closes its own
        // copy before reading.
        if (n == 0) return true;
        // The 16 spare bytes leave room for the 12-byte header.
        if (out->size() + static_cast<std::size_t>(n) > (kMaxWords * 4u + kMaxMessage + 16u)) return false;
        out->append(buffer, static_cast<std::size_t>(n));
    }
}

std::uint32_t U32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

}  // namespace

bool RunIsolated(const IsolatedWork& work, std::vector<std::uint32_t>* words, std::string* messages,
                 int timeoutMs) {
    int fds[2];
    if (::pipe(fds) != 0) {
        *messages = "ERROR: the shader compiler could not be started\n";
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *messages = "ERROR: the shader compiler could not be started\n";
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::vector<std::uint32_t> out;
        std::string text;
        const std::uint32_t ok = work(&out, &text) ? 1 : 0;
        if (text.size() > kMaxMessage) text.resize(kMaxMessage);
        const std::uint32_t header[3] = {ok, static_cast<std::uint32_t>(text.size()),
                                         static_cast<std::uint32_t>(out.size())};
        // The order is part of the format: the parent finds the words by skipping the header and
        // textSize bytes.
        const bool sent = WriteAll(fds[1], header, sizeof header) &&
                          WriteAll(fds[1], text.data(), text.size()) &&
                          WriteAll(fds[1], out.data(), out.size() * 4);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string reply;
    // Reading comes before waitpid because a pipe holds only a limited amount: a child with a
    // large result would block in write while the parent waited for its exit.
    const bool complete =
        ReadAll(fds[0], &reply, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
    ::close(fds[0]);
    if (!complete) ::kill(child, SIGKILL);
    int status = 0;
    // The wait also follows a kill, so that no zombie is left behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!complete || !exited || reply.size() < 12) {
        *messages = complete ? "ERROR: the shader compiler failed on this text\n"
                             : "ERROR: the shader compiler did not finish\n";
        return false;
    }
    const std::uint32_t ok = U32(reply, 0);
    const std::uint32_t textSize = U32(reply, 4);
    const std::uint32_t wordCount = U32(reply, 8);
    // The length must match exactly: 5 bytes of text and 3 words make 12 + 5 + 12 = 29 bytes.
    if (textSize > kMaxMessage || wordCount > kMaxWords ||
        reply.size() != 12u + textSize + static_cast<std::size_t>(wordCount) * 4u) {
        *messages = "ERROR: the shader compiler failed on this text\n";
        return false;
    }
    *messages = reply.substr(12, textSize);
    words->resize(wordCount);
    if (wordCount > 0) std::memcpy(words->data(), reply.data() + 12 + textSize, wordCount * 4u);
    // Words and messages are filled in even when the work itself reported failure.
    return ok == 1;
}

}  // namespace d3d9gl
