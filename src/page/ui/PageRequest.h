// The request a new page consumes while it initialises: the application
// object sets it before asking the main frame for a page (new page, open a
// file, the FTP page, the names of the command line).
#pragma once

enum PendingOpenCode {
    StartupPage = 0,
    NewPage = 1,
    OpenFile = 2,
    FtpPage = 3,
    FromCommandLine = 5,
};
