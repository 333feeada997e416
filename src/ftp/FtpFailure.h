// Why the last operation of an FtpSession failed, for callers that decide
// what to do next (a batch stops on Cancelled or ServerClosed, goes on after
// Refused) without reading the report texts. FTP, FTPS and SFTP share it.
#pragma once

enum class FtpFailure {
    None,         // the last operation succeeded
    NotConnected, // called while not logged in
    Refused,      // the server said no (a reply code), or nobody answered the connect
    TimedOut,     // the deadline of the operation passed
    Cancelled,    // the cancel flag stopped a transfer
    ServerClosed, // the server closed the control connection
    LocalFile,    // a local file could not be read, created, written or renamed
    Protocol,     // the server broke the protocol or a bound (bad reply, overlong line)
    Tls,          // TLS could not be set up, or the certificate was not accepted
    HostKeyUnknown, // SSH: the host's key is in no known_hosts file and was not accepted
    HostKeyChanged, // SSH: known_hosts holds another key for the host; never overridden
    AuthRefused,    // SSH: every login method was refused (the session keeps the methods offered)
};
