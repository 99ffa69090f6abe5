// Test helpers: a private port directory, and a message-port server on a background thread.
#pragma once

#include "platform/messageport/CMessagePortServer.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

/// A fresh temporary directory that MESSAGE_PORT_DIR points at while the object lives.
class CTempPortDirectory
{
public:
    CTempPortDirectory()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "penvia-ports-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
        if (const char* old = std::getenv("MESSAGE_PORT_DIR"))
            mOld = old, mHadOld = true;
        ::setenv("MESSAGE_PORT_DIR", mPath.c_str(), 1);
    }
    ~CTempPortDirectory()
    {
        if (mHadOld)
            ::setenv("MESSAGE_PORT_DIR", mOld.c_str(), 1);
        else
            ::unsetenv("MESSAGE_PORT_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mOld;
    bool mHadOld = false;
};

/// Serves one port with a handler on a background thread until destroyed.
class CPortServerThread
{
public:
    CPortServerThread(const std::string& directory, const std::string& name,
                      CMessagePortServer::Handler handler, CMessagePortServer::Logger logger = {})
    {
        std::string error;
        mpServer = CMessagePortServer::CreateIn(directory, name, std::move(handler), error);
        if (!mpServer)
            throw std::runtime_error("cannot serve " + name + ": " + error);
        mpServer->SetLogger(std::move(logger));
        mThread = std::thread([this] { mpServer->Run(); });
    }
    ~CPortServerThread()
    {
        mpServer->Stop();
        mThread.join();
    }
    CMessagePortServer& Server() { return *mpServer; }

private:
    std::unique_ptr<CMessagePortServer> mpServer;
    std::thread mThread;
};
