#pragma once

#include "driver/base/ZR_SrvClient.h"

// The server form of the thread object: it owns a list of clients, oldest first. Its own pass does nothing.
class CZR_SrvServer : public CZR_SrvThread {
public:
    CZR_SrvServer(CZR_DayLog* pLog, CZR_DayLog* pErrLog);
    ~CZR_SrvServer() override;

    bool CanPause() const override { return false; }
    DWORD GetClientCount() override;

    // An index out of range answers null, and puts the server into the error state.
    CZR_SrvClient* GetClientAt(DWORD dwIndex) override;

    // Deletes the clients whose workers have ended. The others keep their order.
    void PurgeFinished() override;

    // Takes the client over. Without memory to list it, it stays the caller's and the server enters the error state.
    void AddClient(CZR_SrvClient* pClient);

    // Hands the oldest client back to the caller, or answers null.
    CZR_SrvClient* PopClient();

    void DeleteAllClients();

private:
    struct SrvClientEntry : QueueNode {
        CZR_SrvClient* pClient;
    };

    void PushEntry(std::unique_ptr<SrvClientEntry> pEntry);
    std::unique_ptr<SrvClientEntry> PopEntry();

    NodeQueue m_clients;
};
