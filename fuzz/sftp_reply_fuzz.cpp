// What an SFTP server sends: the reply split, status, version, name lists
// with their attributes, and the owner column of the longnames.
#include "ftp/SftpWire.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    sftp::Reply reply;
    if (!sftp::ParseReply(input, reply)) return 0;
    sftp::StatusReply status;
    sftp::ParseStatus(reply.body, status);
    std::uint32_t version = 0;
    std::vector<std::pair<std::string, std::string>> extensions;
    sftp::ParseVersion(reply.body, version, extensions);
    std::vector<sftp::NameEntry> names;
    if (sftp::ParseNames(reply.body, names, 1000))
        for (const sftp::NameEntry& n : names) sftp::OwnerFromLongname(n.longname);
    sftp::OwnerFromLongname(input);
    return 0;
}
