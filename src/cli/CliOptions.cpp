// tagloom2-ftp's command line: the options, HOST or sftp:// address, and
// the command with its arguments.
#include "cli/CliCommon.h"

#include "ftp/DataAddress.h"
#include "ftp/TlsClient.h"

namespace {

// sftp://[user@]host[:port], with an optional trailing "/".
bool ParseSftpUrl(std::string text, Options& o)
{
    text.erase(0, 7);
    if (!text.empty() && text.back() == '/') text.pop_back();
    // The last '@' splits: "a@b@host" gives user "a@b" and host "host"; "@host" is refused for its
    // empty user.
    const std::size_t at = text.rfind('@');
    if (at != std::string::npos) {
        o.user = text.substr(0, at);
        text.erase(0, at + 1);
        if (o.user.empty()) return false;
    }
    // Any remaining '/' means a path was given, which is refused; a single trailing '/' was
    // removed above.
    if (text.find('/') != std::string::npos) return false;
    // Reset from the FTP default of 21 before the address is split.
    o.port = 0;
    return SplitHostPort(text, o.host, o.port);
}

int ParsePositive(const std::string& text, int limit, const char* what)
{
    // At most 9 digits keeps stoi within int: 999999999 fits, so no overflow can be thrown; signs,
    // blanks and empty text are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{std::string("bad ") + what + ": " + text};
    const int value = std::stoi(text);
    // Zero and values over the limit are refused: "--parallel 5" throws, as the limit there is 4.
    if (value <= 0 || value > limit) throw UsageError{std::string("bad ") + what + ": " + text};
    return value;
}

} // namespace

const char* const kUsage =
    "usage: tagloom2-ftp [--active] [--user NAME] [--password-env VAR] [--type binary|ascii|auto]\n"
    "                    [--timeout SECONDS] [--tls] [--ca-file FILE] [--pin sha256:HEX]\n"
    "                    HOST[:PORT] COMMAND [ARG...]\n"
    "       tagloom2-ftp [--user NAME] [--password-env VAR] [--identity FILE] [--passphrase-env VAR]\n"
    "                    [--accept-new-host-key] [--parallel N] [--timeout SECONDS]\n"
    "                    sftp://[USER@]HOST[:PORT] COMMAND [ARG...]\n"
    "       tagloom2-ftp [--ini FILE] --account NAME [--password-env VAR] [--passphrase-env VAR]\n"
    "                    [--accept-new-host-key] [--type ...] [--timeout SECONDS] COMMAND [ARG...]\n"
    "HOST: a name, an IPv4 address, an IPv6 address, or [IPv6]:PORT\n"
    "--account: the server, protocol, port, user, key file, trusted certificate and remote\n"
    "  initial folder of a stored account, its password and passphrase from the desktop keyring;\n"
    "  publish without folders uses the account's initial folders\n"
    "commands:\n"
    "  pwd\n"
    "  ls [DIR]\n"
    "  get REMOTE LOCAL\n"
    "  put [--resume] LOCAL [REMOTE]\n"
    "  getdir REMOTE_DIR LOCAL_DIR\n"
    "  putdir LOCAL_DIR REMOTE_DIR\n"
    "  mkdir DIR\n"
    "  rename OLD NEW\n"
    "  rm FILE\n"
    "  rmdir [-r] DIR\n"
    "  chmod MODE NAME\n"
    "  mirror [--delete] [--dry-run] LOCAL_DIR REMOTE_DIR\n"
    "  publish [--dry-run] [--delete] [--force] [--exclude-from FILE] LOCAL_DIR REMOTE_DIR\n";


