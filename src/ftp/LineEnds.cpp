/*
 * Converts text between local LF line ends and the wire's CR LF, one block at a time. Each
 * converter remembers the last CR it saw, so a pair split across two blocks is converted only
 * once.
 */
#include "ftp/LineEnds.h"

void ToWireLineEnds::Convert(std::string_view in, std::string& out)
{
    for (char c : in) {
        if (c == '\n' && !lastWasCr_) out.push_back('\r');
        out.push_back(c);
        lastWasCr_ = c == '\r';
    }
}

void FromWireLineEnds::Convert(std::string_view in, std::string& out)
{
    for (char c : in) {
        if (pendingCr_) {
            pendingCr_ = false;
            if (c != '\n') out.push_back('\r');
        }
        if (c == '\r')
            pendingCr_ = true;
        else
            out.push_back(c);
    }
}

void FromWireLineEnds::Finish(std::string& out)
{
    if (pendingCr_) out.push_back('\r');
    pendingCr_ = false;
}
