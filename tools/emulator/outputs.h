// What the virtual registrar leaves for a person or a test to read:
//  - PaperTape: the printed paper as UTF-8 lines, kept in memory and optionally written through
//    to a file or stdout (flushed per line). Things that are not text are marked lines:
//    "[[QR <data>]]", "[[CUT partial]]", "[[CUT full]]".
//  - FiscalJournal: one JSON line per document, kept in memory and appended to a file, flushed
//    per document, so nothing is lost when the process is killed.
//  - EventLog: the emulator's own log (connections, refusals with their reason, faults applied).
// Each is safe to read from another thread while the register writes.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace emulator {

// Lines kept in memory, optionally mirrored to a stream.
class LineSink {
public:
    LineSink() = default;
    ~LineSink();
    LineSink(const LineSink &) = delete;
    LineSink &operator=(const LineSink &) = delete;

    // path "-" is stdout, "" keeps the lines in memory only; append adds to an existing file.
    bool Open(const std::string &path, bool append, std::string *error = nullptr);
    void Close();
    // Mirrors the lines to an open stream the sink does not own (stderr, say).
    void UseStream(std::FILE *stream);
    void Add(std::string line);
    std::vector<std::string> Lines() const;
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex mu_;
    std::vector<std::string> lines_;
    std::FILE *file_ = nullptr;
    bool ownsFile_ = false;
};

class PaperTape : public LineSink {
public:
    void Text(std::string utf8) { Add(std::move(utf8)); }
    void Qr(const std::string &data) { Add("[[QR " + data + "]]"); }
    void Cut(bool full) { Add(full ? "[[CUT full]]" : "[[CUT partial]]"); }
};

class FiscalJournal : public LineSink {};

class EventLog : public LineSink {};

// Layout of printed lines, counted in characters of UTF-8 text.
std::string TwoColumns(const std::string &left, const std::string &right, std::size_t width);
std::string Centered(const std::string &text, std::size_t width);
// A text broken into lines of at most width characters (an empty text gives one empty line).
std::vector<std::string> Wrap(const std::string &text, std::size_t width);

}  // namespace emulator
