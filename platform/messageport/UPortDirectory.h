// Where named message ports live: one socket file per port in a private directory.
#pragma once

#include <string>
#include <string_view>

/// Resolves and checks the directory that holds the message-port sockets.
class UPortDirectory
{
public:
    /// `$MESSAGE_PORT_DIR`, else `$XDG_RUNTIME_DIR`, else `/tmp/message-ports-<uid>`.
    static std::string Path();

    /// The socket file of the port named name.
    static std::string SocketPath(std::string_view name);

    /// Creates the directory with mode 0700 if needed. Fails (with a reason in error) when it
    /// cannot be made, is not a directory, belongs to another user or may be written by others.
    static bool PrepareForServing(const std::string& dir, std::string& error);

    /// Checks, for a client, that the directory is the user's own and that no one else may
    /// write to it, so that nobody else can have put a socket there. Fails with a reason.
    static bool CheckForConnecting(const std::string& dir, std::string& error);

    /// The directory part of a socket path ("." when there is none).
    static std::string DirectoryOf(const std::string& socketPath);
};
