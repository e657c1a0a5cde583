#pragma once

// Placeholder while the libcurl connection is written.
class FtpConnection {};
