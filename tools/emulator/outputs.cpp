// The tape, journal and log sinks, and the layout helpers of printed lines.
#include "emulator/outputs.h"

#include <cerrno>
#include <cstring>

#include "emulator/charset.h"
#include "platform/files.h"

namespace emulator {

LineSink::~LineSink() { Close(); }

bool LineSink::Open(const std::string &path, bool append, std::string *error) {
    // Close takes mu_ itself, so it must run before the lock is taken here: a std::mutex locked
    // twice by one thread deadlocks.
    Close();
    std::lock_guard<std::mutex> lock(mu_);
    if (path.empty()) return true;
    if (path == "-") {
        // stdout is used but not owned, so a later Close leaves it open.
        file_ = stdout;
        return true;
    }
    file_ = platform::OpenFileStream(platform::Utf8ToWide(path), append ? "ab" : "wb");
    if (!file_) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    ownsFile_ = true;
    return true;
}

void LineSink::Close() {
    std::lock_guard<std::mutex> lock(mu_);
    // Only a file this sink opened is closed; stdout and streams given to UseStream are just
    // forgotten.
    if (file_ && ownsFile_) std::fclose(file_);
    file_ = nullptr;
    ownsFile_ = false;
}

void LineSink::UseStream(std::FILE *stream) {
    Close();
    std::lock_guard<std::mutex> lock(mu_);
    file_ = stream;
}

void LineSink::Add(std::string line) {
    std::lock_guard<std::mutex> lock(mu_);
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    // Lines are kept in memory whether or not a stream is attached, and each written line is
    // flushed at once.
    lines_.push_back(std::move(line));
}

std::vector<std::string> LineSink::Lines() const {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
}

std::size_t LineSink::Count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_.size();
}

void LineSink::Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.clear();
}

std::string TwoColumns(const std::string &left, const std::string &right, std::size_t width) {
    const std::size_t r = Utf8Length(right);
    // A right column at least as wide as the line leaves no room for the left one: only the first
    // width characters of the right column are kept.
    if (r >= width) return Utf8Prefix(right, width);
    std::string l = Utf8Prefix(left, width - r);
    // Pads the result to exactly width characters; for example, width 10 with left "Sum" and right
    // "12.00" gives "Sum  12.00".
    l.append(width - r - Utf8Length(l), ' ');
    return l + right;
}

std::string Centered(const std::string &text, std::size_t width) {
    const std::size_t n = Utf8Length(text);
    if (n >= width) return text;
    // Only leading spaces are added, half the slack rounded down: a text of 3 characters in width
    // 10 gets 3 spaces and no trailing ones.
    return std::string((width - n) / 2, ' ') + text;
}

std::vector<std::string> Wrap(const std::string &text, std::size_t width) {
    std::vector<std::string> out;
    std::string rest = text;
    // Breaks at exactly width characters, not at spaces; a zero width returns the whole text as
    // one line.
    while (Utf8Length(rest) > width && width > 0) {
        std::string head = Utf8Prefix(rest, width);
        out.push_back(head);
        rest = rest.substr(head.size());
    }
    out.push_back(rest);
    return out;
}

}  // namespace emulator
