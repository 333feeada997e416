// Line-end conversion of ASCII-type transfers: the wire carries CR LF, local
// text files end their lines in LF. Stateful across blocks, so a CR LF split
// between two blocks is seen whole. Binary transfers never pass through here.
// Plain values; any thread.
#pragma once
#include <string>
#include <string_view>

// Local -> wire: a LF not preceded by CR becomes CR LF; CR LF stays.
class ToWireLineEnds {
public:
    void Convert(std::string_view in, std::string& out);

private:
    bool lastWasCr_ = false;
};

// Wire -> local: CR LF becomes LF; a lone CR stays.
class FromWireLineEnds {
public:
    void Convert(std::string_view in, std::string& out);
    // At the end of the data: a CR still held back is written.
    void Finish(std::string& out);

private:
    bool pendingCr_ = false;
};