Options ParseOptions(int argc, char** argv)
{
    Options o;
    int i = 1;
    // Moves i onto the option's value, so the loop's ++i then skips past it.
    auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= argc) throw UsageError{option + " needs a value"};
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options end at the first word not starting with "--"; a bare "--" is taken as an unknown
        // option.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) break;
        if (arg == "--active") {
            o.active = true;
        } else if (arg == "--user") {
            o.user = value(arg);
        } else if (arg == "--password-env") {
            o.passwordVariable = value(arg);
        } else if (arg == "--type") {
            const std::string type = value(arg);
            if (type == "binary") o.type = TypeMode::Binary;
            else if (type == "ascii") o.type = TypeMode::Ascii;
            else if (type == "auto") o.type = TypeMode::Auto;
            else throw UsageError{"bad --type: " + type};
        } else if (arg == "--timeout") {
            o.timeoutSeconds = ParsePositive(value(arg), 86400, "--timeout");
        } else if (arg == "--tls") {
            o.tls = true;
        } else if (arg == "--ca-file") {
            o.caFile = value(arg);
        } else if (arg == "--identity") {
            o.identity = value(arg);
        } else if (arg == "--passphrase-env") {
            o.passphraseVariable = value(arg);
        } else if (arg == "--accept-new-host-key") {
            o.acceptNewHostKey = true;
        } else if (arg == "--parallel") {
            o.parallel = ParsePositive(value(arg), 4, "--parallel (1 to 4)");
        } else if (arg == "--account") {
            o.account = value(arg);
            if (o.account.empty()) throw UsageError{"--account needs a NAME"};
        } else if (arg == "--ini") {
            o.iniFile = value(arg);
        } else if (arg == "--pin") {
            const std::string pin = value(arg);
            // An empty normalised pin marks the text as invalid.
            o.pin = NormaliseTlsPin(pin);
            if (o.pin.empty()) throw UsageError{"bad --pin (sha256: and 64 hex digits): " + pin};
        } else {
            throw UsageError{"unknown option: " + arg};
        }
    }
    // With --account no HOST is read, and the checks after the address below are not made here.
    if (!o.account.empty()) {
        // The account names the server, the protocol, the login and the key.
        if (!o.user.empty() || o.tls || o.active || !o.identity.empty() || !o.caFile.empty() || !o.pin.empty())
            throw UsageError{"--user, --tls, --active, --identity, --ca-file and --pin come from the account"};
        // The same as i >= argc: no word left for COMMAND.
        if (i + 1 > argc) throw UsageError{"COMMAND is required"};
        o.command = argv[i++];
        for (; i < argc; ++i) o.args.emplace_back(argv[i]);
        return o;
    }
    if (!o.iniFile.empty()) throw UsageError{"--ini needs --account"};
    if (i + 2 > argc) throw UsageError{"HOST and COMMAND are required"};
    const std::string where = argv[i++];
    if (where.rfind("sftp://", 0) == 0) {
        o.sftp = true;
        // Saved because ParseSftpUrl overwrites o.user when the address has USER@.
        const std::string urlUser = o.user;
        if (!ParseSftpUrl(where, o)) throw UsageError{"bad sftp://[USER@]HOST[:PORT]: " + where};
        if (!urlUser.empty()) o.user = urlUser; // --user wins over the address
    } else if (!SplitHostPort(where, o.host, o.port)) {
        throw UsageError{"bad HOST[:PORT]: " + where};
    }
    o.command = argv[i++];
    for (; i < argc; ++i) o.args.emplace_back(argv[i]);
    // SFTP takes the user from the address, ~/.ssh/config or the login.
    if (!o.sftp && !o.passwordVariable.empty() && o.user.empty()) throw UsageError{"--password-env needs --user"};
    if ((!o.caFile.empty() || !o.pin.empty()) && !o.tls) throw UsageError{"--ca-file and --pin need --tls"};
    if (o.sftp && (o.tls || o.active)) throw UsageError{"--tls and --active are for FTP"};
    // SFTP-only options are refused for FTP so they are never silently ignored.
    if (!o.sftp && (!o.identity.empty() || !o.passphraseVariable.empty() || o.acceptNewHostKey))
        throw UsageError{"--identity, --passphrase-env and --accept-new-host-key are for sftp://"};
    return o;
}

// Both bounds are inclusive.
void RequireArgs(const Options& o, std::size_t least, std::size_t most)
{
    if (o.args.size() < least || o.args.size() > most)
        throw UsageError{"wrong number of arguments for " + o.command};
}

void CheckArity(const Options& o)
{
    struct Arity {
        const char* name;
        std::size_t least;
        std::size_t most;
    };
    // Counts include option words: put's 3 is --resume LOCAL REMOTE, mirror's 4 is its two flags
    // and two folders, publish's 7 is three flags, --exclude-from FILE and two folders. Which
    // options are valid is checked later by the command itself.
    static constexpr Arity kArity[] = {
        {"pwd", 0, 0}, {"ls", 0, 1}, {"get", 2, 2}, {"put", 1, 3}, {"getdir", 2, 2}, {"putdir", 2, 2},
        {"mkdir", 1, 1}, {"rename", 2, 2}, {"rm", 1, 1}, {"rmdir", 1, 2}, {"chmod", 2, 2}, {"mirror", 2, 4},
        {"publish", 2, 7},
    };
    for (const Arity& a : kArity) {
        if (o.command != a.name) continue;
        RequireArgs(o, a.least, a.most);
        // With two arguments the first must be "-r"; Run then treats the last as the folder.
        if (o.command == "rmdir" && o.args.size() == 2 && o.args[0] != "-r") throw UsageError{"rmdir [-r] DIR"};
        // One to four octal digits, such as 644 or 2755, so that Run's base-8 stoul cannot fail.
        if (o.command == "chmod"
            && (o.args[0].empty() || o.args[0].size() > 4 || o.args[0].find_first_not_of("01234567") != std::string::npos))
            throw UsageError{"MODE must be octal digits, e.g. 644"};
        return;
    }
    // Reached only when the command matches no entry in the table.
    throw UsageError{"unknown command: " + o.command};
}

