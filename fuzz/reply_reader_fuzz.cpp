// The control connection's reply reader over bytes a server might send, cut
// into reads of fuzzer-chosen sizes: bounds on lines and replies, multi-line
// replies, CR and LF anywhere.
#include "ftp/ControlChannel.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class MemoryStream : public ByteStream {
public:
    MemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Fd() const override { return -1; }
    IoResult Read(char* buffer, std::size_t size) override
    {
        if (pos_ >= size_) return {IoStatus::Closed, 0};
        // The first byte of each read gives its length (1..256).
        std::size_t n = static_cast<std::size_t>(data_[pos_++]) + 1;
        n = std::min({n, size, size_ - pos_});
        if (n == 0) return {IoStatus::Closed, 0};
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return {IoStatus::Done, n};
    }
    IoResult Write(const char*, std::size_t size) override { return {IoStatus::Done, size}; }
    void Finish() override {}
    int Release() override { return -1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t lines = 0;
    ControlChannel channel([&](FtpLogKind, const std::string&) { ++lines; });
    channel.Adopt(std::make_unique<MemoryStream>(data, size));
    const Deadline deadline(1000);
    for (int i = 0; i < 1000; ++i) {
        ControlChannel::ReadEnd end = ControlChannel::ReadEnd::Complete;
        const int code = channel.ReadReply(deadline, {}, end);
        if (code < 0 || code > 999) __builtin_trap();
        if (channel.ReplyText().size() > ControlChannel::kMaxReplyLength) __builtin_trap();
        if (end != ControlChannel::ReadEnd::Complete) break;
    }
    return 0;
}
