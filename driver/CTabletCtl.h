// tabletctl: the driver's command-line client.
#pragma once

#include "driver/CDriverConnection.h"
#include "driver/CSettingsStore.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

/// Runs one tabletctl command line: get, set, get-default, create and delete along a key
/// path, tree, save, and tool (moving the simulated tool). Exit status 0 on success, 1 when the
/// driver refuses a request, 2 for a bad command line, 3 when no driver answers.
class CTabletCtl
{
public:
    CTabletCtl(std::ostream& out, std::ostream& err) : mOut(out), mErr(err) {}
    int Run(const std::vector<std::string>& args);

    static const char* ResultText(OSErr16 result);

private:
    int Usage(const std::string& problem);
    bool Connect();
    OSErr16 Request(std::uint32_t command, const OBJECT_KEY* keys,
                    std::vector<std::uint8_t>& value);
    bool Describe(const OBJECT_KEY* keys, SValueInfo& info, OSErr16& result);
    int Fail(const std::string& what, OSErr16 result);
    int ValueCommand(const std::string& command, const std::vector<std::string>& args);
    int Tree();
    int Tool(const std::vector<std::string>& args);

    /// Reads a number at a path; 0 and false when it cannot be read.
    bool ReadNumber(std::initializer_list<OBJECT_KEY> path, std::size_t size, std::uint64_t& value);
    bool ReadText(std::initializer_list<OBJECT_KEY> path, std::string& text);

    std::ostream& mOut;
    std::ostream& mErr;
    std::string mPortDir;
    std::string mPortName;
    bool mHex = false;
    std::unique_ptr<CDriverConnection> mpConnection;
};
