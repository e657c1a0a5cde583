#pragma once

#include <string>
#include <string_view>

// The name a file travels under until it is known to be whole: ".veltrane-<pid>-<n>.part",
// unique within this process. Uploads and downloads both use it, so a killed run's leftovers
// are recognised on either side.
std::string TransferTempName();
// Whether `name` has that form; `pid` gets the process that made it.
bool IsTransferTempName(std::string_view name, long* pid = nullptr);
