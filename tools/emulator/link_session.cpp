// The link session: frame reading and writing, transport requests and faults on demand.
#include "emulator/link_session.h"

#include "link/frame_codec.h"

namespace emulator {
namespace {

// Requests are C4 (clear buffer) and C1 (add task). Replies are A3 (cleared), A1 (task taken), A6
// (task answer) and B4 (request not understood).
constexpr std::uint8_t kClearBuffer = 0xC4, kAddTask = 0xC1;
constexpr std::uint8_t kCleared = 0xA3, kTaken = 0xA1, kAnswer = 0xA6, kInvalid = 0xB4;

const char *DecodeErrorText(linkv3::DecodeError e) {
    switch (e) {
    case linkv3::DecodeError::BadStart: return "no start byte";
    case linkv3::DecodeError::ZeroLength: return "length 0";
    case linkv3::DecodeError::BadStuffing: return "bad stuffing";
    case linkv3::DecodeError::BadChecksum: return "wrong checksum";
    default: return "?";
    }
}

// True when an add-task body carries a password in byte i: the access password, the operator
// password of a mode entry (0x56), a password written to table 3.
bool SecretInRequest(const Bytes &body, std::size_t i) {
    // An add-task body holds the task id at byte 2, the password at bytes 3 and 4, and the command
    // from byte 5. Command 0x56 also masks bytes 7..10, and 0x50 with byte 6 = 3 and byte 9 = 1
    // masks everything from byte 10.
    if (body.size() < 6 || U8(body[0]) != kAddTask) return false;
    if (i == 3 || i == 4) return true;
    const int cmd = U8(body[5]);
    if (cmd == 0x56) return i >= 7 && i <= 10;
    return cmd == 0x50 && body.size() > 9 && U8(body[6]) == 3 && U8(body[9]) == 1 && i >= 10;
}

// True for an add-task body that reads an operator password from table 3: its answer is secret.
bool ReadsPassword(const Bytes &body) {
    return body.size() > 9 && U8(body[0]) == kAddTask && U8(body[5]) == 0x46 && U8(body[6]) == 3 && U8(body[9]) == 1;
}

// The hexadecimal form of a body for the log, each password byte shown as **.
std::string MaskedHex(const Bytes &body, bool request, bool secretAnswer) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // In a secret answer (A6, task id, then the register's reply), every byte from index 4 on
        // is masked.
        const bool secret = request ? SecretInRequest(body, i) : secretAnswer && i >= 4;
        if (i) out.push_back(' ');
        out += secret ? "**" : HexText(body.substr(i, 1));
    }
    return out;
}

}  // namespace

LinkSession::LinkSession(ByteStream &stream, VirtualRegistrar &registrar, std::mutex &registrarLock,
                         FaultPlan &faults, EventLog &log, platform::Clock &clock, bool verbose,
                         std::atomic<bool> &working)
    : stream_(stream), registrar_(registrar), lock_(registrarLock), faults_(faults), log_(log), clock_(clock),
      verbose_(verbose), working_(working) {}

void LinkSession::Run(const std::atomic<bool> &stop) {
    unsigned char buf[512];
    while (!stop.load() && !closeNow_) {
        // Stop and closeNow_ are checked again after every read, and a negative count ends the
        // session.
        const long got = stream_.Read(buf, sizeof buf, 20);
        if (got < 0) return;
        working_ = got > 0;
        for (long i = 0; i < got && !closeNow_; ++i) Feed(buf[i]);
        working_ = false;
    }
}

void LinkSession::Feed(unsigned char b) {
    // A start byte never occurs stuffed, so one past a frame's header means that frame was cut
    // short: drop it and start over, as a register's receiver resynchronises.
    if (b == linkv3::kStart && decoder_.InFrame() && inFrame_ >= 4) {
        log_.Add("frame dropped: cut short by a new frame");
        decoder_.Reset();
        inFrame_ = 0;
    }
    // inFrame_ counts bytes from a start byte. The 4 covers the start byte, two length bytes and
    // the id that Send writes, so only a start byte arriving after that header drops the
    // unfinished frame.
    inFrame_ = decoder_.InFrame() || b == linkv3::kStart ? inFrame_ + 1 : 0;
    const linkv3::Decoder::Status s = decoder_.Feed(b);
    if (s != linkv3::Decoder::Status::NeedMore) inFrame_ = 0;
    if (s == linkv3::Decoder::Status::Error) {
        // Bytes that come before a start byte are only counted here. They are reported in one log
        // line when the next frame arrives.
        if (decoder_.LastError() == linkv3::DecodeError::BadStart) ++skipped_;
        else log_.Add(std::string("frame dropped: ") + DecodeErrorText(decoder_.LastError()));
        return;
    }
    if (s == linkv3::Decoder::Status::Frame) OnFrame();
}

void LinkSession::OnFrame() {
    if (skipped_) {
        log_.Add("skipped " + std::to_string(skipped_) + " bytes before a frame");
        skipped_ = 0;
    }
    // This runs before Handle, so the frame that reaches the count is never executed or answered,
    // and Run's loop ends.
    if (faults_.CloseOnFrame()) {
        log_.Add("fault: connection closed on a frame");
        closeNow_ = true;
        return;
    }
    Handle(decoder_.Id(), decoder_.Body());
}

