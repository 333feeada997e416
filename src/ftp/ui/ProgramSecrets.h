// The program's one AccountSecrets over the desktop keyring, made on first
// use and kept for the run, so that a password remembered "for this run"
// outlives a closed FTP page. Interface thread only.
#pragma once
#include "ftp/AccountSecrets.h"

AccountSecrets& ProgramSecrets();
