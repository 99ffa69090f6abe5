// Test helper: a message-port server on a background thread.
#pragma once

#include "platform/messageport/CMessagePortServer.h"
#include "tests/support/CTempPortDirectory.h"

#include <stdexcept>
#include <string>
#include <thread>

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