void LinkSession::Trace(const char *dir, const Bytes &body, int command) {
    if (!verbose_) return;
    // Only frames sent with a command, which here means the A6 task answer, use the answer mask.
    // Acknowledgements are sent with -1.
    const bool request = dir[0] == '<';
    log_.Add(std::string(dir) + " " + MaskedHex(body, request, !request && command >= 0 && secretAnswer_));
}

bool LinkSession::Send(std::uint8_t id, const Bytes &body, int command) {
    Trace("->", body, command);
    std::string wire = linkv3::Build(body, id);
    // Acknowledgements pass -1, which only a fault without a command matches. A fault with a
    // command corrupts only that command's A6 answer.
    if (std::optional<Fault> f = faults_.Take(FaultKind::CorruptChecksum, command)) {
        // XOR with 0x5A always changes the correct checksum. The frame is then built by hand
        // around that bad byte.
        const std::uint8_t bad = static_cast<std::uint8_t>(linkv3::FrameCrc(id, body) ^ 0x5A);
        wire = std::string{C8(linkv3::kStart), C8(linkv3::LengthLow(body.size())), C8(linkv3::LengthHigh(body.size())), C8(id)} +
               linkv3::Stuff(body + C8(bad));
        log_.Add("fault: checksum corrupted");
    }
    return stream_.Write(wire.data(), wire.size());
}

void LinkSession::Handle(std::uint8_t id, const Bytes &body) {
    // Only an add-task body longer than five bytes has a command code; every other request meets
    // the faults as -1.
    const int command = body.size() > 5 && U8(body[0]) == kAddTask ? U8(body[5]) : -1;
    secretAnswer_ = ReadsPassword(body);
    Trace("<-", body, command);
    if (faults_.Take(FaultKind::Silent, command)) {
        log_.Add("fault: request left unanswered");
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Silent requests taken from the register become a fault for any command. The second Take
        // below already spends one of them on this request.
        if (const int n = registrar_.TakeSilentRequests(); n > 0) {
            Fault f;
            f.kind = FaultKind::Silent;
            f.count = n;
            faults_.Add(f);
        }
    }
    if (faults_.Take(FaultKind::Silent, command)) {
        log_.Add("request left unanswered after a Z report");
        return;
    }
    if (body.size() == 1 && U8(body[0]) == kClearBuffer) {
        // An interim byte from a clear-interim fault goes out before the A3, and both use the
        // request's id.
        if (std::optional<Fault> f = faults_.Take(FaultKind::ClearInterim, -1)) Send(id, Bytes(1, C8(f->code)), -1);
        Send(id, Bytes(1, C8(kCleared)), -1);
        return;
    }
    // An add-task body shorter than six bytes falls through to B4.
    if (U8(body[0]) == kAddTask && body.size() >= 6) {
        AddTask(id, body);
        return;
    }
    log_.Add("request " + HexDump(body.substr(0, 8)) + " not understood");
    Send(id, Bytes(1, C8(kInvalid)), -1);
}

void LinkSession::AddTask(std::uint8_t id, const Bytes &body) {
    const std::uint8_t tid = U8(body[2]);
    const std::string password = body.substr(3, 2);
    const Bytes command = body.substr(5);
    const int code = U8(command[0]);
    if (std::optional<Fault> f = faults_.Take(FaultKind::TaskReply, code)) {
        log_.Add("fault: task " + HexText(command.substr(0, 1)) + " answered " + HexText(Bytes(1, C8(f->code))));
        Send(id, Bytes(1, C8(f->code)), -1);
        return;
    }
    // The A1 goes out first; if it cannot be written, the command is not executed.
    if (!Send(id, Bytes{C8(kTaken), C8(tid)}, -1)) return;
    Bytes answer;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // An error fault swaps execution for the register's refusal, built under the same lock.
        if (std::optional<Fault> f = faults_.Take(FaultKind::RegistrarError, code))
            answer = registrar_.RefusalFor(command, f->code, f->extended);
        else
            answer = registrar_.Execute(command, password);
    }
    // The delay comes after execution, so the register's state has already changed while the
    // answer is held back.
    if (std::optional<Fault> f = faults_.Take(FaultKind::Delay, code)) {
        log_.Add("fault: answer delayed " + std::to_string(f->ms) + " ms");
        working_ = false;  // held back on purpose: the host is meant to wait through it
        clock_.SleepMs(f->ms);
        working_ = true;
    }
    // The A1 was already sent, so the host sees a taken task that never gets an answer.
    if (faults_.Take(FaultKind::DropAnswer, code)) {
        log_.Add("fault: answer to " + HexText(command.substr(0, 1)) + " dropped");
        return;
    }
    // The answer is sent on the async id, not the request's, as A6, task id, then the reply.
    // Passing code lets a corrupt-crc fault with a command and the password mask apply.
    Send(linkv3::kAsyncId, Bytes{C8(kAnswer), C8(tid)} + answer, code);
}

}  // namespace emulator
