#pragma once

#include <string>

class CFtp;

// Finds the password of one run for a site, in this order, without changing the document:
// the first line of `passwordFile`; the document's own; VELTRANE_PASSWORD_<NAME> (NAME the
// document's file name without ".vlt", upper case, other characters than letters and digits
// as "_"); VELTRANE_PASSWORD; the desktop keyring; ~/.netrc. When none has it, the logon asks
// on the terminal. False with `error` when the password file cannot be read.
bool ChooseRunPassword(CFtp& site, const std::string& document, const std::string& passwordFile,
                       std::string& error);

// "VELTRANE_PASSWORD_MY_SITE" for ".../my-site.vlt".
std::string SitePasswordVariable(const std::string& document);
